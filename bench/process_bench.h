// What the process benchmarks share: a scratch data directory of 360-month loans from 1990
// (loan 1 with a prepayment every sixth payment), and a way to run a program quietly.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shared/temp_dir.h"
#include "shared/test_loan.h"
#include "storage/loanrecord.h"

extern char** environ;

namespace ferrow::bench {

inline LoanRecord ThirtyYears() {
    using namespace ferrow::testing;
    return TestLoan("Thirty years from 1990")
        .Serial(1)
        .Principal(Units(100000))
        .Rate(7.0f)
        .Term(360)
        .Starting(1, 1990)
        .Payment(Cents(66530))
        .DetailFile("Det1.Dat");
}

// `records` loans, each the same loan under its own title ("Loan n") but for a single loan,
// which keeps its own; Det1.Dat as the detail editor writes it.
class DataDir {
  public:
    explicit DataDir(int records) {
        std::ofstream data(path() / "Ferrow.dat", std::ios::binary);
        LoanRecord loan = ThirtyYears();
        std::string block;
        for (int i = 1; i <= records; ++i) {
            loan.SerialNo = i;
            if (records > 1) loan.Title.Assign("Loan " + std::to_string(i));
            const auto bytes = EncodeRecord(loan);
            block.append(bytes.data(), bytes.size());
            if (block.size() > (1 << 20) || i == records) {
                data.write(block.data(), static_cast<std::streamsize>(block.size()));
                block.clear();
            }
        }
        std::ofstream detail(path() / "Det1.Dat", std::ios::binary);
        for (int n = 1; n <= 360; ++n) {
            detail << ' ' << n << ',' << (n % 6 == 0 ? "$250.00" : "$.00") << ','
                   << std::string(13, ' ') << "\r\n";
        }
    }
    const std::filesystem::path& path() const { return dir_.Path(); }
    std::string file() const { return (path() / "Ferrow.dat").string(); }

  private:
    testing::TempDir dir_;
};

// Runs a program with its output thrown away; false unless it exits 0.
inline bool RunQuietly(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> strings{program};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace ferrow::bench
