// The data folders of the whole-operation benchmarks: `DIR --records N` writes a Ferrow.dat of N
// loans (the directory window and the exit), `DIR --months M` one loan of M months with its
// empty detail file (the yearly schedule); each with a Pointer file, so that the desktop
// program starts without a first-start message.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/amortize.h"
#include "shared/test_loan.h"
#include "storage/loanrecord.h"

namespace {

using namespace ferrow;
using namespace ferrow::testing;

int WriteRecords(const std::filesystem::path& dir, int records) {
    std::ofstream data(dir / "Ferrow.dat", std::ios::binary);
    std::string block;
    for (int i = 1; i <= records; ++i) {
        // Each names a detail file, as the editor's records do; none of them is in the folder.
        const LoanRecord loan = TestLoan("Loan number " + std::to_string(i))
                                    .Serial(i)
                                    .Principal(Units(100000 + i))
                                    .Rate(7.5f)
                                    .Term(360)
                                    .Starting(1, 1994)
                                    .DetailFile(DetailFileName(i % 32767 + 1));
        const RecordBytes bytes = EncodeRecord(loan);
        block.append(bytes.data(), bytes.size());
        if (block.size() >= (1u << 20) || i == records) {
            data.write(block.data(), static_cast<std::streamsize>(block.size()));
            block.clear();
        }
    }
    return data ? 0 : 1;
}

// The payment is the one that takes all the months to pay the loan off, so the schedule has
// one line for each of them.
int WriteLongLoan(const std::filesystem::path& dir, int months) {
    LoanRecord loan = TestLoan("Every month of the term")
                          .Serial(1)
                          .Principal(Units(100000))
                          .Rate(7.0f)
                          .Term(months)
                          .Starting(1, 1990)
                          .DetailFile(DetailFileName(1));
    loan.MonthlyPayment = ComputePayment(loan);
    const RecordBytes bytes = EncodeRecord(loan);
    std::ofstream(dir / "Ferrow.dat", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(dir / DetailFileName(1), std::ios::binary) << "";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: bench_makefolder DIR --records N | DIR --months M\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const std::string what = argv[2];
    const int n = std::atoi(argv[3]);
    std::filesystem::create_directories(dir);
    // The long loan's detail file is one the program handed out.
    std::ofstream(dir / "Qfen.Ptr") << (what == "--months" ? "1" : "0") << "\r\n";
    if (what == "--records") return WriteRecords(dir, n);
    if (what == "--months") return WriteLongLoan(dir, n);
    return 2;
}
