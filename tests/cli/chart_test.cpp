// `ferrowick chart balance`: the SVG document read back by Python's XML parser
// (tests/tools/chart_check.py), with the counts and totals of an independent decimal walk
// (tests/tools/whatif_walk.py): the house, 100,000 at 7.5 % over 360 months from July 1994 with
// 500 prepaid with payments 3 and 15, is paid off with payment 348 (June 2023) as stored and 360
// (June 2024) without prepayments, over the calendar years 1994 to 2023.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cli/cli_run.h"
#include "shared/test_loan.h"

namespace ferrow::testing {
namespace {

// Runs the chart command through RunCli on a one-loan data directory that SetUp builds, and judges
// the SVG it prints. The first test saves the output and hands it, with the expected counts and
// sentences, to a Python script whose exit status decides; the second walks a table of refused
// commands. GoogleTest makes a new fixture object for each test, so neither sees the other's
// files.
class Chart : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteRecords(dir_ / "Ferrow.dat", {TestLoan("House & Garden <1>")
                                               .Serial(1)
                                               .Principal(Units(100000))
                                               .Rate(7.5f)
                                               .Term(360)
                                               .Starting(7, 1994)
                                               .Payment(Cents(69921))
                                               .DetailFile("Det1.Dat")});
        std::string detail;
        // One CR LF line per payment from 1 to 360. Payments 3 and 15 carry 500.0 and the others
        // 0.0, so the line of payment 4 starts " 4,0.0,".
        for (int n = 1; n <= 360; ++n) {
            detail += " " + std::to_string(n) + "," + (n == 3 || n == 15 ? "500.0" : "0.0") +
                      ",             \r\n";
        }
        WriteAll(dir_ / "Det1.Dat", detail);
    }
    TempDir dir_;
};

TEST_F(Chart, BalanceChartParsesWithAPointPerPaymentEndingOnTheZeroLine) {
    const auto before = FilesBelow(dir_.Path());
    const CliRun run = RunCli({"chart", "balance", "--dir", dir_.Path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(FilesBelow(dir_.Path()), before);
    TempDir scratch;
    WriteAll(scratch / "chart.svg", run.out);
    // The shell splits this string into arguments. The single quotes keep each sentence in one
    // piece and stop the shell from expanding `$144` and the like as variables.
    const std::string command =
        std::string("python3 ") + FERROWICK_CHART_CHECK + " " + (scratch / "chart.svg").string() +
        " 348 360 30 'As stored: paid off 06-2023 after 348 payments, total interest "
        "$144,118.54, total paid $244,118.54.' 'Without prepayments: paid off 06-2024 after 360 "
        "payments, total interest $151,721.98, total paid $251,721.98.' 'House & Garden <1>'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

TEST_F(Chart, UsageAndRefusals) {
    struct Row {
        std::vector<std::string> args;
        int exitCode;
        std::string inErr;
    };
    const std::string dir = dir_.Path().string();
    // Status 2 marks a command line that is wrong in itself, status 1 a well-formed request the
    // data cannot meet: one record is stored, so record 2 lies outside the file.
    const Row rows[] = {
        {{"chart"}, 2, "chart needs balance"},
        {{"chart", "pie", "--dir", dir}, 2, "unknown chart 'pie'"},
        {{"chart", "balance", "--dir", dir, "--year", "1994"}, 2, "does not take --year"},
        {{"chart", "balance", "--dir", dir, "--record", "2"}, 1, "Invalid Record Number Entered!"},
    };
    for (const Row& row : rows) {
        const CliRun run = RunCli(row.args);
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(row.inErr), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace ferrow::testing
