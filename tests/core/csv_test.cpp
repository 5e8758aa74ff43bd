// CSV export: the schedule of a small loan row by row as worked by hand (the same figures as its
// yearly schedule), the loans file with quoting, padding and numbers, and the field rule itself.
#include "reports/csv.h"

#include <gtest/gtest.h>

#include <string>

#include "report_check.h"
#include "report_fixtures.h"

namespace ferrow {
namespace {

using testing::CrLfLines;

// 10000 at 10 % over 12 months from March 1996 paying 879.16, 100 prepaid with payment 5;
// interest to the cent on each balance, the last balance 0.
LoanRecord Boat() {
    LoanRecord loan = testing::FiguresLoan({"Boat", "", 3, 1996}, 10000, 10, 12, 879.16);
    loan.PrepayFileName.Assign("Det3.Dat");
    return loan;
}

TEST(ScheduleCsv, EveryPaymentWithItsFigures) {
    PrepaymentTable table;
    table.Set(5, 100);
    EXPECT_REPORT_TEXT(CrLfLines({
                           "payment,date,prepayment,payment_amount,principal,interest,balance",
                           "1,1996-03,0.00,879.16,795.83,83.33,9204.17",
                           "2,1996-04,0.00,879.16,802.46,76.70,8401.71",
                           "3,1996-05,0.00,879.16,809.15,70.01,7592.56",
                           "4,1996-06,0.00,879.16,815.89,63.27,6776.67",
                           "5,1996-07,100.00,879.16,822.69,56.47,5853.98",
                           "6,1996-08,0.00,879.16,830.38,48.78,5023.60",
                           "7,1996-09,0.00,879.16,837.30,41.86,4186.30",
                           "8,1996-10,0.00,879.16,844.27,34.89,3342.03",
                           "9,1996-11,0.00,879.16,851.31,27.85,2490.72",
                           "10,1996-12,0.00,879.16,858.40,20.76,1632.32",
                           "11,1997-01,0.00,879.16,865.56,13.60,766.76",
                           "12,1997-02,0.00,879.16,872.77,6.39,0.00",
                       }),
                       ScheduleCsv(Boat(), table));
}

TEST(ScheduleCsv, RecurringPrepaymentsAndNegativeBalances) {
    // 250.50 a month with payments 1 to 12 on top of 5000 prepaid with payment 2 overpays the
    // loan: balances below zero are written with their sign.
    LoanRecord loan = Boat();
    loan.FixedPrepayment = Money::FromDouble(250.5);
    loan.FixedPrepayFrom = 1;
    loan.FixedPrepayTo = 12;
    PrepaymentTable table;
    table.Set(2, 5000);
    const std::string csv = ScheduleCsv(loan, table);
    // 10000 - 795.83 - 250.50 = 8953.67; interest 74.61 on it, principal 804.55,
    // 8953.67 - 804.55 - 5250.50 = 2898.62.
    EXPECT_NE(csv.find("\r\n1,1996-03,250.50,879.16,795.83,83.33,8953.67\r\n"), std::string::npos);
    EXPECT_NE(csv.find("\r\n2,1996-04,5250.50,879.16,804.55,74.61,2898.62\r\n"), std::string::npos);
    EXPECT_NE(csv.find(",-"), std::string::npos) << "no negative balance:\n" << csv;
    EXPECT_EQ(csv.substr(csv.size() - 7), ",0.00\r\n");
}

TEST(ScheduleCsv, NoTermOnlyTheHeader) {
    LoanRecord loan = Boat();
    loan.TermMonths = 0;
    EXPECT_EQ(ScheduleCsv(loan, PrepaymentTable{}),
              "payment,date,prepayment,payment_amount,principal,interest,balance\r\n");
}

TEST(LoansCsv, OneRowPerRecord) {
    LoanRecord home = testing::LakeHouse();
    home.Title.Assign("Home, \"sweet\" home");
    home.Comments.Assign("Caf\xC3\xA9 upstairs");
    home.FixedPrepayment = Money::FromUnits(100);
    home.FixedPrepayFrom = 13;
    home.FixedPrepayTo = 120;
    LoanRecord odd = Boat();
    odd.AnnualRate = 8.375f;
    odd.Principal = Money::FromDouble(1234.5678);
    odd.Comments.Assign("=1+2");
    EXPECT_REPORT_TEXT(
        CrLfLines({
            "number,title,comment,principal,annual_rate,term_months,start_month,start_year,"
            "payment,detail_file,recurring_prepayment,recurring_from,recurring_to",
            "1,\"Home, \"\"sweet\"\" home\",Caf\xC3\xA9 upstairs,100000.00,7.50,360,7,1994,699.21,"
            "Det1.Dat,100.00,13,120",
            "2,Boat,'=1+2,1234.57,8.375,12,3,1996,879.16,Det3.Dat,0.00,0,0",
        }),
        LoansCsv({home, odd}));
    EXPECT_EQ(LoansCsv({}),
              "number,title,comment,principal,annual_rate,term_months,start_month,start_year,"
              "payment,detail_file,recurring_prepayment,recurring_from,recurring_to\r\n");
}

// Amounts to the nearest cent with halves away from zero, a minus only before an amount that
// is not zero, the extremes of the stored range included; and each row with its own rate when
// the rates of neighbouring rows differ.
TEST(LoansCsv, AmountsRoundToTheCentAndEachRowHasItsRate) {
    struct AmountCase {
        std::int64_t ticks;
        const char* text;
    };
    const AmountCase cases[] = {
        {0, "0.00"},
        {49, "0.00"},
        {50, "0.01"},
        {-49, "0.00"},
        {-50, "-0.01"},
        {-2500, "-0.25"},
        {12345000, "1234.50"},
        {9999949, "999.99"},
        {9999950, "1000.00"},
        {INT64_MAX, "922337203685477.58"},
        {INT64_MIN, "-922337203685477.58"},
    };
    for (const AmountCase& c : cases) {
        LoanRecord loan = Boat();
        loan.Principal = Money::FromTicks(c.ticks);
        const std::string csv = LoansCsv({loan});
        const std::string row = csv.substr(csv.find("\r\n") + 2);
        EXPECT_EQ(
            row, std::string("1,Boat,,") + c.text + ",10.00,12,3,1996,879.16,Det3.Dat,0.00,0,0\r\n")
            << c.ticks;
    }
    LoanRecord a = Boat(), b = Boat(), c = Boat(), d = Boat();
    b.AnnualRate = 8.375f;
    b.Title.Assign("\tTab");
    c.Comments.Assign("-1");
    // What needs quotes far into a full-width text, and a character beyond ASCII there.
    d.Title.Assign("Twenty-four characters,x");
    d.Comments.Assign("Twenty-two characters\"");
    d.PrepayFileName.Assign("Det\xC3\xA9.Dat");
    const std::string csv = LoansCsv({a, b, c, a, d});
    EXPECT_REPORT_TEXT(
        CrLfLines({
            "number,title,comment,principal,annual_rate,term_months,start_month,start_year,"
            "payment,detail_file,recurring_prepayment,recurring_from,recurring_to",
            "1,Boat,,10000.00,10.00,12,3,1996,879.16,Det3.Dat,0.00,0,0",
            "2,'\tTab,,10000.00,8.375,12,3,1996,879.16,Det3.Dat,0.00,0,0",
            "3,Boat,'-1,10000.00,10.00,12,3,1996,879.16,Det3.Dat,0.00,0,0",
            "4,Boat,,10000.00,10.00,12,3,1996,879.16,Det3.Dat,0.00,0,0",
            "5,\"Twenty-four characters,x\",\"Twenty-two characters\"\"\",10000.00,10.00,12,3,"
            "1996,879.16,Det\xC3\xA9.Dat,0.00,0,0",
        }),
        csv);
}

struct FieldCase {
    const char* name;
    const char* text;
    const char* field;
};

class CsvTextTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CsvTextTest, QuotesOnlyWhatNeedsIt) {
    EXPECT_EQ(CsvText(GetParam().text), GetParam().field);
}

const FieldCase kFieldCases[] = {
    {"Plain", "Lake House", "Lake House"},
    {"Empty", "", ""},
    {"Comma", "a,b", "\"a,b\""},
    {"Quote", "say \"hi\"", "\"say \"\"hi\"\"\""},
    {"LineBreak", "a\r\nb", "\"a\r\nb\""},
    {"FormulaEquals", "=SUM(A1)", "'=SUM(A1)"},
    {"FormulaPlus", "+1", "'+1"},
    {"FormulaMinus", "-1", "'-1"},
    {"FormulaAt", "@x", "'@x"},
    {"FormulaWithComma", "=A1,B1", "\"'=A1,B1\""},
    {"EqualsInside", "a=b", "a=b"},
};
INSTANTIATE_TEST_SUITE_P(Csv, CsvTextTest, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ferrow
