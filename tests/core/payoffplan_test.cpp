// The payoff plan across a folder's loans. Every figure of the table comes from the independent
// decimal walk tests/tools/payoff_walk.py over the folders of tests/tools/payoff_cases.json
// (python3 tests/tools/payoff_walk.py --cases tests/tools/payoff_cases.json).
#include "reports/payoffplan.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/report_check.h"
#include "engine/amortize.h"
#include "shared/test_loan.h"

namespace ferrow {
namespace {

using testing::Cents;
using testing::CrLfLines;
using testing::TestLoan;
using testing::Units;

// Pairs a stored loan with its record number, the key that the Records and Order entries use.
// Prepayments set payment by payment live on the PlanLoan and stay empty here, while recurring
// ones are part of the LoanRecord.
PlanLoan Loan(std::int32_t record, const LoanRecord& loan) {
    PlanLoan l;
    l.record = record;
    l.loan = loan;
    return l;
}

// Both loans begin before the plan's start of 01-2027, so the plan opens on reduced balances: the
// car has made six payments (5,000.00 down to 4,227.74) and the card three (9,000.00 down to
// 8,620.61). The dearer loan is also the larger one, so avalanche and snowball take them in
// opposite orders.
std::vector<PlanLoan> TwoLoans() {
    return {Loan(1, TestLoan("Car")
                        .Principal(Units(5000))
                        .Rate(6)
                        .Term(36)
                        .Starting(7, 2026)
                        .Payment(Cents(15211))),
            Loan(2, TestLoan("Card")
                        .Principal(Units(9000))
                        .Rate(19.9f)
                        .Term(48)
                        .Starting(10, 2026)
                        .Payment(Cents(27364)))};
}

// A house with a prepayment of 10,000 with payment 24, a car, and a student loan prepaying 100
// with every payment: the stored prepayments before the start lower the balances.
std::vector<PlanLoan> ThreeLoans() {
    // Payment 24 of a loan starting 01-2020 falls in 12-2021, well before the plan, so the 10,000
    // only shows as a lower starting balance.
    PlanLoan house = Loan(1, TestLoan("House")
                                 .Principal(Units(250000))
                                 .Rate(6.5f)
                                 .Term(360)
                                 .Starting(1, 2020)
                                 .Payment(Cents(158017)));
    house.prepayments.Set(24, 10000);
    return {house,
            Loan(2, TestLoan("Car")
                        .Principal(Units(32000))
                        .Rate(7.9f)
                        .Term(72)
                        .Starting(6, 2024)
                        .Payment(Cents(55950))),
            Loan(3, TestLoan("Student loan")
                        .Principal(Units(40000))
                        .Rate(5.25f)
                        .Term(120)
                        .Starting(9, 2021)
                        .Payment(Cents(42917))
                        .Recurring(Units(100), 1, 120))};
}

// Starts in the plan's first month, so the whole 10,000.00 is owed at the start. At 0.5 % a month
// its first interest is 50.00.
LoanRecord SmallCar() {
    return TestLoan("Car")
        .Principal(Units(10000))
        .Rate(6)
        .Term(48)
        .Starting(1, 2027)
        .Payment(Cents(23485));
}

// The start month is a parameter so that the same boat can pay from the plan's first month or join
// later. Its 166.07 and the car's 234.85 make the 400.92 that the budget limits below are built
// on.
LoanRecord Boat(int startMonth) {
    return TestLoan("Boat")
        .Principal(Units(8000))
        .Rate(9)
        .Term(60)
        .Starting(startMonth, 2027)
        .Payment(Cents(16607));
}

// The store card is small enough for a budget of 600 to clear it in the first month, which leaves
// a single row for it and passes the rest of that month's money to the car.
std::vector<PlanLoan> StoreCardAndCar() {
    return {Loan(1, TestLoan("Store card")
                        .Principal(Units(200))
                        .Rate(12)
                        .Term(12)
                        .Starting(1, 2027)
                        .Payment(Cents(1777))),
            Loan(2, SmallCar())};
}

std::vector<PlanLoan> CarAndBoat(int boatStart) {
    return {Loan(1, SmallCar()), Loan(2, Boat(boatStart))};
}

// The report date supplies the start month when the entry leaves it blank. The text already in the
// workspace shows whether a report was added after it or, on a refusal, left it as it was.
PayoffPlanContext Context(std::vector<PlanLoan> loans) {
    PayoffPlanContext ctx;
    ctx.loans = std::move(loans);
    ctx.date = CivilDate{2027, 1, 3};
    ctx.owner = "Pat Doe";
    ctx.workspace = "before\r\n";
    return ctx;
}

// Turns the plan's running month number into MM-YYYY, the form the tables and the report use; the
// zero places keep January as "01".
std::string Month(int planMonth) {
    return FormatMask(PlanMonthOf(planMonth), "00") + "-" +
           FormatMask(PlanYearOf(planMonth), "0000");
}

// No dollar sign or grouping, so the text compares directly with the table's plain figures such as
// "212212.48".
std::string Dollars(Money m) { return FormatMask(m, "0.00"); }

struct LoanFigures {
    std::int32_t record;
    std::string balance, storedPayoff, storedInterest, planPayoff, planInterest;
};

// The folder is a function, called inside the test, so each test builds its own loans. The totals
// follow from the loans: the debt-free month is the latest payoff and the interest is the sum, as
// in 1452.49 + 295.84 = 1748.33 for TwoLoansAvalanche.
struct PlanCase {
    const char* name;
    std::vector<PlanLoan> (*folder)();
    PayoffPlanEntry entry;
    std::vector<LoanFigures> loans;  // in the plan's order
    std::string storedDebtFree, planDebtFree, storedInterest, planInterest;
    std::size_t rows;
};

// The table holds pointers to functions without arguments, so each boat start needs its own
// wrapper. With the boat starting in July, the car is alone for the first six months.
std::vector<PlanLoan> LaterBoat() { return CarAndBoat(7); }

// Folder 1175 of the generated ones: the highest rate belongs to a loan that starts in June, so
// for five months avalanche's extra goes to record 4 while listed pays off record 1, whose
// payment then goes to the 22.63 % loan for six years: avalanche pays $5,904.03 more interest.
std::vector<PlanLoan> LaterHighRate() {
    // Takes principal and payment in cents, which lets the generated figures be written without
    // rounding.
    const auto loan = [](const char* title, std::int64_t cents, float rate, int term, int month,
                         int year, std::int64_t payment) {
        return TestLoan(title)
            .Principal(Cents(cents))
            .Rate(rate)
            .Term(term)
            .Starting(month, year)
            .Payment(Cents(payment));
    };
    // The four payments add up to 7,793.98, and the cases' budget of 8,027.80 is 3 % above that.
    // Loan 1's 28 recurring prepayments end in 07-2021 and so only lower its starting balance;
    // those of Loan 2 begin with the loan in 06-2027.
    return {Loan(1, TestLoan(loan("Loan 1", 3875729, 1.38f, 188, 4, 2019, 22936))
                        .Recurring(Units(148), 1, 28)),
            Loan(2, TestLoan(loan("Loan 2", 15121625, 22.63f, 288, 6, 2027, 286488))
                        .Recurring(Units(146), 1, 103)),
            Loan(3, loan("Loan 3", 20696930, 11.04f, 193, 6, 2015, 229623)),
            Loan(4, loan("Loan 4", 20589200, 11.74f, 187, 11, 2022, 240351))};
}
std::vector<PlanLoan> BoatNow() { return CarAndBoat(1); }

// The entry's strings are budget, order, records and start. Some cases vary the spelling on
// purpose: a blank order means avalanche, "$3,500.00" and "Snowball" are accepted, and so is
// "1-2027". An own order may leave loans out: "3, 1" places record 2 after the two it names.
const PlanCase kCases[] = {
    {"TwoLoansAvalanche",
     TwoLoans,
     {"700", "avalanche", "", "01-2027"},
     {{2, "8620.61", "09-2030", "3675.35", "07-2028", "1452.49"},
      {1, "4227.74", "06-2029", "335.56", "09-2028", "295.84"}},
     "09-2030",
     "09-2028",
     "4010.91",
     "1748.33",
     40},
    {"TwoLoansSnowball",
     TwoLoans,
     {"700", "snowball", "", "01-2027"},
     {{1, "4227.74", "06-2029", "335.56", "11-2027", "119.40"},
      {2, "8620.61", "09-2030", "3675.35", "10-2028", "2107.62"}},
     "09-2030",
     "10-2028",
     "4010.91",
     "2227.02",
     33},
    {"ThreeLoansAvalanche",
     ThreeLoans,
     {"3500", "", "", "01-2027"},
     {{2, "20047.10", "05-2030", "2892.64", "03-2028", "1013.13"},
      {1, "212212.48", "01-2047", "168028.85", "05-2034", "62313.47"},
      {3, "13907.02", "04-2029", "898.94", "12-2029", "1122.93"}},
     "01-2047",
     "05-2034",
     "171820.43",
     "64449.53",
     140},
    {"ThreeLoansSnowball",
     ThreeLoans,
     {"$3,500.00", "Snowball", "", "01-2027"},
     {{3, "13907.02", "04-2029", "898.94", "11-2027", "352.45"},
      {2, "20047.10", "05-2030", "2892.64", "07-2028", "1715.80"},
      {1, "212212.48", "01-2047", "168028.85", "05-2034", "62842.72"}},
     "01-2047",
     "05-2034",
     "171820.43",
     "64910.97",
     119},
    {"ThreeLoansListed",
     ThreeLoans,
     {"3500", "listed", "", "01-2027"},
     {{1, "212212.48", "01-2047", "168028.85", "05-2034", "60919.11"},
      {2, "20047.10", "05-2030", "2892.64", "05-2030", "2892.64"},
      {3, "13907.02", "04-2029", "898.94", "12-2029", "1122.93"}},
     "01-2047",
     "05-2034",
     "171820.43",
     "64934.68",
     166},
    {"ThreeLoansOwnOrder",
     ThreeLoans,
     {"3500", "3, 1", "", "01-2027"},
     {{3, "13907.02", "04-2029", "898.94", "11-2027", "352.45"},
      {1, "212212.48", "01-2047", "168028.85", "05-2034", "61961.52"},
      {2, "20047.10", "05-2030", "2892.64", "05-2030", "2892.64"}},
     "01-2047",
     "05-2034",
     "171820.43",
     "65206.61",
     141},
    {"PaidOffInTheFirstMonth",
     StoreCardAndCar,
     {"600", "avalanche", "", "1-2027"},
     {{1, "200.00", "12-2027", "13.23", "01-2027", "2.00"},
      {2, "10000.00", "12-2030", "1272.82", "06-2028", "485.69"}},
     "12-2030",
     "06-2028",
     "1286.05",
     "487.69",
     19},
    // The start month blank: the month of the report date, January 2027.
    {"LoanStartingLater",
     LaterBoat,
     {"700", "avalanche", "", ""},
     {{2, "8000.00", "06-2032", "1963.95", "01-2029", "597.63"},
      {1, "10000.00", "12-2030", "1272.82", "04-2029", "661.55"}},
     "06-2032",
     "04-2029",
     "3236.77",
     "1259.18",
     47},
    // Without extra money the car's term ends with 0.07 still owed (its stored schedule writes
    // it off); it is paid the next month, when the car's payment is free.
    {"BudgetAtTheMinimum",
     BoatNow,
     {"400.92", "listed", "", "01-2027"},
     {{1, "10000.00", "12-2030", "1272.82", "01-2031", "1272.82"},
      {2, "8000.00", "12-2031", "1963.95", "05-2031", "1912.13"}},
     "12-2031",
     "05-2031",
     "3236.77",
     "3184.95",
     102},
    {"LaterHighRateAvalanche",
     LaterHighRate,
     {"8027.80", "avalanche", "", "01-2027"},
     {{2, "151216.25", "12-2040", "329055.87", "03-2034", "178142.83"},
      {4, "180945.39", "05-2038", "148335.61", "11-2034", "105518.53"},
      {3, "97374.61", "06-2031", "26620.23", "06-2031", "26620.23"},
      {1, "16094.81", "02-2033", "696.28", "02-2033", "696.28"}},
     "12-2040",
     "11-2034",
     "504707.99",
     "310977.87",
     305},
    {"LaterHighRateListed",
     LaterHighRate,
     {"8027.80", "listed", "", "01-2027"},
     {{1, "16094.81", "02-2033", "696.28", "05-2027", "54.44"},
      {2, "151216.25", "12-2040", "329055.87", "08-2033", "155375.34"},
      {3, "97374.61", "06-2031", "26620.23", "06-2031", "26342.17"},
      {4, "180945.39", "05-2038", "148335.61", "10-2034", "123301.89"}},
     "12-2040",
     "10-2034",
     "504707.99",
     "305073.84",
     228},
};

class PayoffPlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PayoffPlanTable, FiguresOfTheIndependentWalk) {
    const PlanCase& c = GetParam();
    const PlannedPayoff planned = PlanPayoff(Context(c.folder()), c.entry);
    // An empty refusal means that a plan was made; otherwise the figures below would have nothing
    // to describe, so the test stops here.
    ASSERT_EQ(planned.refusal, "");
    const PayoffPlan& plan = planned.plan;
    // Must stop the test on a mismatch, because the loop indexes the plan's loans by the table's
    // count.
    ASSERT_EQ(plan.loans.size(), c.loans.size());
    // Loans are matched by position, so the record check also proves the payoff order.
    for (std::size_t i = 0; i < c.loans.size(); ++i) {
        const PlanLoanResult& l = plan.loans[i];
        const LoanFigures& want = c.loans[i];
        SCOPED_TRACE("loan " + std::to_string(i));
        EXPECT_EQ(l.entry.record, want.record);
        EXPECT_EQ(Dollars(l.entry.balance), want.balance);
        EXPECT_EQ(Month(l.entry.storedPayoff), want.storedPayoff);
        EXPECT_EQ(Dollars(l.entry.storedInterest), want.storedInterest);
        EXPECT_EQ(Month(l.planPayoff), want.planPayoff);
        EXPECT_EQ(Dollars(l.planInterest), want.planInterest);
    }
    EXPECT_EQ(Month(plan.storedDebtFree), c.storedDebtFree);
    EXPECT_EQ(Month(plan.planDebtFree), c.planDebtFree);
    EXPECT_EQ(Dollars(plan.storedInterest), c.storedInterest);
    EXPECT_EQ(Dollars(plan.planInterest), c.planInterest);
    // One row for each month in which a loan is paid. In TwoLoansAvalanche the card runs from
    // 01-2027 to 07-2028 (19 rows) and the car to 09-2028 (21), together 40. A loan starting later
    // has no rows before its first payment.
    EXPECT_EQ(plan.rows.size(), c.rows);
}

// GoogleTest needs these names to be unique and made of letters, digits or underscores, so a new
// case's name must be too.
INSTANTIATE_TEST_SUITE_P(Folders, PayoffPlanTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PayoffPlanBlock, HeaderLoanLinesAndTotals) {
    const ReportOutput out =
        PayoffPlanReport(Context(TwoLoans()), {"700", "avalanche", "", "01-2027"});
    ASSERT_FALSE(out.refused);
    const std::string sep(55, '=');
    // The expected text opens with "before": the report goes after what the workspace already held
    // and does not replace it.
    EXPECT_REPORT_TEXT(
        CrLfLines({"before",
                   sep,
                   "Payoff Plan Report",
                   "",
                   sep,
                   "",
                   "Report Produced for: Pat Doe",
                   "Report Date: 01-03-2027",
                   "",
                   "Monthly Budget : $700.00",
                   "Order          : Avalanche (highest rate first)",
                   "Start          : 01-2027",
                   "",
                   "Rec  Title                          Rate Balance at Start",
                   "  2  Card                         19.90%        $8,620.61",
                   "  1  Car                           6.00%        $4,227.74",
                   "",
                   "Rec  Payoff Stored  Payoff Plan  Interest Stored    Interest Plan",
                   "  2        09-2030      07-2028        $3,675.35        $1,452.49",
                   "  1        06-2029      09-2028          $335.56          $295.84",
                   "",
                   "                        As stored             Plan",
                   "Debt-free Date:           09-2030          09-2028",
                   "Total Interest:         $4,010.91        $1,748.33",
                   "Total Paid:            $16,859.26       $14,596.68",
                   "Interest Saved:                          $2,262.58",
                   "Months Saved:                                   24",
                   "",
                   sep}),
        out.workspace);
}

// An empty message means that the exact wording is not pinned and only the "Budget: " prefix is
// checked.
struct RefusalCase {
    const char* name;
    std::vector<PlanLoan> (*folder)();
    PayoffPlanEntry entry;
    std::string message;
};

// 10,000 at 12 % a year accrues 100.00 a month, exactly the payment, so the balance would not
// fall. Equality has to be refused too, and the sound car ahead of it shows that the message names
// the right record.
std::vector<PlanLoan> InterestOnly() {
    return {Loan(1, SmallCar()), Loan(2, TestLoan("Interest only")
                                             .Principal(Units(10000))
                                             .Rate(12)
                                             .Term(120)
                                             .Starting(1, 2027)
                                             .Payment(Units(100)))};
}

// A damaged record: a negative rate, which the editor never lets through.
std::vector<PlanLoan> NegativeRate() {
    // TestLoan sets the rate directly, which lets the plan meet a value that did not pass through
    // the editor.
    return {Loan(1, TestLoan("Odd")
                        .Principal(Units(1000))
                        .Rate(-5)
                        .Term(12)
                        .Starting(1, 2027)
                        .Payment(Units(100)))};
}

// Twelve payments from 01-2020 end in 12-2020, six years before the plan. The folder serves two
// refusals: with no records picked nothing is left to plan, while picking record 1 by number names
// that loan.
std::vector<PlanLoan> PaidOff() {
    return {Loan(1, TestLoan("Old car")
                        .Principal(Units(3000))
                        .Rate(5)
                        .Term(12)
                        .Starting(1, 2020)
                        .Payment(Cents(25682)))};
}

// Amounts sit right at the limits: 400.91 is one cent under the payments of 400.92, and 300 covers
// the car's 234.85 but not the 400.92 due once the boat joins, so the plan is refused before its
// first month. "7OO" is spelled with letters O.
const RefusalCase kRefusals[] = {
    {"BudgetShortOfThePayments",
     BoatNow,
     {"400.91", "", "", "01-2027"},
     "The budget of $400.91 is $0.01 short of the loans' monthly payments of $400.92."},
    // The boat joins in July and raises the payments then.
    {"BudgetShortWhenALoanStarts",
     LaterBoat,
     {"300", "", "", "01-2027"},
     "The budget of $300.00 is $100.92 short of the loans' monthly payments of $400.92 in "
     "07-2027."},
    {"PaymentBelowTheInterest",
     InterestOnly,
     {"2000", "", "", "01-2027"},
     "Record 2 (Interest only): the monthly payment of $100.00 does not cover the interest of "
     "$100.00."},
    {"NegativeRate",
     NegativeRate,
     {"500", "", "", "01-2027"},
     "Record 1 (Odd): its annual rate of -5 % is not one a loan can have."},
    {"NoLoanOwes",
     PaidOff,
     {"500", "", "", "01-2027"},
     "No loan owes anything at the start: no plan."},
    {"PickedLoanOwesNothing",
     PaidOff,
     {"500", "", "1", "01-2027"},
     "Record 1 (Old car) owes nothing at the start: leave it out of the plan."},
    {"PickedRecordMissing",
     TwoLoans,
     {"500", "", "1,3", "01-2027"},
     "Record 3 is not in the folder."},
    {"OwnOrderOutsideThePlan",
     TwoLoans,
     {"700", "2,1,5", "", "01-2027"},
     "Order names record 5, which is not in the plan."},
    {"OwnOrderTwice", TwoLoans, {"700", "2,2", "", "01-2027"}, "Order names record 2 twice."},
    {"BudgetNotANumber", TwoLoans, {"7OO", "", "", "01-2027"}, ""},
    {"BudgetZero",
     TwoLoans,
     {"0", "", "", "01-2027"},
     "Budget must be an amount above 0 that a loan can hold."},
    {"BudgetBlank",
     TwoLoans,
     {" ", "", "", "01-2027"},
     "Budget: type the amount paid every month."},
    {"OrderUnknown",
     TwoLoans,
     {"700", "largest", "", "01-2027"},
     "Order must be avalanche, snowball, listed or record numbers, not 'largest'."},
    {"StartMonth13",
     TwoLoans,
     {"700", "", "", "13-2027"},
     "Start must be a month as MM-YYYY, not '13-2027'."},
    {"StartWithoutYear",
     TwoLoans,
     {"700", "", "", "01-27"},
     "Start must be a month as MM-YYYY, not '01-27'."},
    {"RecordsNotNumbers",
     TwoLoans,
     {"700", "", "1;2", "01-2027"},
     "Records must be record numbers separated by commas, not '1;2'."},
};

class PayoffPlanRefusal : public ::testing::TestWithParam<RefusalCase> {};

// The three outputs must agree: an entry that the report refuses gives neither a CSV nor a chart.
TEST_P(PayoffPlanRefusal, NamesTheFiguresAndLeavesTheWorkspace) {
    const RefusalCase& c = GetParam();
    const ReportOutput out = PayoffPlanReport(Context(c.folder()), c.entry);
    EXPECT_TRUE(out.refused);
    EXPECT_EQ(out.workspace, "before\r\n");
    // Stops the test unless there is exactly one message, since front() on an empty list is
    // undefined.
    ASSERT_EQ(out.messages.size(), 1u);
    if (c.message.empty()) {
        // rfind with position 0 can match only at the very beginning, so 0 means that the text
        // starts with the prefix.
        EXPECT_EQ(out.messages.front().text.rfind("Budget: ", 0), 0u) << out.messages.front().text;
    } else {
        EXPECT_EQ(out.messages.front().text, c.message);
    }
    // Only the presence of a refusal is checked here; the wording is pinned on the report above.
    EXPECT_NE(PayoffPlanCsv(Context(c.folder()), c.entry).refusal, "");
    EXPECT_NE(PayoffPlanChart(Context(c.folder()), c.entry).refusal, "");
}

INSTANTIATE_TEST_SUITE_P(Entries, PayoffPlanRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PayoffPlanCsv, RowsInRfc4180WithTheirFigures) {
    PayoffPlanContext ctx = Context(StoreCardAndCar());
    // A title with a comma and quotes forces both RFC 4180 rules: the field is enclosed in quotes,
    // and each quote inside it is doubled.
    ctx.loans[0].loan.Title.Assign("Store card, \"gold\"");
    // The comparison below stops at the first "2027-02" and so covers the header and January
    // alone. The car's extra there is 600 - 17.77 - 234.85 - 184.23 = 163.15, and 398.00 paid less
    // 50.00 interest lowers its balance to 9,652.00.
    const PlanText csv = PayoffPlanCsv(ctx, {"600", "", "", "01-2027"});
    ASSERT_EQ(csv.refusal, "");
    // The store card's 200 at 1 % a month: 2.00 interest, 17.77 due, the rest of its 202.00 as
    // extra; the car gets the 600 less both due payments and that extra.
    EXPECT_EQ(csv.text.substr(0, csv.text.find("2027-02")),
              CrLfLines({"date,record,title,payment,extra,principal,interest,balance",
                         "2027-01,1,\"Store card, \"\"gold\"\"\",17.77,184.23,200.00,2.00,0.00",
                         "2027-01,2,Car,234.85,163.15,348.00,50.00,9652.00"}));
}

// The blank order is avalanche, so 05-2034 is the debt-free month of ThreeLoansAvalanche. The
// drawing and its description both have to carry it.
TEST(PayoffPlanChart, OneLinePerLoanAndTheDebtFreeMonth) {
    const PlanText chart = PayoffPlanChart(Context(ThreeLoans()), {"3500", "", "", "01-2027"});
    ASSERT_EQ(chart.refusal, "");
    EXPECT_EQ(chart.text.rfind("<?xml", 0), 0u);
    for (const char* id : {"id=\"loan-1\"", "id=\"loan-2\"", "id=\"loan-3\"", "Debt-free 05-2034"})
        EXPECT_NE(chart.text.find(id), std::string::npos) << id;
    EXPECT_NE(chart.description.find("debt-free 05-2034"), std::string::npos) << chart.description;
}

// --- Properties over generated folders ------------------------------------------------------

struct Generated {
    std::vector<PlanLoan> loans;
    Money budget;
    bool later = false;  // a loan starts after the plan does
};

// 2 to 12 loans at 0 to 25 %, some begun years ago (some of them paid off), some starting
// later, some with a recurring prepayment; the budget 0 to 60 % above their payments.
Generated Generate(std::mt19937& rng) {
    Generated g;
    // Both ends are included. Every draw advances the one shared generator, so adding, removing or
    // reordering a call changes this folder and those after it.
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    const int count = pick(2, 12);
    Money payments;
    for (int i = 1; i <= count; ++i) {
        const int startsIn = pick(-240, 6);  // months from January 2027
        // Plan months are consecutive numbers, so adding an offset crosses years by itself: -240
        // gives 01-2007 and 6 gives 07-2027.
        const int month = PlanMonth(2027, 1) + startsIn;
        LoanRecord loan = TestLoan("Loan " + std::to_string(i))
                              .Principal(Cents(pick(50000, 40000000)))
                              .Rate(static_cast<float>(pick(0, 2500)) / 100)
                              .Term(pick(6, 360))
                              .Starting(PlanMonthOf(month), PlanYearOf(month));
        // The payment depends on the principal, rate and term, so it is computed once they are
        // set, and before it is added to the total for the budget.
        loan.MonthlyPayment = ComputePayment(loan);
        // About one loan in five prepays. The last payment number is drawn apart from the term and
        // may lie beyond it.
        if (pick(0, 4) == 0) {
            loan.FixedPrepayment = Units(pick(1, 300));
            loan.FixedPrepayFrom = 1;
            loan.FixedPrepayTo = static_cast<std::int16_t>(pick(1, 360));
        }
        // Offset 0 is the plan's own first month and does not count as later.
        g.later = g.later || startsIn > 0;
        // Counts paid-off and later loans as well, so the budget covers the payments of any month,
        // however many loans are active in it.
        payments += loan.MonthlyPayment;
        PlanLoan l = Loan(i, loan);
        g.loans.push_back(l);
    }
    // About a quarter of the folders get no extra money at all, the tightest budget that is still
    // accepted.
    const int percent = pick(0, 3) == 0 ? 0 : pick(1, 60);
    // A cent is 100 ticks, so dividing first gives whole cents, and multiplying by 100 plus the
    // percentage returns to ticks. For 7,793.98 and 3 %: 779398 * 103 = 80277994 ticks, or
    // 8,027.7994, rounded to 8,027.80.
    g.budget = Money::FromTicks(payments.ticks / 100 * (100 + percent)).RoundedToCents();
    return g;
}

// "1234.50" (or "-0.25") as Money.
Money Parse(const std::string& text) {
    // The sign is taken off first because "-0" parses as 0, and "-0.25" would otherwise come out
    // positive.
    const bool negative = !text.empty() && text.front() == '-';
    const std::string digits = text.substr(negative ? 1 : 0);
    const std::size_t point = digits.find('.');
    // Expects exactly two decimals: "1234.50" gives 123450 cents, while "1.5" would be read as
    // 1.05.
    const std::int64_t cents =
        std::stoll(digits.substr(0, point)) * 100 + std::stoll(digits.substr(point + 1));
    return Money::FromTicks((negative ? -cents : cents) * 100);
}

// The CSV's rows add up, no balance falls below 0, and every month pays the budget unless
// every loan paying in it is paid off in it (the last month, or a month before a loan starts).
void CheckRows(const PayoffPlan& plan, const std::string& csv, Money budget) {
    // Keyed by the record number as text, the way the CSV's second field gives it, and carried
    // from row to row as the balance before the next payment.
    std::map<std::string, Money> owed;
    for (const PlanLoanResult& l : plan.loans)
        owed[std::to_string(l.entry.record)] = l.entry.balance;
    std::map<std::string, std::pair<Money, bool>> months;  // paid, whether some loan still owes
    Money paid;
    // Skips the header line.
    std::size_t at = csv.find("\r\n") + 2;
    while (at < csv.size()) {
        const std::size_t end = csv.find("\r\n", at);
        std::vector<std::string> f;
        std::size_t from = at;
        // Splits at every comma without regard to quotes, which works because generated titles are
        // just "Loan" and a number. After the last comma find returns a later row's comma or npos,
        // both past the line's end, and the loop stops.
        for (std::size_t comma; (comma = csv.find(',', from)) < end; from = comma + 1)
            f.push_back(csv.substr(from, comma - from));
        f.push_back(csv.substr(from, end - from));
        at = end + 2;
        ASSERT_EQ(f.size(), 8u);
        const Money payment = Parse(f[3]), extra = Parse(f[4]), principal = Parse(f[5]),
                    interest = Parse(f[6]), balance = Parse(f[7]);
        // Each row must continue the loan's previous one. For the store card above: 200.00 + 2.00
        // - 17.77 - 184.23 = 0.00. A failing ASSERT leaves only this function, so the caller has
        // to look for failures itself.
        ASSERT_EQ(owed[f[1]] + interest - payment - extra, balance) << f[0] << " " << f[1];
        ASSERT_EQ(principal, payment + extra - interest);
        ASSERT_GE(balance, Money{});
        ASSERT_GE(extra, Money{});
        owed[f[1]] = balance;
        auto& month = months[f[0]];
        month.first += payment + extra;
        // One row that leaves a balance is enough to mark the month as one that must use up the
        // budget.
        month.second = month.second || balance > Money{};
        paid += payment + extra;
    }
    for (const auto& [month, sums] : months) {
        // While a paying loan still owes something, unspent money would be a fault in the plan.
        // When each of them is cleared, less than the budget may be needed, and only the upper
        // limit holds.
        if (sums.second) {
            EXPECT_EQ(sums.first, budget) << month;
        }
        EXPECT_LE(sums.first, budget) << month;
    }
    // Also catches a loan that has no rows at all, since its starting balance would still stand
    // here.
    for (const auto& [record, balance] : owed) EXPECT_EQ(balance, Money{}) << record;
    // Everything paid is the balances at the start and the interest: Total Paid.
    EXPECT_EQ(paid, plan.startBalances + plan.planInterest);
}

TEST(PayoffPlanProperties, TwoThousandGeneratedFolders) {
    // A fixed seed repeats the same folders on each run with a given standard library, so the
    // folder number in a failure is enough to find it again.
    std::mt19937 rng(20270103);
    int planned = 0, later = 0, allFromStart = 0;
    for (int n = 0; n < 2000; ++n) {
        const Generated g = Generate(rng);
        PayoffPlanContext ctx = Context(g.loans);
        // The entry takes the budget as typed text. It was rounded to cents, so two decimals lose
        // nothing and CheckRows can compare with the same amount.
        const std::string budget = FormatMask(g.budget, "0.00");
        std::map<std::string, Money> interest;
        for (const char* order : {"avalanche", "snowball", "listed"}) {
            const PayoffPlanEntry entry{budget, order, "", "01-2027"};
            const PlannedPayoff p = PlanPayoff(ctx, entry);
            // Whether anything is owed does not depend on the order, so a refusal ends the loop at
            // its first pass and leaves the interest map empty, which skips the folder below.
            if (!p.refusal.empty()) {
                // Only a folder whose loans were all paid off before the start has no plan.
                ASSERT_EQ(p.refusal, "No loan owes anything at the start: no plan.") << n;
                break;
            }
            SCOPED_TRACE("folder " + std::to_string(n) + " " + order);
            CheckRows(p.plan, PayoffPlanCsvText(p.plan), g.budget);
            // Ends at the first bad folder, so that one fault is not reported again for hundreds
            // of others.
            if (::testing::Test::HasFailure()) return;
            interest[order] = p.plan.planInterest;
        }
        if (interest.empty()) continue;
        ++planned;
        later += g.later ? 1 : 0;
        // With every loan paying from the start avalanche costs least; a loan that starts
        // later can keep it from the highest rate (LaterHighRate above).
        if (g.later) continue;
        ++allFromStart;
        // The dollar of slack keeps differences of a few cents between two orders from failing the
        // comparison.
        EXPECT_LE(interest["avalanche"], interest["snowball"] + Units(1)) << n;
        EXPECT_LE(interest["avalanche"], interest["listed"] + Units(1)) << n;
    }
    // The generator gives plans, and loans starting later among them.
    EXPECT_GT(planned, 1500);
    // Skipped folders check nothing, so these minimums keep a changed generator from letting the
    // test pass on hardly any plans.
    EXPECT_GT(later, 200);
    EXPECT_GT(allFromStart, 1000);
}

}  // namespace
}  // namespace ferrow
