// The common report header and the Full Detail Report, byte for byte.
#include <gtest/gtest.h>

#include "report_check.h"
#include "report_fixtures.h"
#include "reports/reports.h"
#include "storage/prepayments.h"

namespace ferrow {
namespace {

using testing::CrLfLines;
using testing::LakeHouse;
using testing::LakeHousePrepayments;

// Compares the header and the detail report with whole expected texts, then tests the comparison
// helper itself. The report cases mostly start from the shared Lake House record and change a
// field, the prepayments or the text in front. WriteReportHeader gets the earlier text as an
// argument and returns it with the header added; FullDetailReport finds it in the context and
// returns it inside the workspace, beside any messages.
const std::string kSep = std::string(55, '=');

// Year, month, day; the reports print the month first, as 03-07-1996. LakeHouseHeader has the same
// date written out, so both must agree.
const CivilDate kDate{1996, 3, 7};

TEST(WriteReportHeader, EmptyWorkspaceStartsWithAnEmptyLine) {
    // LakeHouseHeader begins at the rule, so the line end that the writer puts first is added by
    // hand.
    EXPECT_REPORT_TEXT("\r\n" + testing::LakeHouseHeader(),
                       WriteReportHeader("", LakeHouse(), "Jane Doe", kDate));
}

TEST(WriteReportHeader, AfterATitleTheLineEndMakesAnEmptyLine) {
    // The header starts with the same CR LF whether the earlier text has ended its line, as here,
    // or not, like the "x" in the next test.
    std::string before = kSep + "\r\nSome Report\r\n";
    std::string text = WriteReportHeader(before, LakeHouse(), "", kDate);
    EXPECT_REPORT_TEXT(
        before + CrLfLines({
                     "",
                     kSep,
                     "",
                     "Report Produced for: ",
                     "Report Date: 03-07-1996",
                     "",
                     "Title     : Lake House               ",
                     "Principal : $100,000.00    Interest  :  7.5%    Term  :  360 months",
                     "Starting Month and Year :  7, 1994",
                     "",
                 }),
        text);
}

TEST(WriteReportHeader, FixedPrepaymentLineOnlyWhenAboveZero) {
    LoanRecord loan = LakeHouse();
    loan.FixedPrepayment = Money::FromUnits(100);
    loan.FixedPrepayFrom = 1;
    loan.FixedPrepayTo = 12;
    std::string text = WriteReportHeader("x", loan, "Jane Doe", kDate);
    EXPECT_REPORT_TEXT(
        "x" + CrLfLines({
                  "",
                  kSep,
                  "",
                  "Report Produced for: Jane Doe",
                  "Report Date: 03-07-1996",
                  "",
                  "Title     : Lake House               ",
                  "Principal : $100,000.00    Interest  :  7.5%    Term  :  360 months",
                  "Starting Month and Year :  7, 1994",
                  "PrePayment: $ 100   starting with payment  1 and ending with payment  12",
                  "",
              }),
        text);

    // 10000 ticks make one unit, so this is -1.00. The line goes away although the from and to
    // fields still hold 1 and 12.
    loan.FixedPrepayment = Money::FromTicks(-10000);
    EXPECT_EQ(WriteReportHeader("x", loan, "Jane Doe", kDate).find("PrePayment"),
              std::string::npos);
}

TEST(WriteReportHeader, ZeroRecordOfAnEmptyDatabase) {
    // A record of zeros and blanks: the mask writes a zero principal as "$.00".
    LoanRecord empty;
    // The start year is stored as an offset from 1964, so a zero record prints 1964, just as the
    // Lake House's 30 prints 1994.
    EXPECT_REPORT_TEXT(CrLfLines({
                           "",
                           kSep,
                           "",
                           "Report Produced for: ",
                           "Report Date: 01-02-2030",
                           "",
                           "Title     :                          ",
                           "Principal : $.00    Interest  :  0%    Term  :  0 months",
                           "Starting Month and Year :  0, 1964",
                           "",
                       }),
                       WriteReportHeader("", empty, "", CivilDate{2030, 1, 2}));
}

// The sum is passed with its leading blank, as in " 1750". Amounts here have no thousands
// separators, unlike the $100,000.00 of the common header.
std::string LakeHouseDetail(std::string_view sum) {
    return CrLfLines({
        "",
        kSep,
        "Full Detail Report",
        "Report Date : 03-07-1996",
        "",
        "-------- Loan Detail --------->",
        "Title     : Lake House               ",
        "Comments   : First mortgage           ",
        "Principal : $ 100000     Interest  :  7.5%     Term      :  360 months",
        "Start Month:  7          Start Year :  1994",
        "",
        "Accumulated Prepayments already made: $" + std::string(sum) + "     ",
        "Monthly Payment: $ 699.21",
        "",
        kSep,
        "",
    });
}

TEST(FullDetailReport, LoanWithPrepayments) {
    ReportContext ctx{LakeHouse(), "Jane Doe", kDate, ""};
    ReportOutput out = FullDetailReport(ctx, LakeHousePrepayments());
    // 1000 + 500 + 250, made with payments 1, 3 and 13, all within the 360 months.
    EXPECT_REPORT_TEXT(LakeHouseDetail(" 1750"), out.workspace);
    EXPECT_TRUE(out.messages.empty());
    EXPECT_FALSE(out.refused);
}

TEST(FullDetailReport, ExistingWorkspaceStaysInFrontOnce) {
    ReportContext ctx{LakeHouse(), "Jane Doe", kDate, "Earlier text\r\n"};
    // The returned workspace already contains the earlier text; a caller that appended it to its
    // own copy would have that part twice.
    ReportOutput out = FullDetailReport(ctx, LakeHousePrepayments());
    EXPECT_REPORT_TEXT("Earlier text\r\n" + LakeHouseDetail(" 1750"), out.workspace);
}

TEST(FullDetailReport, MissingFileMessageFirstAndReportStillWritten) {
    PrepaymentLoad load;  // what a failed load leaves: nothing read
    load.message = Message::Plain("File Det1.Dat     can not be found?? ");
    // The empty owner does not change the expected text, because the detail report has no owner
    // line.
    ReportOutput out = FullDetailReport(ReportContext{LakeHouse(), "", kDate, ""}, load);
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_EQ(out.messages[0], *load.message);
    EXPECT_REPORT_TEXT(LakeHouseDetail(" 0"), out.workspace);
}

TEST(FullDetailReport, SumsOnlyTheTermAndNeverPastTheTable) {
    PrepaymentLoad load;
    // With 2 in every entry the sum is twice the number of months counted: 12 gives 24 and 360
    // gives 720. A term of 32767 still gives 720, so the sum stops after 360 entries, and a zero
    // or negative term adds nothing.
    load.table.values.fill(2);
    LoanRecord loan = LakeHouse();
    struct Row {
        int term;
        const char* sum;
    } rows[] = {{12, " 24"}, {360, " 720"}, {0, " 0"}, {-4, " 0"}, {32767, " 720"}};
    for (const Row& r : rows) {
        loan.TermMonths = static_cast<std::int16_t>(r.term);
        std::string text = FullDetailReport(ReportContext{loan, "", kDate, ""}, load).workspace;
        // The blanks and CR LF after the sum are part of the search, so " 24" cannot match the
        // start of a longer number.
        EXPECT_NE(
            text.find("Accumulated Prepayments already made: $" + std::string(r.sum) + "     \r\n"),
            std::string::npos)
            << "term " << r.term;
    }
}

TEST(FullDetailReport, MoneyShowsCentsOnlyWhenThereAreAny) {
    LoanRecord loan = LakeHouse();
    loan.Principal = Money::FromTicks(12345600);  // 1234.56
    loan.MonthlyPayment = Money::FromUnits(1234);
    std::string text = FullDetailReport(ReportContext{loan, "", kDate, ""}, {}).workspace;
    // The leading CR LF ties the match to the start of a line.
    EXPECT_NE(text.find("\r\nPrincipal : $ 1234.56     Interest"), std::string::npos);
    EXPECT_NE(text.find("\r\nMonthly Payment: $ 1234\r\n"), std::string::npos);
}

// The shared check itself: a report that differs must name the line and show its line end.
TEST(ReportCheck, NamesTheFirstDifferingLineWithLineEndsVisible) {
    EXPECT_TRUE(testing::SameReportText("a\r\nb\r\n", "a\r\nb\r\n"));
    // A lone LF still ends a line, so both texts split into three lines and differ only in the
    // second, "b\r\n" against "b\n".
    auto missingCr = testing::SameReportText("a\r\nb\r\nc\r\n", "a\r\nb\nc\r\n");
    ASSERT_FALSE(missingCr);
    std::string why = missingCr.message();
    EXPECT_NE(why.find("line 2"), std::string::npos) << why;
    // The doubled backslashes stand for the visible characters that EscapeReportText writes, not
    // for real control bytes.
    EXPECT_NE(why.find("\"b\\r\\n\""), std::string::npos) << why;
    EXPECT_NE(why.find("\"b\\n\""), std::string::npos) << why;

    auto shorter = testing::SameReportText("a\r\nb\r\n", "a\r\n");
    ASSERT_FALSE(shorter);
    EXPECT_NE(std::string(shorter.message()).find("(no more lines)"), std::string::npos);
    // Column 1 holds x in both; in column 2 a blank meets the CR.
    auto trailingBlank = testing::SameReportText("x \r\n", "x\r\n");
    EXPECT_NE(std::string(trailingBlank.message()).find("column 2"), std::string::npos);
}

}  // namespace
}  // namespace ferrow
