// The estimated payment, balloon payment, remaining balance and equity reports and their
// dialogs' checks, byte for byte, on a loan with prepayments.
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

// Each test builds a ReportContext around the Lake House loan and passes it, with a PrepaymentLoad
// and the dialog fields as typed text, to one report function, then compares the returned
// workspace and messages with literal text. The fixed lines come from small helpers, so a test
// spells out just the figures it is about. The Validate functions are called apart from the
// reports, so the reports are also run with counts those checks refuse. The tests share constants
// only and can run in any order.
const std::string kSep = std::string(55, '=');
const CivilDate kDate{1996, 3, 7};

// The Lake House loan after 24 payments: balance 96093.18, interest 14624.22, principal 2156.82,
// prepaid 1750 (worked out in decimal arithmetic, cent by cent).
ReportContext Context(std::string workspace = "") {
    // The name and the date are fixed because both are report inputs; a date taken from the clock
    // would make the expected texts change from day to day. The workspace is the text already on
    // screen, which these reports keep in front of their own.
    return ReportContext{LakeHouse(), "Jane Doe", kDate, std::move(workspace)};
}

// The separator, the title and the common header, as every report of the Details menu opens.
std::string Opening(std::string_view title) {
    // EquityOpening further down puts the header before the separator and title, so the two
    // helpers cannot replace each other.
    return CrLfLines({kSep, title, ""}) + testing::LakeHouseHeader();
}

// The run of blanks in front of the amounts in the remaining balance lines. It is built by count
// because a wrong number of blanks in a literal is hard to see.
const std::string k12 = std::string(12, ' ');

// --- Estimated Monthly Payment ------------------------------------------------------------

TEST(PaymentReport, WholeText) {
    // The earlier text must come back in front of the report, which proves that the report appends
    // and does not replace.
    ReportOutput out = PaymentReport(Context("Earlier\r\n"));
    EXPECT_REPORT_TEXT("Earlier\r\n" + Opening("Estimated Monthly Payment Report") +
                           CrLfLines({"Monthly Payment: $699.21", "", kSep}),
                       out.workspace);
    EXPECT_TRUE(out.messages.empty());
}

// The amount is padded to two decimals and gets no thousands comma: 1234.5 comes out as $1234.50.
TEST(PaymentReport, StoredPaymentWithTwoDecimals) {
    ReportContext ctx = Context();
    // Ticks are ten-thousandths: 12345000 / 10000 = 1234.5.
    ctx.loan.MonthlyPayment = Money::FromTicks(12345000);  // 1234.5
    // The line ends on both sides are part of the search, so a stray character before or after the
    // amount fails the test, too.
    EXPECT_NE(PaymentReport(ctx).workspace.find("\r\nMonthly Payment: $1234.50\r\n\r\n"),
              std::string::npos);
}

// --- Balloon --------------------------------------------------------------------------------

std::string BalloonBody(std::string_view final, std::string_view total) {
    // The three invested amounts are those after 24 payments, so this body fits a count of 24
    // alone. The total adds them to the final payment: 2156.82 + 1750.00 + 14624.22 + 96093.18 =
    // 114624.22. It is written without a thousands comma, unlike the lines above it.
    return CrLfLines({
        "At the term of this BALLOON, you will have:",
        "Invested in Principal  : $2,156.82",
        "Invested in Pre-Paymt  : $1,750.00",
        "Invested in Interest   : $14,624.22",
        "",
        "Made a Final Payment of:" + std::string(final),
        "",
        "* Total Investment     :" + std::string(total),
        kSep,
    });
}

// Expected when a typed amount other than zero is below the balance due; the report then uses the
// balance in its place. An empty or zero amount asks for the calculated figure and brings no note.
const Message kBalloonNote = Message::Plain(
    "Note that your Final Balloon Payment specified is less than the balance due!...using "
    "calculated values");

TEST(BalloonReport, WholeTextWithCalculatedBalloon) {
    ReportOutput out = BalloonReport(Context(), LakeHousePrepayments(), BalloonEntry{"24", "0.00"});
    EXPECT_REPORT_TEXT(Opening("Balloon Payment Report") + BalloonBody("$96,093.18", "$114624.22"),
                       out.workspace);
    EXPECT_TRUE(out.messages.empty());
}

TEST(BalloonReport, FinalAmountAgainstTheBalance) {
    // The note and the replaced amount go together, and the comparison is strict: 96,093.17 is one
    // cent short and is replaced with a note, while 96093.18 stands without one. A larger amount
    // is kept and raises the total: 18531.04 invested + 100000.00 = 118531.04.
    struct Row {
        const char* name;
        const char* amount;
        const char* final;
        const char* total;
        bool note;
    } rows[] = {
        {"empty means calculate", "", "$96,093.18", "$114624.22", false},
        {"equal to the balance", "96093.18", "$96,093.18", "$114624.22", false},
        {"above the balance stays", "$100,000.00", "$100,000.00", "$118531.04", false},
        {"dollar sign and comma", "$1,500", "$96,093.18", "$114624.22", true},
        {"one cent short", "96,093.17", "$96,093.18", "$114624.22", true},
    };
    for (const Row& r : rows) {
        ReportOutput out =
            BalloonReport(Context(), LakeHousePrepayments(), BalloonEntry{"24", r.amount});
        EXPECT_REPORT_TEXT(Opening("Balloon Payment Report") + BalloonBody(r.final, r.total),
                           out.workspace)
            << r.name;
        // The whole list is compared, so an additional message fails the rows without a note as
        // well.
        EXPECT_EQ(out.messages,
                  r.note ? std::vector<Message>{kBalloonNote} : std::vector<Message>{})
            << r.name;
    }
}

TEST(BalloonReport, AmountWithDollarSignAndCommaReadsAsTyped) {
    // The prepayments pay the loan off with payment 339, so nothing is owed at the balloon
    // and 1500 is above it and stands (figures of tests/tools/loan_walks.py).
    ReportOutput out =
        BalloonReport(Context(), LakeHousePrepayments(), BalloonEntry{"360", "$1,500"});
    // Principal and prepayments together make up the loan: 98250.00 + 1750.00 = 100000.00. The
    // typed 1500.00 is still added to the total although nothing is owed: 100000.00 + 138331.13 +
    // 1500.00 = 239831.13.
    EXPECT_REPORT_TEXT(
        Opening("Balloon Payment Report") + CrLfLines({
                                                "At the term of this BALLOON, you will have:",
                                                "Invested in Principal  : $98,250.00",
                                                "Invested in Pre-Paymt  : $1,750.00",
                                                "Invested in Interest   : $138,331.13",
                                                "",
                                                "Made a Final Payment of:$1,500.00",
                                                "",
                                                "* Total Investment     :$239831.13",
                                                kSep,
                                            }),
        out.workspace);
    EXPECT_TRUE(out.messages.empty());
}

TEST(BalloonReport, PrepaymentMessageComesFirst) {
    PrepaymentLoad load;  // the file was missing: no prepayments
    load.message = Message::Plain("File Det1.Dat     can not be found?? ");
    ReportOutput out = BalloonReport(Context(), load, BalloonEntry{"0", "$1,500"});
    // A count of 0 runs nothing: the whole principal is owed and 1500 is below it.
    ASSERT_EQ(out.messages.size(), 2u);
    // The message about the prepayments must stay ahead of the report's own note. The size
    // assertion above ends the test early if one is missing, so the indexing here stays in range.
    EXPECT_EQ(out.messages[0], *load.message);
    EXPECT_EQ(out.messages[1], kBalloonNote);
    EXPECT_REPORT_TEXT(
        Opening("Balloon Payment Report") + CrLfLines({
                                                "At the term of this BALLOON, you will have:",
                                                "Invested in Principal  : $.00",
                                                "Invested in Pre-Paymt  : $.00",
                                                "Invested in Interest   : $.00",
                                                "",
                                                "Made a Final Payment of:$100,000.00",
                                                "",
                                                "* Total Investment     :$100000.00",
                                                kSep,
                                            }),
        out.workspace);
}

TEST(BalloonReport, UsesThePrepaymentsItIsGiven) {
    // The table passed in is the active loan's; without prepayments the same count owes more.
    ReportOutput out = BalloonReport(Context(), PrepaymentLoad{}, BalloonEntry{"1", "0"});
    // The first month's interest is 100000 * 7.5 % / 12 = 625.00, which leaves 699.21 - 625.00 =
    // 74.21 for principal and 99925.79 owed.
    EXPECT_NE(out.workspace.find("Invested in Pre-Paymt  : $.00\r\n"), std::string::npos);
    EXPECT_NE(out.workspace.find("Made a Final Payment of:$99,925.79\r\n"), std::string::npos);
    // The same count with the table filled: the 1000 prepaid with payment 1 comes off as well,
    // 99925.79 - 1000.00 = 98925.79.
    out = BalloonReport(Context(), LakeHousePrepayments(), BalloonEntry{"1", "0"});
    EXPECT_NE(out.workspace.find("Invested in Pre-Paymt  : $1,000.00\r\n"), std::string::npos);
    EXPECT_NE(out.workspace.find("Made a Final Payment of:$98,925.79\r\n"), std::string::npos);
}

// --- Count checks ---------------------------------------------------------------------------

TEST(CountChecks, BalloonAndRemainingRefuseOnlyCountsBeyondSixteenBits) {
    const Message tooMany =
        Message::Plain("Number of payments must be between -32768 and 32767...redo!");
    // The limit applies to the rounded count: 32767.4 becomes 32767 and passes, 32767.5 becomes
    // 32768 and is refused. Empty text, letters and negative counts pass, since the remaining
    // balance report gives a result for them, as its own tests below show.
    struct Row {
        const char* text;
        bool refused;
    } rows[] = {
        {"24", false},    {"", false},        {"abc", false},    {"-5", false},
        {"32767", false}, {"32767.4", false}, {"-32768", false}, {"32767.5", true},
        {"32768", true},  {"40000", true},    {"-32769", true},  {"99999999999", true},
    };
    for (const Row& r : rows) {
        // Both dialogs must give the same answer for the same text, so each row goes through both
        // checks. A returned message means refused, an empty optional means accepted.
        auto balloon = ValidateBalloonEntry(BalloonEntry{r.text, "0"});
        auto remaining = ValidateRemainingEntry(RemainingEntry{r.text});
        EXPECT_EQ(balloon.has_value(), r.refused) << r.text;
        EXPECT_EQ(remaining.has_value(), r.refused) << r.text;
        // The optional is read only when it holds a message. A wrong answer has already been
        // recorded by the expectations above, so this guard hides no failure.
        if (balloon) {
            EXPECT_EQ(*balloon, tooMany);
        }
        if (remaining) {
            EXPECT_EQ(*remaining, tooMany);
        }
    }
}

TEST(CountChecks, ReportsClampACountTheyWereNotMeantToGet) {
    // Unchecked, 40000 must not wrap to -25536; held at 32767 it runs to the payoff with
    // payment 339.
    ReportOutput out =
        RemainingBalanceReport(Context(), LakeHousePrepayments(), RemainingEntry{"40000"});
    // The count printed is that of the payments run, 339, and not the 32767 the input was held at.
    // The two blanks after "of" belong to the expected text.
    EXPECT_NE(out.workspace.find("\r\n339 Payments of  have been made.\r\n"), std::string::npos);
    // On the negative side nothing runs, so the held count itself is printed: -40000 becomes
    // -32768.
    out = RemainingBalanceReport(Context(), LakeHousePrepayments(), RemainingEntry{"-40000"});
    EXPECT_NE(out.workspace.find("\r\n-32768 Payments of  have been made.\r\n"), std::string::npos);
}

// --- Remaining Balance --------------------------------------------------------------------

TEST(RemainingBalanceReport, WholeText) {
    // The workspace here does not end in a line break, and none is put in: the separator follows
    // "Earlier" directly. Principal in this report includes the prepayments, 2156.82 + 1750.00 =
    // 3906.82, and with the balance of 96093.18 gives the 100000.00 borrowed.
    ReportOutput out =
        RemainingBalanceReport(Context("Earlier"), LakeHousePrepayments(), RemainingEntry{"24"});
    EXPECT_REPORT_TEXT(
        "Earlier" + Opening("Remaining Balance Report") +
            CrLfLines({
                "24 Payments of  have been made.",
                "Your investment in Principal : " + k12 + "$3,906.82   which includes: " + k12 +
                    "$1,750.00  in prepayments",
                "Your investment in Interest  : " + k12 + "$14,624.22 ",
                "",
                "The remaining balance due is : " + k12 + "$96,093.18 ",
                "",
                "",
                kSep,
            }),
        out.workspace);
    EXPECT_TRUE(out.messages.empty());
}

// The body for a count that runs no payments. All amounts are fixed, so only the way the count is
// printed can differ between rows.
std::string RemainingBody(std::string_view count) {
    return CrLfLines({
        std::string(count) + " Payments of  have been made.",
        "Your investment in Principal : " + k12 + "$.00   which includes: " + k12 +
            "$.00  in prepayments",
        "Your investment in Interest  : " + k12 + "$.00 ",
        "",
        "The remaining balance due is : " + k12 + "$100,000.00 ",
        "",
        "",
        kSep,
    });
}

TEST(RemainingBalanceReport, NoPaymentsRunOweTheWholePrincipal) {
    struct Row {
        const char* typed;
        const char* count;
    } rows[] = {
        {"0", ""},       // "###" writes 0 as nothing
        {"", ""},        // empty reads as 0
        {"x12", ""},     // not a number
        {"0.5", ""},     // half to even
        {"-5", "-5"},    // kept, but nothing runs and the totals stay 0
        {" -5 ", "-5"},  // blanks are ignored
    };
    for (const Row& r : rows) {
        ReportOutput out =
            RemainingBalanceReport(Context(), LakeHousePrepayments(), RemainingEntry{r.typed});
        // The typed text is quoted in the failure output, because the empty row and the one with
        // blanks could not be told apart otherwise.
        EXPECT_REPORT_TEXT(Opening("Remaining Balance Report") + RemainingBody(r.count),
                           out.workspace)
            << "typed \"" << r.typed << "\"";
    }
}

TEST(RemainingBalanceReport, PrepaymentMessageIsPassedOn) {
    PrepaymentLoad load;
    load.message = Message::Plain("File Det1.Dat     can not be found?? ");
    ReportOutput out = RemainingBalanceReport(Context(), load, RemainingEntry{"0"});
    // The count of 0 adds no message of its own, so the list holds the load's message and nothing
    // else.
    EXPECT_EQ(out.messages, std::vector<Message>{*load.message});
}

TEST(AsOfTodayPayments, PaymentsDueBeforeTheCurrentMonth) {
    LoanRecord loan;
    // Only the start of the loan is set; the expected counts depend on nothing else in the record.
    // Index 30 stands for 1994, so the index counts from 1964.
    loan.StartMonth = 5;
    loan.StartYearIndex = 30;  // May 1994
    // The count is the difference in months, and the day plays no part: March 1996 is 22 months
    // after May 1994, and June 30 gives 1 just as June 1 would. Dates before the start give 0, not
    // a negative count. The text keeps a blank in front of the number.
    struct Row {
        CivilDate today;
        const char* expected;
    } rows[] =
        {
            {{1996, 3, 7}, " 22"},   {{1994, 5, 1}, " 0"},   {{1994, 6, 30}, " 1"},
            {{1995, 1, 2}, " 8"},    {{1993, 12, 31}, " 0"}, {{1990, 1, 1}, " 0"},
            {{2030, 12, 1}, " 439"},  // not limited to the term
        };
    for (const Row& r : rows)
        EXPECT_EQ(AsOfTodayPayments(loan, r.today), r.expected) << FormatReportDate(r.today);
}

// --- Equity -------------------------------------------------------------------------------

const Message kBadCount = Message::Plain("Invalid number of payments...redo!");
// Expected for an estimated value that reads as less than 1: 0.99 is refused and 1 passes.
const Message kBadValue = Message::Plain("Invalid Estimated Value....redo!");
const Message kCountTooLarge =
    Message::Plain("Number of payments must be between 1 and 32767...redo!");

TEST(ValidateEquityEntry, MessagesInOrder) {
    // Both fields are checked even when the first one fails, so one entry can give two messages.
    // The order is count below 1, bad value, count too large; with 40000 and $5 the value's
    // message therefore comes before the count's.
    struct Row {
        const char* pymts;
        const char* value;
        std::vector<Message> expected;
    } rows[] = {
        {"24", "150000", {}},
        {"24", "150,000", {}},  // reads as 150 here, which passes
        {"1", "1", {}},
        {"0.5", "150000", {kBadCount}},
        {"", "150000", {kBadCount}},
        {"24", "0", {kBadValue}},
        {"24", "", {kBadValue}},
        {"24", "0.99", {kBadValue}},
        {"24", "$150,000", {kBadValue}},  // "$" reads as 0
        {"0", "0", {kBadCount, kBadValue}},
        {"32767", "150000", {}},
        {"32768", "150000", {kCountTooLarge}},
        {"40000", "$5", {kBadValue, kCountTooLarge}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ValidateEquityEntry(EquityEntry{r.pymts, r.value}), r.expected)
            << "pymts \"" << r.pymts << "\" value \"" << r.value << "\"";
}

// This report starts with an empty line and the common header, and puts the separator and title
// after them.
std::string EquityOpening() {
    return CrLfLines({""}) + testing::LakeHouseHeader() +
           CrLfLines({kSep, "Equity vs. Balance Report"});
}

TEST(EquityReport, WholeText) {
    // The report reads "150,000" as the full 150000, while ValidateEquityEntry stops at the comma.
    // Equity is the value less the balance: 150000.00 - 96093.18 = 53906.82.
    ReportOutput out =
        EquityReport(Context(), LakeHousePrepayments(), EquityEntry{"24", "150,000"});
    EXPECT_REPORT_TEXT(
        EquityOpening() + CrLfLines({
                              "After 24 payments have been made, the following applies:",
                              "",
                              "Estimated Value of Property  : $150,000.00",
                              "(minus) Remaining Balance    : $96,093.18",
                              "",
                              "******  EQUITY  ******       : $53,906.82",
                              "",
                              kSep,
                          }),
        out.workspace);
    EXPECT_TRUE(out.messages.empty());
    EXPECT_FALSE(out.refused);
}

TEST(EquityReport, EquityFigures) {
    // A value equal to the balance gives $.00, and a lower one gives a negative equity with the
    // sign before the dollar: 50000.00 - 96093.18 = -46093.18.
    struct Row {
        const char* pymts;
        const char* value;
        const char* afterLine;
        const char* valueText;
        const char* balanceText;
        const char* equityText;
    } rows[] = {
        // The count is shown as typed, blanks included.
        {" 24", "$150,000", "After  24 payments", "$150,000.00", "$96,093.18", "$53,906.82"},
        {"24", "96093.18", "After 24 payments", "$96,093.18", "$96,093.18", "$.00"},
        {"24", "50000", "After 24 payments", "$50,000.00", "$96,093.18", "-$46,093.18"},
        {"12", "100000", "After 12 payments", "$100,000.00", "$97,478.44", "$2,521.56"},
    };
    for (const Row& r : rows) {
        std::string text =
            EquityReport(Context(), LakeHousePrepayments(), EquityEntry{r.pymts, r.value})
                .workspace;
        // The opening is cut off by its length without being compared; the whole text test covers
        // it. This works because the workspace passed in is empty.
        std::string body = text.substr(EquityOpening().size());
        EXPECT_REPORT_TEXT(CrLfLines({
                               std::string(r.afterLine) + " have been made, the following applies:",
                               "",
                               "Estimated Value of Property  : " + std::string(r.valueText),
                               "(minus) Remaining Balance    : " + std::string(r.balanceText),
                               "",
                               "******  EQUITY  ******       : " + std::string(r.equityText),
                               "",
                               kSep,
                           }),
                           body)
            << r.pymts << " / " << r.value;
    }
}

TEST(EquityReport, ExistingWorkspaceAndPrepaymentMessage) {
    // Table and message are both filled here, so the test shows that a message does not keep the
    // report from being written.
    PrepaymentLoad load = LakeHousePrepayments();
    load.message = Message::Plain("File Det1.Dat     can not be found?? ");
    ReportOutput out = EquityReport(Context("Before\r\n"), load, EquityEntry{"24", "150000"});
    EXPECT_EQ(out.messages, std::vector<Message>{*load.message});
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the workspace begins with the earlier text followed by the opening.
    EXPECT_EQ(out.workspace.rfind("Before\r\n" + EquityOpening(), 0), 0u);
}

}  // namespace
}  // namespace ferrow
