// CSV export: the schedule of a small loan row by row as worked by hand (the same figures as its
// yearly schedule), the loans file with quoting, padding and numbers, and the field rule itself.
#include "reports/csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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
                           // The last payment takes what is owed: 766.76 and its interest.
                           "12,1997-02,0.00,773.15,766.76,6.39,0.00",
                       }),
                       ScheduleCsv(Boat(), table));
}

TEST(ScheduleCsv, EndsWithThePaymentThatPaysTheLoanOff) {
    // 250.50 a month with payments 1 to 12 on top of 5000 prepaid with payment 2: payment 5's
    // principal part covers the 678.40 owed, so it pays exactly that, without its prepayment,
    // and is the last row (tests/tools/loan_walks.py).
    LoanRecord loan = Boat();
    loan.FixedPrepayment = Money::FromDouble(250.5);
    loan.FixedPrepayFrom = 1;
    loan.FixedPrepayTo = 12;
    PrepaymentTable table;
    table.Set(2, 5000);
    EXPECT_REPORT_TEXT(CrLfLines({
                           "payment,date,prepayment,payment_amount,principal,interest,balance",
                           "1,1996-03,250.50,879.16,795.83,83.33,8953.67",
                           "2,1996-04,5250.50,879.16,804.55,74.61,2898.62",
                           "3,1996-05,250.50,879.16,855.00,24.16,1793.12",
                           "4,1996-06,250.50,879.16,864.22,14.94,678.40",
                           "5,1996-07,0.00,684.05,678.40,5.65,0.00",
                       }),
                       ScheduleCsv(loan, table));
    // A prepayment beyond what is owed is cut to it: 8401.71 less the principal part 809.15.
    PrepaymentTable big;
    big.Set(3, 9000);
    const std::string csv = ScheduleCsv(Boat(), big);
    EXPECT_NE(csv.find("\r\n3,1996-05,7592.56,879.16,809.15,70.01,0.00\r\n"), std::string::npos);
    EXPECT_EQ(csv.find("\r\n4,"), std::string::npos);
}

// Whatever the loan, every row's balance is the one before less its principal and prepayment,
// and its payment is its principal and interest: checked on the file's own figures in cents.
TEST(ScheduleCsv, EveryRowAddsUp) {
    struct Case {
        const char* name;
        LoanRecord loan;
        std::vector<std::pair<int, int>> prepaid;
    } cases[] = {
        {"boat", Boat(), {{5, 100}}},
        {"boat overpaid at the term", Boat(), {{11, 700}}},
        {"home", testing::FiguresLoan({"Home", "", 7, 1990}, 100000, 7, 360, 665.30), {}},
        {"home prepaid",
         testing::FiguresLoan({"Home", "", 7, 1990}, 100000, 7, 360, 665.30),
         {{1, 20000}, {100, 30000}, {200, 40000}}},
        {"zero rate", testing::FiguresLoan({"Free", "", 1, 2000}, 1000, 0, 12, 83.33), {}},
        {"underpaying payment", testing::FiguresLoan({"Short", "", 1, 2000}, 1000, 5, 12, 50), {}},
    };
    auto cents = [](const std::string& field) {
        const auto dot = field.find('.');
        const bool negative = field[0] == '-';
        std::int64_t whole = std::stoll(field.substr(negative ? 1 : 0, dot - (negative ? 1 : 0)));
        std::int64_t c = whole * 100 + std::stoll(field.substr(dot + 1));
        return negative ? -c : c;
    };
    for (const Case& c : cases) {
        PrepaymentTable table;
        for (auto [n, amount] : c.prepaid) table.Set(n, amount);
        const std::string csv = ScheduleCsv(c.loan, table);
        const auto lines = testing::SplitKeepingEnds(csv);
        ASSERT_GT(lines.size(), 1u) << c.name;
        std::int64_t owed = c.loan.Principal.ticks / 100;
        for (std::size_t k = 1; k < lines.size(); ++k) {
            std::vector<std::string> f;
            const std::string line(lines[k].substr(0, lines[k].size() - 2));
            for (std::size_t at = 0;;) {
                const auto comma = line.find(',', at);
                f.push_back(line.substr(at, comma - at));
                if (comma == std::string::npos) break;
                at = comma + 1;
            }
            ASSERT_EQ(f.size(), 7u) << c.name << ": " << line;
            const std::int64_t pre = cents(f[2]), pay = cents(f[3]), principal = cents(f[4]),
                               interest = cents(f[5]), balance = cents(f[6]);
            EXPECT_EQ(owed - principal - pre, balance) << c.name << ": " << line;
            EXPECT_EQ(principal + interest, pay) << c.name << ": " << line;
            EXPECT_GE(balance, 0) << c.name << ": " << line;
            EXPECT_EQ(balance == 0, k + 1 == lines.size()) << c.name << ": " << line;
            owed = balance;
        }
    }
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

// A line feed alone, with no CR before it, still ends a row for a reader, so the field that
// holds one is quoted wherever the line feed falls in the stored text.
TEST(LoansCsv, BareLineFeedIsQuoted) {
    struct LineFeedCase {
        const char* title;
        const char* field;
    };
    const LineFeedCase cases[] = {
        {"Up\nriver", "\"Up\nriver\""},
        {"Seventeen letters\nx", "\"Seventeen letters\nx\""},
        {"Twenty-four characters..\n", "\"Twenty-four characters..\n\""},
        {"\n", "\"\n\""},
    };
    for (const LineFeedCase& c : cases) {
        LoanRecord loan = Boat();
        loan.Title.Assign(c.title);
        loan.Comments.Assign(c.title);
        const std::string csv = LoansCsv({loan});
        const std::string row = csv.substr(csv.find("\r\n") + 2);
        EXPECT_EQ(row, std::string("1,") + c.field + "," + c.field +
                           ",10000.00,10.00,12,3,1996,879.16,Det3.Dat,0.00,0,0\r\n")
            << c.title;
    }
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
    {"BareLineFeed", "a\nb", "\"a\nb\""},
    {"BareCarriageReturn", "a\rb", "\"a\rb\""},
    {"LineFeedAtTheEnd", "ab\n", "\"ab\n\""},
    {"FormulaEquals", "=SUM(A1)", "'=SUM(A1)"},
    {"FormulaPlus", "+1", "'+1"},
    {"FormulaMinus", "-1", "'-1"},
    {"FormulaAt", "@x", "'@x"},
    {"FormulaWithComma", "=A1,B1", "\"'=A1,B1\""},
    {"EqualsInside", "a=b", "a=b"},
};
INSTANTIATE_TEST_SUITE_P(Csv, CsvTextTest, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The loans' rows written block by block --------------------------------------------------

// Records as the data file stores them: "Loan n", 12 payments of 699.21 on 100000 at 7.5 %
// from January 1994, its detail file Det<n>.Dat.
std::vector<char> StoredLoans(int count) {
    std::vector<char> bytes;
    for (int n = 1; n <= count; ++n) {
        const RecordBytes b = EncodeRecord(testing::TestLoan("Loan " + std::to_string(n))
                                               .Principal(testing::Units(100000))
                                               .Rate(7.5f)
                                               .Term(12)
                                               .Starting(1, 1994)
                                               .Payment(Money::FromTicks(6992145))
                                               .DetailFile("Det" + std::to_string(n) + ".Dat"));
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

std::string StoredLoanRow(int n) {
    const std::string k = std::to_string(n);
    return k + ",Loan " + k + ",,100000.00,7.50,12,1,1994,699.21,Det" + k + ".Dat,0.00,0,0\r\n";
}

const char* const kLoansHeader =
    "number,title,comment,principal,annual_rate,term_months,start_month,start_year,payment,"
    "detail_file,recurring_prepayment,recurring_from,recurring_to\r\n";

// Rows numbered across every carry of the row number's digits (9 to 10 ... 9999 to 10000),
// in pieces of at most about 256 KB, and in two blocks as a reader gives them.
TEST(LoansCsvWriter, BlocksOfStoredRecordsGiveOneRowEach) {
    constexpr int kCount = 10001;
    std::vector<char> bytes = StoredLoans(kCount);
    std::vector<std::string> pieces;
    LoansCsvWriter csv([&pieces](std::string_view piece) {
        pieces.emplace_back(piece);
        return true;
    });
    EXPECT_TRUE(csv.Add(RecordBlock(1, 8192, bytes.data())));
    EXPECT_TRUE(csv.Add(RecordBlock(8193, kCount - 8192, bytes.data() + 8192 * kRecordSize)));
    EXPECT_TRUE(csv.Finish());
    std::string expected = kLoansHeader;
    for (int n = 1; n <= kCount; ++n) expected += StoredLoanRow(n);
    std::string text;
    for (const std::string& piece : pieces) {
        EXPECT_LE(piece.size(), 260u * 1024);
        text += piece;
    }
    EXPECT_GE(pieces.size(), 3u) << "written as it goes, not held whole";
    EXPECT_EQ(text, expected);
}

// Numbers that do not follow the row before are written as they are.
TEST(LoansCsvWriter, NumbersThatJumpAreWrittenAsGiven) {
    std::vector<char> bytes = StoredLoans(1);
    std::string text;
    LoansCsvWriter csv([&text](std::string_view piece) {
        text += piece;
        return true;
    });
    for (const std::int64_t n : {99LL, 100LL, 7LL, 8LL, 4294967296LL, 9999999999LL})
        csv.Add(n, bytes.data());
    csv.Finish();
    const std::string row = ",Loan 1,,100000.00,7.50,12,1,1994,699.21,Det1.Dat,0.00,0,0\r\n";
    EXPECT_EQ(text, kLoansHeader + ("99" + row) + ("100" + row) + ("7" + row) + ("8" + row) +
                        ("4294967296" + row) + ("9999999999" + row));
}

TEST(LoansCsvWriter, AFailedWriteStopsTheRows) {
    std::vector<char> bytes = StoredLoans(9000);
    int calls = 0;
    LoansCsvWriter csv([&calls](std::string_view) { return ++calls > 1 ? false : true; });
    EXPECT_TRUE(csv.Add(RecordBlock(1, 4000, bytes.data())));
    EXPECT_FALSE(csv.Add(RecordBlock(4001, 5000, bytes.data() + 4000 * kRecordSize)));
    EXPECT_FALSE(csv.Finish());
    EXPECT_EQ(calls, 2) << "nothing is written after the failure";
}

// The texts looked at a word at a time: bytes below '-' that need no quotes, each special byte
// at every place of a 25-byte field, bytes beyond ASCII and an all-blank text.
// The header and the row of `loan`'s stored bytes, numbered 1, as the writer makes them.
std::string RowOf(const LoanRecord& loan) {
    const RecordBytes stored = EncodeRecord(loan);
    std::string text;
    LoansCsvWriter csv([&text](std::string_view piece) {
        text += piece;
        return true;
    });
    csv.Add(1, stored.data());
    csv.Finish();
    return text;
}

// Each text field of a row at every length, and with a comma or a byte beyond ASCII at every
// place: the trailing blanks go, a comma brings the quotes, anything else is copied.
TEST(LoansCsvWriter, EveryTextFieldAtEveryLengthAndPlace) {
    struct Field {
        std::size_t width;
        std::size_t column;  // among the row's fields, from 0
        void (*set)(LoanRecord&, const std::string&);
    };
    const Field fields[] = {
        {25, 1, [](LoanRecord& l, const std::string& t) { l.Title.Assign(t); }},
        {25, 2, [](LoanRecord& l, const std::string& t) { l.Comments.Assign(t); }},
        {12, 9, [](LoanRecord& l, const std::string& t) { l.PrepayFileName.Assign(t); }},
    };
    const std::vector<std::string> boat = {"1",    "Boat", "",     "10000.00", "10.00",
                                           "12",   "3",    "1996", "879.16",   "Det3.Dat",
                                           "0.00", "0",    "0"};
    for (const Field& f : fields) {
        for (std::size_t length = 0; length <= f.width; ++length) {
            for (const char* last : {"a", ",", "\xC3\xA9"}) {
                if (length == 0 && std::string_view(last) != "a") continue;
                std::string text = length == 0 ? "" : std::string(length - 1, 'x') + last;
                std::string field = text;
                if (std::string_view(last) == ",") field = "\"" + text + "\"";
                LoanRecord loan = Boat();
                f.set(loan, text);
                std::vector<std::string> row = boat;
                row[f.column] = field;
                std::string expected = std::string(kLoansHeader);
                for (std::size_t c = 0; c < row.size(); ++c) expected += (c ? "," : "") + row[c];
                expected += "\r\n";
                EXPECT_EQ(RowOf(loan), expected) << f.column << " " << length << " " << last;
            }
        }
    }
}

TEST(LoansCsvWriter, TextsNeedQuotesExactlyWhereTheirBytesSayTo) {
    struct TextCase {
        std::string title;
        std::string field;
    };
    std::vector<TextCase> cases = {
        {"Loan (2)! #5 & 50% *x*", "Loan (2)! #5 & 50% *x*"},
        {"Tom's $5", "Tom's $5"},
        {"  two leading blanks", "  two leading blanks"},
        {"", ""},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {"x\x7F", "x\x7F"},
        {"\x01\x1F", "\x01\x1F"},
    };
    for (std::size_t at = 0; at < 25; ++at) {
        for (const char special : {',', '"'}) {
            std::string title(at, 'a');
            title += special;
            title += std::string(24 - at, 'b');
            std::string inner = title;
            if (special == '"') inner.insert(at, 1, '"');
            cases.push_back({title, "\"" + inner + "\""});
        }
    }
    for (const TextCase& c : cases) {
        LoanRecord loan = Boat();
        loan.Title.Assign(c.title);
        EXPECT_EQ(RowOf(loan), kLoansHeader + std::string("1,") + c.field +
                                   ",,10000.00,10.00,12,3,1996,879.16,Det3.Dat,0.00,0,0\r\n")
            << c.title;
    }
}

// Units at every length of their digits, and beyond 32 bits.
TEST(LoansCsvWriter, AmountsOfEveryLength) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {90000, "9.00"},
        {100000, "10.00"},
        {999900, "99.99"},
        {1000000, "100.00"},
        {9999999, "1000.00"},
        {99990000, "9999.00"},
        {100000000, "10000.00"},
        {1234567890000, "123456789.00"},
        {42949672950000, "4294967295.00"},
        {42949672960000, "4294967296.00"},
        {-42949672960049, "-4294967296.00"},
        {-1000000, "-100.00"},
    };
    for (const auto& [ticks, amount] : cases) {
        LoanRecord loan = Boat();
        loan.MonthlyPayment = Money::FromTicks(ticks);
        const std::string csv = LoansCsv({loan});
        EXPECT_EQ(
            csv.substr(csv.find("\r\n") + 2),
            std::string("1,Boat,,10000.00,10.00,12,3,1996,") + amount + ",Det3.Dat,0.00,0,0\r\n")
            << ticks;
    }
}

// The schedule in pieces: together the whole text, each piece about 256 KB at most.
TEST(ScheduleCsv, WrittenInPiecesThatMakeTheWholeText) {
    LoanRecord loan = Boat();
    loan.TermMonths = 32767;
    loan.AnnualRate = 0;
    loan.MonthlyPayment = Money::FromTicks(100);  // a cent a month: every month has its row
    std::vector<std::string> pieces;
    EXPECT_TRUE(WriteScheduleCsv(loan, PrepaymentTable{}, [&pieces](std::string_view piece) {
        pieces.emplace_back(piece);
        return true;
    }));
    std::string whole;
    for (const std::string& piece : pieces) {
        EXPECT_LE(piece.size(), 260u * 1024);
        whole += piece;
    }
    EXPECT_GE(pieces.size(), 2u);
    EXPECT_EQ(whole, ScheduleCsv(loan, PrepaymentTable{}));
    EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), 32768);
    int calls = 0;
    EXPECT_FALSE(WriteScheduleCsv(loan, PrepaymentTable{}, [&calls](std::string_view) {
        ++calls;
        return false;
    }));
    EXPECT_EQ(calls, 1) << "nothing is written after the failure";
}

}  // namespace
}  // namespace ferrow
