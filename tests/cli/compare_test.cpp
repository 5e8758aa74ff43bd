// `ferrowick compare`: the What If block of a loan on file, headed as the reports are, its
// refusals (the same as the window's) and usage errors, and that it changes no file. The
// figures come from tests/tools/whatif_walk.py.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>

#include "cli/cli_run.h"
#include "core/report_check.h"
#include "shared/test_loan.h"

namespace ferrow::testing {
namespace {

class Compare : public ::testing::Test {
  protected:
    void SetUp() override {
        // 100,000 at 7.5 % over 360 months from January 2000, and a loan that has a payment
        // too small for its interest.
        WriteRecords(dir_ / "Ferrow.dat", {TestLoan("House on Elm Street")
                                               .Serial(1)
                                               .Principal(Units(100000))
                                               .Rate(7.5f)
                                               .Term(360)
                                               .Starting(1, 2000)
                                               .Payment(Cents(69921))
                                               .DetailFile("Det1.Dat"),
                                           TestLoan("Short")
                                               .Serial(2)
                                               .Principal(Units(100000))
                                               .Rate(7.5f)
                                               .Term(360)
                                               .Starting(1, 2000)
                                               .Payment(Cents(60000))
                                               .DetailFile("Det2.Dat")});
        std::string detail;
        for (int n = 1; n <= 360; ++n) detail += " " + std::to_string(n) + ",0.0,             \r\n";
        WriteAll(dir_ / "Det1.Dat", detail);
        WriteAll(dir_ / "Det2.Dat", detail);
    }
    std::vector<std::string> Args(std::vector<std::string> options) const {
        std::vector<std::string> args{"compare", "--dir",  dir_.Path().string(), "--owner",
                                      "Pat Doe", "--date", "01-03-2027"};
        args.insert(args.end(), options.begin(), options.end());
        return args;
    }
    TempDir dir_;
};

TEST_F(Compare, ExtraPaymentsBlock) {
    const auto before = FilesBelow(dir_.Path());
    const CliRun run = RunCli(Args({"--extra", "100", "--from", "1"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string rule(55, '=');
    const std::string expected = rule +
                                 "\r\n"
                                 "What If Report\r\n"
                                 "\r\n" +
                                 rule +
                                 "\r\n"
                                 "\r\n"
                                 "Report Produced for: Pat Doe\r\n"
                                 "Report Date: 01-03-2027\r\n"
                                 "\r\n"
                                 "Title     : House on Elm Street      \r\n"
                                 "Principal : $100,000.00    Interest  :  7.5%    Term  :  360 "
                                 "months\r\n"
                                 "Starting Month and Year :  1, 2000\r\n"
                                 "\r\n"
                                 "                              As stored          What if\r\n"
                                 "Monthly Payment     :           $699.21          $699.21\r\n"
                                 "Number of Payments  :               360              245\r\n"
                                 "Payoff Date         :           12-2029          05-2020\r\n"
                                 "Total Interest      :       $151,721.98       $95,406.46\r\n"
                                 "Total Paid          :       $251,721.98      $195,406.46\r\n"
                                 "Interest Saved      :                         $56,315.52\r\n"
                                 "Payments Saved      :                                115\r\n";
    EXPECT_TRUE(SameReportText(expected, run.out));
    EXPECT_EQ(FilesBelow(dir_.Path()), before);
}

TEST_F(Compare, RefinanceLinesAndBreakEven) {
    const CliRun run = RunCli(Args(
        {"--refinance-at", "60", "--rate", "5.5", "--term", "300", "--closing-costs", "3,000"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Monthly Payment     :           $699.21          $581.04\r\n"
                           "Number of Payments  :               360              360\r\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Closing Costs       :                          $3,000.00\r\n"
                           "Net Saved           :                         $32,459.94\r\n"
                           "Break-even Payment  :                                 86\r\n"),
              std::string::npos)
        << run.out;
}

// 100,000 at 7.5 % paying 600.00, less than the first month's interest of 625.00: the stored
// column never pays off, the what-if of the payment its rate and term give does.
TEST_F(Compare, APaymentShortOfTheInterestNeverPaysOff) {
    const CliRun run = RunCli(Args({"--record", "2", "--rate", "7.5", "--term", "360"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Monthly Payment     :           $600.00          $699.21\r\n"
                           "Number of Payments  :             never              360\r\n"
                           "Payoff Date         :             never          12-2029\r\n"
                           "Total Interest      :                        $151,721.98\r\n"
                           "Total Paid          :                        $251,721.98\r\n"
                           "Interest Saved      :\r\n"
                           "Payments Saved      :\r\n"),
              std::string::npos)
        << run.out;
}

TEST_F(Compare, RefusalsAndUsageErrors) {
    struct Row {
        std::vector<std::string> options;
        int exitCode;
        std::string inErr;
    };
    const Row rows[] = {
        {{"--rate", "6,5"}, 1, "\"6,5\""},
        {{"--extra", "1e3"}, 1, "\"1e3\""},
        {{"--lump", "500", "--at", "400"}, 1, "400"},
        {{"--record", "3"}, 1, "Invalid Record Number Entered!"},
        // The builder's rules, with the window's messages.
        {{"--lump", "500"}, 1, "A Lump Sum needs the payment it goes with (At Payment)."},
        {{"--at", "3"}, 1, "At Payment goes with a Lump Sum: fill in Lump Sum too."},
        {{"--from", "3"}, 1, "From Payment goes with an Extra Monthly: fill in Extra Monthly too."},
        {{"--refinance-at", "60", "--term", "300"},
         1,
         "Refinancing needs the new loan's New Rate."},
        {{"--closing-costs", "100"}, 1, "Closing Costs go with refinancing"},
        {{"--term", "1000"}, 1, "New Term (months) must be a whole number from 1 to 999."},
        {{"--date", "13-01-2027"}, 2, "--date"},
        {{"--biweekly=yes"}, 2, "takes no value"},
        {{"--payments", "3"}, 2, "compare does not take --payments"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.options.front());
        const CliRun run = RunCli(Args(row.options));
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(row.inErr), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace ferrow::testing
