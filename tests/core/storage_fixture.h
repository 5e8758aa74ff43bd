// Shared set-up for the storage tests: a fresh data directory per test and small helpers to
// put bytes into files and read them back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scripted_prompter.h"
#include "shared/temp_dir.h"
#include "shared/test_loan.h"
#include "storage/database.h"
#include "storage/loanrecord.h"

namespace ferrow::testing {

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a directory, sorted.
inline std::vector<std::string> FileNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// 100000 at 7.5 % from January 1994, 12 payments unless told.
inline LoanRecord MakeLoan(const std::string& title, const std::string& detailFile = "Det1.Dat",
                           std::int16_t term = 12) {
    return TestLoan(title)
        .Comments("test")
        .Principal(Units(100000))
        .Rate(7.5f)
        .Term(term)
        .Starting(1, 1994)
        .Payment(Money::FromTicks(6992145))
        .DetailFile(detailFile);
}

// The bytes of a data file holding `records`, each with its position as SerialNo.
inline std::string DataFileBytes(std::vector<LoanRecord> records) {
    std::string bytes;
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].SerialNo = static_cast<std::int32_t>(i + 1);
        RecordBytes b = EncodeRecord(records[i]);
        bytes.append(b.data(), b.size());
    }
    return bytes;
}

// n records titled "Loan 1" ... "Loan n".
inline std::vector<LoanRecord> NumberedLoans(int n) {
    std::vector<LoanRecord> loans;
    for (int i = 1; i <= n; ++i)
        loans.push_back(MakeLoan("Loan " + std::to_string(i), "Det" + std::to_string(i) + ".Dat"));
    return loans;
}

// A run's database on a fresh data directory, its messages and questions scripted.
struct Session {
    TempDir dir;
    ScriptedPrompter prompter;
    LoanDatabase db;
    Session() { db.Dir = dir.Path(); }
    // The start-up's two reads: the Pointer file, then the database.
    bool Start() {
        ReadPointerFile(db, prompter);
        return OpenLoanDatabase(db, prompter);
    }
};

}  // namespace ferrow::testing
