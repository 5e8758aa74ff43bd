// The yearly amortization schedule: the blocks of modes S and C, the cent rounding of its own
// month walk, the print job with two years to a page, and the progress texts.
#include <gtest/gtest.h>

#include "report_check.h"
#include "report_fixtures.h"
#include "reports/yearly.h"
#include "storage/prepayments.h"

namespace ferrow {
namespace {

using testing::CrLfLines;
using testing::LakeHouse;
using testing::LakeHousePrepayments;

// The tests run YearlyScheduleReport over loans with known month walks and compare the workspace,
// messages, print job and progress calls it produces. The expected text is put together from a
// header function per loan and literal payment lines, and the same year blocks serve the single,
// continuous, progress and printing tests, so a change to one block shows in several of them. A
// single year replaces the workspace, whereas a continuous run appends to it. A year is closed by
// a totals line in December; a loan that ends earlier leaves a block without one.
const CivilDate kDate{1996, 3, 7};

// Principal and payment are given in whole cents, so 1000000 means 10000.00 and 87916 means
// 879.16. The expected schedules are exact to the cent, and integers keep the inputs exact as
// well.
LoanRecord MakeLoan(const char* title, std::int64_t principalCents, float rate, int term,
                    std::int64_t paymentCents, int startMonth, int startYear) {
    return testing::TestLoan(title)
        .Principal(testing::Cents(principalCents))
        .Rate(rate)
        .Term(term)
        .Payment(testing::Cents(paymentCents))
        .Starting(startMonth, startYear);
}

// 100000 at 7.5 % over 360 months from July 1994, prepaying 1000, 500 and 250 with payments
// 1, 3 and 13.
// 10000 at 10 % over 12 months from March 1996, prepaying 100 with payment 5: it ends in
// February 1997.
LoanRecord Boat() { return MakeLoan("Boat", 1000000, 10, 12, 87916, 3, 1996); }
// The table is indexed by payment number, not by month, and holds whole currency units. Payment 5
// of a loan that starts in March falls in July.
PrepaymentLoad BoatPrepayments() {
    PrepaymentLoad load;
    load.table.Set(5, 100);
    return load;
}

// The first flag sends the report to the printer too; the second picks the mode, false for a
// single year. The year stays text because the report takes it as typed.
YearlySelection Single(const char* year, bool printed = false) {
    return YearlySelection{printed, false, year, "1"};
}
// The years argument is how many calendar years to cover, counted from the first one, whether or
// not the loan has payments in them.
YearlySelection Continuous(const char* year, const char* years, bool printed = false) {
    return YearlySelection{printed, true, year, years};
}

// The loan is taken by value, so a temporary such as Boat() moves straight into the context.
ReportContext Context(LoanRecord loan, std::string workspace = "") {
    return ReportContext{std::move(loan), "Jane Doe", kDate, std::move(workspace)};
}

// The five blanks are the left margin of the schedule and count towards the width of its lines.
const std::string kRule = "     " + std::string(55, '=');
const std::string kDashes = "     " + std::string(85, '-');
// The last line of the year header. One test also searches for it to find where the payment lines
// begin.
const char* kColumns = "     Pymt  Month     Pre-Pymt   Payment   Principal   Interest    Balance";

// Only the year differs from block to block, since the whole header is repeated for each year.
// This is a different text from testing::LakeHouseHeader, which the other reports use, and that
// one is not brought in by a using declaration.
std::string LakeHouseHeader(int year) {
    return CrLfLines({
        kRule,
        "                    Yearly Amortization Report  for: Lake House               ",
        "     Report Produced for: Jane Doe         Report Date: 03-07-1996",
        "",
        "     Principal : $100,000.00    Interest  :  7.5    Term  :  360 months",
        "     Starting Month :  7 ,Year :  1994",
        kDashes,
        "     Year :" + std::to_string(year),
        kColumns,
    });
}

// Worked out in decimal arithmetic: interest to the cent on the balance, the rest from it.
// clang-format off
const std::string kLakeHouse1994 =
    LakeHouseHeader(1994) +
    CrLfLines({
        "      001        07          1000.00        699.21      74.21     625.00    98925.79 ",
        "      002        08                  .00        699.21      80.92     618.29    98844.87 ",
        "      003        09           500.00        699.21      81.43     617.78    98263.44 ",
        "      004        10                  .00        699.21      85.06     614.15    98178.38 ",
        "      005        11                  .00        699.21      85.60     613.61    98092.78 ",
        "      006        12                  .00        699.21      86.13     613.08    98006.65 ",
        "     Totals                     1500.00                     493.35    3701.91 ",
    });
// clang-format on

// clang-format off
const std::string kLakeHouse1995 =
    LakeHouseHeader(1995) +
    CrLfLines({
        "      007        01                  .00        699.21      86.67     612.54    97919.98 ",
        "      008        02                  .00        699.21      87.21     612.00    97832.77 ",
        "      009        03                  .00        699.21      87.76     611.45    97745.01 ",
        "      010        04                  .00        699.21      88.30     610.91    97656.71 ",
        "      011        05                  .00        699.21      88.86     610.35    97567.85 ",
        "      012        06                  .00        699.21      89.41     609.80    97478.44 ",
        "      013        07           250.00        699.21      89.97     609.24    97138.47 ",
        "      014        08                  .00        699.21      92.09     607.12    97046.38 ",
        "      015        09                  .00        699.21      92.67     606.54    96953.71 ",
        "      016        10                  .00        699.21      93.25     605.96    96860.46 ",
        "      017        11                  .00        699.21      93.83     605.38    96766.63 ",
        "      018        12                  .00        699.21      94.42     604.79    96672.21 ",
        "     Totals                      250.00                    1084.44    7306.08 ",
    });
// clang-format on

std::string BoatHeader(int year) {
    // The title is padded to 25 characters, so a short name is followed by blanks up to the line
    // end that must not be trimmed.
    return CrLfLines({
        kRule,
        "                    Yearly Amortization Report  for: Boat                     ",
        "     Report Produced for: Jane Doe         Report Date: 03-07-1996",
        "",
        "     Principal : $10,000.00    Interest  :  10    Term  :  12 months",
        "     Starting Month :  3 ,Year :  1996",
        kDashes,
        "     Year :" + std::to_string(year),
        kColumns,
    });
}

// clang-format off
const std::string kBoat1996 =
    BoatHeader(1996) +
    CrLfLines({
        "      001        03                  .00        879.16     795.83      83.33     9204.17 ",
        "      002        04                  .00        879.16     802.46      76.70     8401.71 ",
        "      003        05                  .00        879.16     809.15      70.01     7592.56 ",
        "      004        06                  .00        879.16     815.89      63.27     6776.67 ",
        "      005        07           100.00        879.16     822.69      56.47     5853.98 ",
        "      006        08                  .00        879.16     830.38      48.78     5023.60 ",
        "      007        09                  .00        879.16     837.30      41.86     4186.30 ",
        "      008        10                  .00        879.16     844.27      34.89     3342.03 ",
        "      009        11                  .00        879.16     851.31      27.85     2490.72 ",
        "      010        12                  .00        879.16     858.40      20.76     1632.32 ",
        "     Totals                      100.00                    8267.68     523.92 ",
    });
// clang-format on

// The last payment's balance is 0 whatever the arithmetic gives; no totals line follows.
// clang-format off
const std::string kBoat1997Partial =
    BoatHeader(1997) +
    CrLfLines({
        "      011        01                  .00        879.16     865.56      13.60      766.76 ",
        "      012        02                  .00        879.16     872.77       6.39             .00 ",
    });
// clang-format on

// --- The start year check -------------------------------------------------------------------

TEST(CheckStartYear, OutsideTheRangeBecomes1992) {
    // Values from 1930 to 2099 are kept. The text is judged by the number it reads as: 2099.5 is
    // already above the range, and empty text or letters fall below it. What comes back is the
    // typed text itself, so the blank in " 1994" survives.
    struct Row {
        const char* typed;
        const char* expected;
    } rows[] = {
        {"1929", "1992"},  {"1930", "1930"},   {"1994", "1994"},       {"2051", "2051"},
        {"2099", "2099"},  {"2099.5", "1992"}, {"2100", "1992"},       {"", "1992"},
        {"abc", "1992"},   {" 1994", " 1994"}, {"1994abc", "1994abc"},  // in range: kept as typed
        {"-2000", "1992"},
    };
    for (const Row& r : rows) EXPECT_EQ(CheckStartYear(r.typed), r.expected) << r.typed;
}

// --- Lines and rounding ---------------------------------------------------------------------

TEST(YearlySchedule, PaymentLineOf89Characters) {
    // 90000 at 7.5 %: interest 562.50 on the first payment of 665.30.
    LoanRecord loan = MakeLoan("Example", 9000000, 7.5f, 360, 66530, 7, 2000);
    // Interest is 90000 * 7.5 % / 12 = 562.50, principal 665.30 - 562.50 = 102.80, and the balance
    // 90000.00 - 102.80 = 89897.20.
    YearlyOutput out = YearlyScheduleReport(Context(loan), {}, Single("2000"));
    // The line is built field by field, padding apart from digits, so that each column width can
    // be read off. Amounts are aligned to the right and followed by one blank, the last one too.
    std::string expected = std::string(5, ' ') + " 001 " + "  " + std::string(5, ' ') + "07 " +
                           std::string(17, ' ') + ".00 " + std::string(7, ' ') + "665.30 " +
                           std::string(4, ' ') + "102.80 " + std::string(4, ' ') + "562.50 " +
                           std::string(3, ' ') + "89897.20 ";
    // Guards the expected text itself: a miscounted blank above is reported here and not as a
    // fault of the report.
    ASSERT_EQ(expected.size(), 89u);
    std::size_t at = out.workspace.find(kColumns);
    // Without this check a missing heading would leave npos in the position, and the search for
    // the line end would start from there.
    ASSERT_NE(at, std::string::npos);
    // Skips the heading's own line end, so the comparison starts at the first character of payment
    // 1.
    std::size_t start = out.workspace.find("\r\n", at) + 2;
    EXPECT_REPORT_TEXT(expected + "\r\n",
                       out.workspace.substr(start, out.workspace.find("\r\n", start) + 2 - start));
}

TEST(YearlySchedule, HalfCentOfInterestRoundsUp) {
    // 1000.50 at 12 %: the interest is exactly 10.005 and comes out as 10.01.
    LoanRecord loan = MakeLoan("Half Cent", 100050, 12, 2, 51000, 1, 2000);
    // Rounding down would give 10.00 and 500.00 for the first line; with 10.01 the principal is
    // 499.99 and the balance 500.51. The next interest, 5.0051, must also come out as 5.01,
    // because it rounds up from the half cent on.
    YearlyOutput out = YearlyScheduleReport(Context(loan), {}, Continuous("2000", "1"));
    std::string header = CrLfLines({
        kRule,
        "                    Yearly Amortization Report  for: Half Cent                ",
        "     Report Produced for: Jane Doe         Report Date: 03-07-1996",
        "",
        "     Principal : $1,000.50    Interest  :  12    Term  :  2 months",
        "     Starting Month :  1 ,Year :  2000",
        kDashes,
        "     Year :2000",
        kColumns,
    });
    // The final payment of the term is shown in full, 504.99 principal against 500.51 owed, and
    // its balance is written as .00. The loan ends in February, so no totals line follows.
    EXPECT_REPORT_TEXT(
        // clang-format off
        header + CrLfLines({
            "      001        01                  .00        510.00     499.99      10.01      500.51 ",
            "      002        02                  .00        510.00     504.99       5.01             .00 ",
        }),
        // clang-format on
        out.workspace);
}

TEST(YearlySchedule, PrepaymentBeyondTheBalancePaysTheLoanOff) {
    // 4187.26 owed before payment 2, whose principal part is 820.87: the prepayment of 4000 is
    // cut to 3366.39 and the schedule ends there, in February, without a totals line.
    LoanRecord loan = MakeLoan("Overpaid", 500000, 12, 6, 86274, 1, 2001);
    PrepaymentLoad load;
    // The cut amount is what remains after the regular principal part: 4187.26 - 820.87 = 3366.39.
    // Interest for the month is 1 % of 4187.26, or 41.87.
    load.table.Set(2, 4000);
    YearlyOutput out = YearlyScheduleReport(Context(loan), load, Continuous("2001", "1"));
    // clang-format off
    std::string lines = CrLfLines({
        kColumns,
        "      001        01                  .00        862.74     812.74      50.00     4187.26 ",
        "      002        02          3366.39        862.74     820.87      41.87             .00 ",
    });
    // clang-format on
    ASSERT_GE(out.workspace.size(), lines.size());
    // Comparing the end of the workspace also proves that nothing is written after the payoff,
    // although the term has four more payments.
    EXPECT_REPORT_TEXT(lines, out.workspace.substr(out.workspace.size() - lines.size()));
}

// 10000 at 10 % over 24 months from January 2000 paying 461.45 (figures of
// tests/tools/loan_walks.py): 6000 prepaid with payment 12 pays it off in December 2000, 5000
// with payment 15 in March 2001.
TEST(YearlySchedule, PayoffEndsTheScheduleInEitherMode) {
    // clang-format off
    const std::string december = CrLfLines({
        "      011        11                  .00        461.45     410.83      50.62     5663.01 ",
        "      012        12          5248.75        461.45     414.26      47.19             .00 ",
        "     Totals                     5248.75                    4751.25     786.15 ",
    });
    // Starts at the year line, so it also shows that 2001 gets its own heading. The prepayment is
    // cut from 5000 to 4409.85 - 424.70 = 3985.15, and the missing totals line reflects the end in
    // March.
    const std::string march = CrLfLines({
        "     Year :2001",
        kColumns,
        "      013        01                  .00        461.45     417.71      43.74     4831.04 ",
        "      014        02                  .00        461.45     421.19      40.26     4409.85 ",
        "      015        03          3985.15        461.45     424.70      36.75             .00 ",
    });
    // clang-format on
    struct Row {
        // Each payoff is run in both modes and must end with the same lines. The December tail
        // does have totals, because its year was completed: 5248.75 prepaid + 4751.25 principal =
        // 10000.00.
        const char* name;
        int payment;
        int amount;
        YearlySelection selection;
        std::string tail;  // how the workspace ends
    } rows[] = {
        {"December, continuous", 12, 6000, Continuous("2000", "2"), december},
        {"December, single year", 12, 6000, Single("2000"), december},
        {"March, continuous", 15, 5000, Continuous("2000", "2"), march},
        {"March, single year", 15, 5000, Single("2001"), march},
    };
    for (const Row& r : rows) {
        LoanRecord loan = MakeLoan("Paid Early", 1000000, 10, 24, 46145, 1, 2000);
        PrepaymentLoad load;
        load.table.Set(r.payment, r.amount);
        // The workspace starts with "before" in either mode. Only the end is compared, so the rows
        // need not care whether that text was kept or replaced.
        YearlyOutput out = YearlyScheduleReport(Context(loan, "before"), load, r.selection);
        // The sizes are unsigned, so the subtraction below would wrap around if the workspace were
        // shorter than the tail. Ending the test here prevents that.
        ASSERT_GE(out.workspace.size(), r.tail.size()) << r.name;
        EXPECT_REPORT_TEXT(r.tail, out.workspace.substr(out.workspace.size() - r.tail.size()))
            << r.name;
        // Payment 16 would be the first one after the payoff in March, so its line must not appear
        // anywhere in the text.
        EXPECT_EQ(out.workspace.find("      016 "), std::string::npos) << r.name;
        EXPECT_TRUE(out.messages.empty()) << r.name;
    }
    // A year after the payoff has no payment: the single year leaves the workspace alone.
    LoanRecord loan = MakeLoan("Paid Early", 1000000, 10, 24, 46145, 1, 2000);
    PrepaymentLoad load;
    // The loan is paid off in December 2000, so 2001 lies within the 24 month term but has no
    // payment to show.
    load.table.Set(12, 6000);
    EXPECT_EQ(YearlyScheduleReport(Context(loan, "before"), load, Single("2001")).workspace,
              "before");
}

TEST(YearlySchedule, APaymentAboveWhatIsOwedShowsWhatWasPaid) {
    // The boat with 5000 prepaid with payment 3: payment 6's principal part (871.91) is above
    // the 870.30 owed, so it pays 870.30 and its interest, 877.55, and ends the loan in August.
    PrepaymentLoad load;
    // Payment 3 falls in May. The 5000 brings the balance down so far that payment 6 clears it,
    // well before the term of 12.
    load.table.Set(3, 5000);
    YearlyOutput out = YearlyScheduleReport(Context(Boat()), load, Single("1996"));
    // clang-format off
    const std::string tail = CrLfLines({
        "      005        07                  .00        879.16     864.70      14.46      870.30 ",
        "      006        08                  .00        877.55     870.30       7.25             .00 ",
    });
    // clang-format on
    ASSERT_GE(out.workspace.size(), tail.size());
    // The payment column is recomputed for the shortened payment: 870.30 + 7.25 = 877.55. There is
    // no totals line, as the loan ends in August.
    EXPECT_REPORT_TEXT(tail, out.workspace.substr(out.workspace.size() - tail.size()));
}

TEST(YearlySchedule, ZeroRateLoanRunsWithoutInterest) {
    // 1000 at 0 % over 12 months paying 83.33: the last payment clears the 83.37 left.
    LoanRecord loan = MakeLoan("Interest Free", 100000, 0, 12, 8333, 1, 2000);
    // Eleven payments leave 1000.00 - 916.63 = 83.37. The twelfth is still shown as 83.33 with a
    // balance of .00, and the principal total adds up the lines as shown: 12 * 83.33 = 999.96. It
    // falls in December, so the totals line is written.
    YearlyOutput out = YearlyScheduleReport(Context(loan), {}, Single("2000"));
    // clang-format off
    const std::string tail = CrLfLines({
        "      011        11                  .00         83.33      83.33            .00       83.37 ",
        "      012        12                  .00         83.33      83.33            .00             .00 ",
        "     Totals                             .00                     999.96            .00 ",
    });
    // clang-format on
    ASSERT_GE(out.workspace.size(), tail.size());
    EXPECT_REPORT_TEXT(tail, out.workspace.substr(out.workspace.size() - tail.size()));
}

TEST(YearlySchedule, TermBeyondTheTableHasNoPrepaymentsPast360) {
    LoanRecord loan = MakeLoan("Long", 10000000, 7.5f, 400, 65000, 1, 2000);
    PrepaymentLoad load;
    // Filling every slot puts a prepayment on each payment the table covers, so the change from
    // 1.00 to .00 marks exactly where the table ends.
    load.table.values.fill(1);
    // Starting in January 2000, payment 360 falls in December 2029 and payment 361 in January
    // 2030, so the limit lies between two selected years.
    YearlyOutput out = YearlyScheduleReport(Context(loan), load, Single("2029"));
    EXPECT_NE(out.workspace.find("      360        12             1.00        650.00     242.44"
                                 "     407.56    64966.03 \r\n"),
              std::string::npos);
    // The walk itself goes on past the table: 64966.03 - 243.96 = 64722.07, with nothing prepaid.
    out = YearlyScheduleReport(Context(loan), load, Single("2030"));
    EXPECT_NE(out.workspace.find("      361        01                  .00        650.00     "
                                 "243.96     406.04    64722.07 \r\n"),
              std::string::npos);
}

TEST(YearlySchedule, DamagedStartMonthStillClosesItsYears) {
    // Values just outside and far outside 1 to 12, on both sides. The walk closes a year when it
    // reaches month 12, so a start month it could not bring into range might never close one.
    for (int month : {0, -3, 13, 400}) {
        LoanRecord loan = MakeLoan("Damaged", 1000000, 10, 24, 46145, month, 2000);
        YearlyOutput out = YearlyScheduleReport(Context(loan), {}, Continuous("2000", "2"));
        EXPECT_NE(out.workspace.find("     Year :2000\r\n"), std::string::npos) << month;
        EXPECT_NE(out.workspace.find("     Year :2001\r\n"), std::string::npos) << month;
        // Payment 24 must fall in month 12 for each of these values, which is where it lands when
        // the first payment counts as January.
        EXPECT_NE(out.workspace.find("      024        12"), std::string::npos) << month;
    }
}

// --- Mode S -------------------------------------------------------------------------------

TEST(YearlySchedule, SingleYearReplacesTheWorkspace) {
    // The earlier text must be gone: the expected block is the entire workspace.
    YearlyOutput out = YearlyScheduleReport(Context(LakeHouse(), "Earlier text\r\n"),
                                            LakeHousePrepayments(), Single("1995"));
    EXPECT_REPORT_TEXT(kLakeHouse1995, out.workspace);
    // The end is not selected here, in contrast to a continuous run that writes something.
    EXPECT_FALSE(out.selectEnd);
    EXPECT_TRUE(out.messages.empty());
    // The selection is not a printed one, so not even the font and end operations may appear.
    EXPECT_TRUE(out.printJob.empty());
}

TEST(YearlySchedule, StartMonthSevenGivesSixLinesWithTotals) {
    // July to December makes six payments, and the totals line follows them directly without
    // filler lines in the workspace. The principal total of 493.35 leaves out the 1500.00 prepaid,
    // which has its own column.
    YearlyOutput out =
        YearlyScheduleReport(Context(LakeHouse()), LakeHousePrepayments(), Single("1994"));
    EXPECT_REPORT_TEXT(kLakeHouse1994, out.workspace);
}

TEST(YearlySchedule, SingleYearWithoutPaymentsLeavesTheWorkspace) {
    // A year before the loan, a year after its last payment in June 2024, a fraction that matches
    // no calendar year, and empty text.
    for (const char* year : {"1993", "2025", "1994.5", ""}) {
        YearlyOutput out = YearlyScheduleReport(Context(LakeHouse(), "Kept\r\n"),
                                                LakeHousePrepayments(), Single(year, true));
        EXPECT_REPORT_TEXT("Kept\r\n", out.workspace) << year;
        // A print job without any block still sets the font and ends the job, so the printer side
        // gets a complete sequence even when there is nothing to print.
        EXPECT_EQ(out.printJob, (std::vector<PrintOp>{
                                    {PrintOp::Kind::SetFont, "Times New Roman", 12},
                                    {PrintOp::Kind::EndJob, "", 0},
                                }))
            << year;
    }
}

TEST(YearlySchedule, SingleYearInWhichTheLoanEndsShowsItsLines) {
    // Shown as the continuous schedule shows it: the lines, without a totals line.
    YearlyOutput out =
        YearlyScheduleReport(Context(Boat(), "Earlier\r\n"), BoatPrepayments(), Single("1997"));
    // The partial block replaces the workspace just as a complete year does.
    EXPECT_REPORT_TEXT(kBoat1997Partial, out.workspace);
    out = YearlyScheduleReport(Context(Boat()), BoatPrepayments(), Single("1996"));
    EXPECT_REPORT_TEXT(kBoat1996, out.workspace);
}

// --- Mode C -------------------------------------------------------------------------------

TEST(YearlySchedule, ContinuousAppendsEachYear) {
    YearlyOutput out = YearlyScheduleReport(Context(LakeHouse(), "Earlier text\r\n"),
                                            LakeHousePrepayments(), Continuous("1994", "2"));
    EXPECT_REPORT_TEXT("Earlier text\r\n" + kLakeHouse1994 + kLakeHouse1995, out.workspace);
    // Set because the run appended something; the test without a year count below expects false.
    EXPECT_TRUE(out.selectEnd);
}

TEST(YearlySchedule, ContinuousSelectsOnlyTheYearsTheLoanCovers) {
    // The six years run from 1990 to 1995. The four before the loan starts add nothing, not even
    // an empty header, so only two blocks come out.
    YearlyOutput out =
        YearlyScheduleReport(Context(LakeHouse()), LakeHousePrepayments(), Continuous("1990", "6"));
    EXPECT_REPORT_TEXT(kLakeHouse1994 + kLakeHouse1995, out.workspace);
}

TEST(YearlySchedule, ContinuousWithoutAYearCountSelectsNothing) {
    // Empty text and letters count as 0 years, the same as a typed 0.
    for (const char* years : {"", "0", "abc"}) {
        YearlyOutput out = YearlyScheduleReport(Context(LakeHouse(), "Kept"),
                                                LakeHousePrepayments(), Continuous("1994", years));
        EXPECT_REPORT_TEXT("Kept", out.workspace) << years;
        // Nothing was appended, so there is no new text to select.
        EXPECT_FALSE(out.selectEnd);
    }
}

TEST(YearlySchedule, ContinuousLoanEndingBeforeDecemberAddsLinesAfterTheLoop) {
    // Five years are asked for, but the loan ends in February 1997. Its two payments of that year
    // complete no December, yet they must still be written, after the last full year.
    YearlyOutput out = YearlyScheduleReport(Context(Boat(), "Earlier\r\n"), BoatPrepayments(),
                                            Continuous("1996", "5"));
    EXPECT_REPORT_TEXT("Earlier\r\n" + kBoat1996 + kBoat1997Partial, out.workspace);
}

TEST(YearlySchedule, PrepaymentMessageIsPassedOn) {
    PrepaymentLoad load;
    load.message = Message::Plain("File Det1.Dat     can not be found?? ");
    // The empty table does not stop the schedule; this test looks at the messages alone.
    YearlyOutput out = YearlyScheduleReport(Context(LakeHouse()), load, Single("1995"));
    EXPECT_EQ(out.messages, std::vector<Message>{*load.message});
}

// --- Progress -------------------------------------------------------------------------------

TEST(YearlySchedule, ProgressAfterEachCompletedSelectedYear) {
    // The workspace of a step lives only while the observer runs: keep copies.
    struct Seen {
        // Both members own their text. The observer is handed a view of the workspace, which must
        // not be read once the call has returned.
        std::string processingYear, workspace;
    };
    std::vector<Seen> seen;
    // The explicit std::string makes the copy while the view is still valid.
    auto observer = [&](const YearlyProgress& p) {
        seen.push_back({p.processingYear, std::string(p.workspace)});
    };
    YearlyScheduleReport(Context(LakeHouse(), "W\r\n"), LakeHousePrepayments(),
                         Continuous("1994", "2"), observer);
    // An assertion and not an expectation, because the elements are indexed next.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].processingYear, "Processing Year:  1994");
    // Each step shows the workspace as it stands at that moment, earlier text included, so it
    // grows by one block per call.
    EXPECT_REPORT_TEXT("W\r\n" + kLakeHouse1994, seen[0].workspace);
    EXPECT_EQ(seen[1].processingYear, "Processing Year:  1995");
    EXPECT_REPORT_TEXT("W\r\n" + kLakeHouse1994 + kLakeHouse1995, seen[1].workspace);

    // The last, unfinished year of a loan completes no year.
    seen.clear();
    // Two years are selected, but 1997 stops in February, so just 1996 is reported.
    YearlyScheduleReport(Context(Boat()), BoatPrepayments(), Continuous("1996", "2"), observer);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].processingYear, "Processing Year:  1996");

    seen.clear();
    // In single mode the years walked before the chosen one are not reported: 1994 is completed on
    // the way to 1995 without a call.
    YearlyScheduleReport(Context(LakeHouse()), LakeHousePrepayments(), Single("1995"), observer);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].processingYear, "Processing Year:  1995");
    EXPECT_REPORT_TEXT(kLakeHouse1995, seen[0].workspace);
}

// --- Printing -------------------------------------------------------------------------------

// Printed lines of a run of Line operations: each CR LF inside an item starts another line.
int PrintedLines(const std::vector<PrintOp>& ops, std::size_t from, std::size_t to) {
    // Counts over the half open range from..to, so the caller leaves out the font, page and end
    // operations by its choice of bounds.
    int lines = 0;
    for (std::size_t i = from; i < to; ++i) {
        // A different kind of operation fails the test but the counting goes on, so the index of
        // each misplaced operation is reported.
        EXPECT_EQ(ops[i].kind, PrintOp::Kind::Line) << "op " << i;
        // An item takes one line even when its text is empty; the blank entries that fill up a
        // short year count because of this.
        ++lines;
        // The search resumes two characters on, past the CR LF pair just found; otherwise it would
        // find the same pair forever.
        for (std::size_t p = ops[i].text.find("\r\n"); p != std::string::npos;
             p = ops[i].text.find("\r\n", p + 2))
            ++lines;
    }
    return lines;
}

// Leaves out the text lines, so a test can compare the order of font, page breaks and end of job
// without listing every line.
std::vector<PrintOp::Kind> Kinds(const std::vector<PrintOp>& ops) {
    std::vector<PrintOp::Kind> kinds;
    for (const auto& op : ops)
        if (op.kind != PrintOp::Kind::Line) kinds.push_back(op.kind);
    return kinds;
}

TEST(YearlySchedule, WorkspaceOnlySendsNothingToThePrinter) {
    // Covers both modes, each with a selection that gives text and one that gives none.
    for (const YearlySelection& s :
         {Single("1995"), Single("1980"), Continuous("1994", "3"), Continuous("1994", "")}) {
        EXPECT_TRUE(
            YearlyScheduleReport(Context(LakeHouse()), LakeHousePrepayments(), s).printJob.empty());
    }
}

TEST(YearlySchedule, PrintedSingleYearIsOneBlockOf25Lines) {
    YearlyOutput out =
        YearlyScheduleReport(Context(LakeHouse()), LakeHousePrepayments(), Single("1995", true));
    EXPECT_REPORT_TEXT(kLakeHouse1995, out.workspace);
    const auto& ops = out.printJob;
    // One font operation, a block of 16 entries and the end of the job. The assertion protects the
    // fixed indexes used below.
    ASSERT_EQ(ops.size(), 1u + 16u + 1u);
    EXPECT_EQ(ops.front(), (PrintOp{PrintOp::Kind::SetFont, "Times New Roman", 12}));
    EXPECT_EQ(ops.back().kind, PrintOp::Kind::EndJob);
    // The first header entry holds 7 line ends and prints as 8 lines, the second holds 2 and
    // prints as 3. Twelve payments, the totals and one empty entry add 14: 8 + 3 + 14 = 25.
    EXPECT_EQ(PrintedLines(ops, 1, 17), 25);
    // The header entries are printed whole, a payment entry without its line end.
    std::string header = LakeHouseHeader(1995);
    // The header is printed as two entries, divided at the year line, so the expected header is
    // divided at the same place.
    std::size_t split = header.find("     Year :");
    EXPECT_REPORT_TEXT(header.substr(0, split), ops[1].text);
    EXPECT_REPORT_TEXT(header.substr(split), ops[2].text);
    EXPECT_EQ(ops[3].text,
              "      007        01                  .00        699.21      86.67     612.54    "
              "97919.98 ");
    EXPECT_EQ(ops[15].text,
              "     Totals                      250.00                    1084.44    7306.08 ");
    // The 16th entry stays empty even in a full year, because two header entries, twelve payments
    // and the totals fill 15.
    EXPECT_EQ(ops[16].text, "");
}

TEST(YearlySchedule, PrintedContinuousTwoBlocksToAPageAndOneMoreAfterTheLoop) {
    YearlyOutput out = YearlyScheduleReport(Context(LakeHouse()), LakeHousePrepayments(),
                                            Continuous("1994", "4", true));
    const auto& ops = out.printJob;
    using K = PrintOp::Kind;
    // Blocks 1994 and 1995, a new page, 1996 and 1997, a new page, the block after the loop.
    EXPECT_EQ(Kinds(ops), (std::vector<K>{K::SetFont, K::NewPage, K::NewPage, K::EndJob}));
    // Five blocks of 16 entries, two page breaks, the font and the end: 1 + 80 + 2 + 1 = 84. The
    // fifth block is the one sent after the loop over the four selected years.
    ASSERT_EQ(ops.size(), 1u + 5u * 16u + 2u + 1u);
    std::size_t at = 1;
    for (int block = 1; block <= 5; ++block) {
        // The page break comes before the third and fifth blocks and not after the second and
        // fourth, so at is moved past it before the block is read.
        if (block == 3 || block == 5) {
            EXPECT_EQ(ops[at].kind, K::NewPage) << "block " << block;
            ++at;
        }
        if (block <= 4) {
            // The short year 1994 fills 25 lines as well: 11 for the header, 6 payments, the
            // totals and 7 empty entries. The equal height is what lets two blocks share a page in
            // a fixed layout.
            EXPECT_EQ(PrintedLines(ops, at, at + 16), 25) << "block " << block;
            // Block 1 is 1994, hence 1993 + block. The year line opens the second entry of each
            // block.
            EXPECT_EQ(ops[at + 1].text.rfind("     Year :" + std::to_string(1993 + block), 0), 0u);
        }
        at += 16;
    }
    // The block after the loop holds no lines: 16 empty print lines.
    EXPECT_EQ(PrintedLines(ops, ops.size() - 17, ops.size() - 1), 16);
    for (std::size_t i = ops.size() - 17; i < ops.size() - 1; ++i) EXPECT_EQ(ops[i].text, "");
    // The first block's short year: six payment lines, totals, then empty entries.
    EXPECT_EQ(ops[3].text.rfind("      001        07", 0), 0u);
    // Entries 1 and 2 are the header and 3 to 8 the six payments, so the totals come at 9 and move
    // with the number of payments.
    EXPECT_EQ(ops[9].text.rfind("     Totals", 0), 0u);
    EXPECT_EQ(ops[10].text, "");
    // Printing does not change what the workspace receives.
    std::string unprinted =
        YearlyScheduleReport(Context(LakeHouse()), LakeHousePrepayments(), Continuous("1994", "4"))
            .workspace;
    // The empty block after the loop goes to the printer alone and must leave no trace in the
    // workspace.
    EXPECT_REPORT_TEXT(unprinted, out.workspace);
}

TEST(YearlySchedule, PrintedBlockAfterTheLoopHoldsTheLastYearsLines) {
    YearlyOutput out =
        YearlyScheduleReport(Context(Boat()), BoatPrepayments(), Continuous("1996", "2", true));
    const auto& ops = out.printJob;
    using K = PrintOp::Kind;
    // The full year 1996 and the block after the loop with 1997 are the first two blocks, so they
    // share a page and no page break is sent.
    EXPECT_EQ(Kinds(ops), (std::vector<K>{K::SetFont, K::EndJob}));
    ASSERT_EQ(ops.size(), 1u + 2u * 16u + 1u);
    // Index of the second block's first entry: one font operation and the 16 entries of 1996 come
    // before it.
    std::size_t second = 1 + 16;
    EXPECT_EQ(ops[second + 1].text.rfind("     Year :1997\r\n", 0), 0u);
    // Payment 11 is at second + 2, right after the two header entries, and the loan's last payment
    // follows it.
    EXPECT_EQ(ops[second + 3].text,
              "      012        02                  .00        879.16     872.77       6.39     "
              "        .00 ");
    // The entry after the last payment is empty where a completed year would have its totals.
    EXPECT_EQ(ops[second + 4].text, "");  // no totals line
}

}  // namespace
}  // namespace ferrow
