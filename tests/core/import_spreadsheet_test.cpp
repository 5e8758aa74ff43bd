// What spreadsheets write reads as the loans it holds: UTF-8 with or without a byte order mark
// or Windows-1252, comma or semicolon files (decimal commas and grouped thousands in the latter),
// any line end, a trailing empty column and empty rows, headers in any letter case. Files that
// are no text get one line; texts that are no whole numbers are refused in every column; loans
// whose figures leave the amounts the program holds are refused; and every row the export
// writes, the blank record's included, reads back as the record it came from.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editing/importloans.h"
#include "engine/amortize.h"
#include "reports/csv.h"
#include "shared/test_loan.h"

namespace ferrow {
namespace {

using testing::Cents;
using testing::Units;

// Each case holds one way of writing the same small table and runs through ReadLoanImport from
// memory, with no file on disk. The separator comes from the text itself: "1.234,56" is 1234.56 in
// a semicolon file, while a comma file reads "1000,5" as two cells.
TEST(ImportSpreadsheet, ReadsWhatSpreadsheetsWrite) {
    const struct {
        const char* name;
        // Literals such as "1\xC2\xA0" "000" are split on purpose: a hex escape takes in every hex
        // digit that follows, so "\xA0000" in one piece would be a single out-of-range escape
        // instead of a no-break space and three zeros.
        std::string csv;
        Money principal;   // of the first loan
        // Compared for exact equality, which works because the rates used here (5, 7.5, 4.25,
        // 8.375, 3) have exact binary fractions. A new case with a rate like 7.1 needs the f
        // suffix, or the float will not match a double literal's value in other comparisons.
        float rate;        // of the first loan
        // Empty rows do not count, whether blank or made of separators only: the
        // trailing_empty_column case has six lines below its header and yields 2 loans.
        std::size_t rows;  // loans read
        // A byte order mark does not settle the encoding: bom_then_windows1252 starts with one,
        // yet its lone \xE9 is no valid UTF-8, so the whole file is expected to be read as
        // Windows-1252.
        bool windows1252;
        // Shows the conversion as well as the flag: the Windows-1252 bytes E9 and 80 must come out
        // as C3 A9 and E2 82 AC, the UTF-8 forms of é and €.
        const char* title;  // of the first loan, UTF-8
    } cases[] = {
        {"bom_crlf",
         "\xEF\xBB\xBFtitle,principal,annual_rate,term_months,start_month,start_year\r\n"
         "A,1000,5,12,1,2020\r\nB,2000,5,12,1,2020\r\n",
         Units(1000), 5.0f, 2, false, "A"},
        {"lf_no_last_line_end",
         "title,principal,annual_rate,term_months,start_month,start_year\nA,1000,5,12,1,2020",
         Units(1000), 5.0f, 1, false, "A"},
        {"cr_only",
         "title,principal,annual_rate,term_months,start_month,start_year\rA,1000,5,12,1,2020\rB,3,"
         "1,1,1,2020\r",
         Units(1000), 5.0f, 2, false, "A"},
        {"header_case_and_blanks",
         " Title ,PRINCIPAL,Annual_Rate , term_months,Start_Month,START_YEAR\r\n"
         "A,1000,5,12,1,2020\r\n",
         Units(1000), 5.0f, 1, false, "A"},
        {"trailing_empty_column_and_empty_rows",
         "title,principal,annual_rate,term_months,start_month,start_year,\r\n"
         "A,1000,5,12,1,2020,\r\n,,,,,,\r\n\r\nB,1000,5,12,1,2020,\r\n,,,,,,\r\n,,,,,,\r\n",
         Units(1000), 5.0f, 2, false, "A"},
        {"semicolon_decimal_comma_dot_thousands",
         "title;principal;annual_rate;term_months;start_month;start_year\r\n"
         "A;1.234,56;7,5;360;7;1994\r\n",
         Cents(123456), 7.5f, 1, false, "A"},
        {"semicolon_blank_and_no_break_thousands",
         "title;principal;annual_rate;term_months;start_month;start_year;\r\n"
         "A;1 234 567,50;4,25;12;1;2020;\r\nB;1\xC2\xA0"
         "000;1;12;1;2020;\r\n;;;;;;\r\n",
         Cents(123456750), 4.25f, 2, false, "A"},
        {"semicolon_plain_point",
         "title;principal;annual_rate;term_months;start_month;start_year\r\n"
         "A;\"1000.50\";8.375;12;1;2020\r\n",
         Cents(100050), 8.375f, 1, false, "A"},
        {"windows1252_title",
         "title,principal,annual_rate,term_months,start_month,start_year\r\n"
         "Caf\xE9 \x80,1000,5,12,1,2020\r\n",
         Units(1000), 5.0f, 1, true, "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"bom_then_windows1252",
         "\xEF\xBB\xBFtitle,principal,annual_rate,term_months,start_month,start_year\r\n"
         "Caf\xE9,1000,5,12,1,2020\r\n",
         Units(1000), 5.0f, 1, true, "Caf\xC3\xA9"},
        {"windows1252_semicolon_no_break_thousands",
         "title;principal;annual_rate;term_months;start_month;start_year\r\n"
         "\xC4rger;2\xA0"
         "500,00;3;12;1;2020\r\n",
         Units(2500), 3.0f, 1, true, "\xC3\x84rger"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoanImport read = ReadLoanImport(c.csv);
        ASSERT_EQ(read.error, "");
        // ASSERT rather than EXPECT because loans[0] is read below, and an empty vector would make
        // that undefined. Every case expects at least one loan, so the index is valid once this
        // holds. A failure here ends the whole test, not just the current case.
        ASSERT_EQ(read.loans.size(), c.rows);
        EXPECT_EQ(read.rows, c.rows);
        EXPECT_EQ(read.windows1252, c.windows1252);
        EXPECT_EQ(read.loans[0].Principal, c.principal);
        EXPECT_EQ(read.loans[0].AnnualRate, c.rate);
        EXPECT_EQ(read.loans[0].Title.Trimmed(), c.title);
    }
}

// Two calls cover both choices in the sentence: singular or plural by the count, and the encoding
// note by the flag.
TEST(ImportSpreadsheet, TheClosingLineSaysWhenTheFileWasReadAsWindows1252) {
    EXPECT_EQ(ImportedText(3, false), "3 loans imported.");
    EXPECT_EQ(ImportedText(1, true),
              "1 loan imported (the file is not UTF-8: it was read as Windows-1252).");
}

TEST(ImportSpreadsheet, RefusalsNameWhatIsWrong) {
    const std::string header = "title,principal,annual_rate,term_months,start_month,start_year";
    const struct {
        const char* name;
        // Binary cases pass an explicit length (8 and 10 bytes) because a plain literal would end
        // at its first zero byte, cutting the workbook signature to five bytes. The nul_bytes case
        // appends its zero as std::string(1, '\0') for the same reason.
        std::string csv;
        // Rows are counted with the header as row 1, so the first loan is row 2. The Huge
        // principal is itself below the largest amount, and only its interest at 5 % takes it
        // over; that is why the message blames "loan" and not the principal column.
        std::string error;  // the whole message, or a part of it (`part`)
        // True where only a fragment is looked for, so the rest of the message may change without
        // breaking the case.
        bool part;
    } cases[] = {
        {"workbook", std::string("PK\x03\x04\x14\x00\x06\x00", 8) + "[Content_Types].xml",
         "The file is not a CSV text file (it looks like a spreadsheet workbook): save it as "
         "CSV first",
         false},
        {"old_workbook", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", 10),
         "The file is not a CSV text file (it looks like a spreadsheet workbook): save it as "
         "CSV first",
         false},
        {"nul_bytes", header + "\r\nA,1000,5,12,1,2020" + std::string(1, '\0') + "\r\n",
         "The file is not a CSV text file (it looks like a spreadsheet workbook): save it as "
         "CSV first",
         false},
        {"semicolon_header_lacking_columns", "title;principal;term_months\r\nA;1;1\r\n",
         "Nothing was imported: the column annual_rate is missing; the column start_month is "
         "missing; the column start_year is missing (the header line was read with semicolons "
         "between its fields).",
         false},
        {"comma_header_lacking_columns", "title,principal\r\nA,1\r\n",
         "(the header line was read with commas between its fields).", true},
        {"recurring_numbers_without_amount",
         header +
             ",recurring_prepayment,recurring_from,recurring_to\r\nA,1000,5,12,1,2020,0,0x,5x\r\n",
         "Nothing was imported: 2 fields are not right.\nRow 2, recurring_from: \"0x\" is not a "
         "number",
         true},
        {"recurring_to_without_amount",
         header +
             ",recurring_prepayment,recurring_from,recurring_to\r\nA,1000,5,12,1,2020,,,5x\r\n",
         "Row 2, recurring_to: \"5x\" is not a number", true},
        {"principal_beyond_what_the_walk_holds",
         header + "\r\nOK,1000,5,12,1,2020\r\nHuge,922337203685477,5,360,1,2020\r\n",
         "Nothing was imported: 1 field is not right.\nRow 3, loan: the interest and balances of "
         "this loan would go beyond the largest amount the program holds "
         "(922,337,203,685,477.58).",
         false},
        {"semicolon_bad_groups",
         "title;principal;annual_rate;term_months;start_month;start_year\r\n"
         "A;1.23,00;5;12;1;2020\r\n",
         "Row 2, principal: \"1.23,00\" is not a number.", true},
        {"extra_cells_beyond_the_header", header + "\r\nA,1000,5,12,1,2020,x\r\n",
         "Row 2, row: has 7 fields, the header 6.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoanImport read = ReadLoanImport(c.csv);
        // One bad row empties the result: the good row "OK" ahead of "Huge" must not come back
        // either.
        EXPECT_TRUE(read.loans.empty());
        if (c.part)
            EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
        else
            EXPECT_EQ(read.error, c.error);
    }
}

TEST(ImportSpreadsheet, AWorkbookIsNamedAndNoneOfItsBytesShown) {
    const std::string bytes = std::string("PK\x03\x04", 4) + "\x9c\xff\xfe,title\r\n";
    // SIZE_MAX sets no practical limit on the loans and is there so that the third argument, the
    // name shown in place of "The file", can be given. Comparing the whole message is what proves
    // that none of the bytes after the signature leak into it.
    const LoanImport read = ReadLoanImport(bytes, SIZE_MAX, "/home/u/loans.xlsx");
    EXPECT_EQ(read.error,
              "/home/u/loans.xlsx is not a CSV text file (it looks like a spreadsheet workbook): "
              "save it as CSV first");
}

// Records as the program's stores leave them: the editor's (whole cents, 1 to 999 months,
// years 1965 to 2099, a recurring prepayment within the term or none), an older version's
// blank Add, and a recurring prepayment of 0 that still holds its payment numbers.
LoanRecord RandomRecord(std::mt19937_64& random) {
    // Both ends are included. All draws share one generator, so adding, removing or reordering a
    // pick changes every record after it.
    auto pick = [&random](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    // Texts that strain the quoting: separators, quotes, leading blanks, a no-break space, and
    // first characters (=, +, -, @) that a spreadsheet may take for a formula. There are 12
    // entries, and the pick(0, 11) calls below must change along with the list.
    static const std::vector<std::string> kTexts = {
        "",         "House",      "Say \"hi\", then",
        "=SUM(A1)", "-5 % promo", "Caf\xC3\xA9 \xE2\x82\xAC",
        "a;b;c",    "  padded",   "+1",
        "@home",    "x,y",        "\xC3\x84rger \xC2\xA0 ok"};
    LoanRecord loan;
    loan.Title.Assign(kTexts[static_cast<std::size_t>(pick(0, 11))]);
    loan.Comments.Assign(kTexts[static_cast<std::size_t>(pick(0, 11))]);
    // One record in 21 on average, so about 140 of the 3000. Half of these also get prepayment
    // numbers without an amount, in any order, which the import has to keep as they are.
    if (pick(0, 20) == 0) {  // the blank record, its texts aside
        if (pick(0, 1) == 0) {
            loan.FixedPrepayFrom = static_cast<std::int16_t>(pick(0, 400));
            loan.FixedPrepayTo = static_cast<std::int16_t>(pick(0, 400));
        }
        return loan;
    }
    loan.Principal = Cents(pick(100, 1'000'000'000));
    // Thousandths from 0 to 29.999. The export must write enough digits for the reader to arrive
    // at the identical float, since records are compared exactly.
    loan.AnnualRate = static_cast<float>(pick(0, 29999)) / 1000.0f;
    loan.TermMonths = static_cast<std::int16_t>(pick(1, 999));
    loan.StartMonth = static_cast<std::int16_t>(pick(1, 12));
    // The index counts from 1964: 1 is 1965 and 135 is 2099.
    loan.StartYearIndex = static_cast<std::int16_t>(pick(1, 135));
    // Comes after principal, rate and term, from which the payment is worked out.
    loan.MonthlyPayment = ComputePayment(loan);
    if (pick(0, 2) == 0) {
        loan.FixedPrepayment = Cents(pick(1, 10'000'000));
        loan.FixedPrepayFrom = static_cast<std::int16_t>(pick(1, loan.TermMonths));
        // Drawn from FixedPrepayFrom upwards, so the span never runs backwards: with a term of 12
        // and a start of 5 the end lies in 5 to 12. The start is at most the term, which keeps the
        // range valid for the distribution.
        loan.FixedPrepayTo = static_cast<std::int16_t>(pick(loan.FixedPrepayFrom, loan.TermMonths));
    } else if (pick(0, 3) == 0) {
        // Without an amount the numbers are free to lie beyond the term or run backwards, and must
        // still survive the round trip.
        loan.FixedPrepayFrom = static_cast<std::int16_t>(pick(0, 400));
        loan.FixedPrepayTo = static_cast<std::int16_t>(pick(0, 400));
    }
    return loan;
}

TEST(ImportSpreadsheet, EveryExportedRowReadsBackAsItsRecord) {
    // A fixed seed makes a failing row repeatable with the same standard library.
    std::mt19937_64 random(20270103);
    std::vector<LoanRecord> loans;
    for (int k = 0; k < 3000; ++k) loans.push_back(RandomRecord(random));
    // What the editor stores from a title alone (no principal, a term of 1, no payment), a
    // principal below 1, and a rate beyond the box's two digits.
    LoanRecord titleOnly;
    titleOnly.Title.Assign("Only a title");
    titleOnly.TermMonths = 1;
    titleOnly.StartMonth = 1;
    titleOnly.StartYearIndex = 63;
    loans.push_back(titleOnly);
    // Copied after titleOnly was stored, so the changes below touch only the copy. No payment is
    // computed for it, so the import has to return the stored figure and not work out one of its
    // own.
    LoanRecord small = titleOnly;
    small.Principal = Cents(50);
    small.AnnualRate = 150.0f;
    small.TermMonths = 12;
    loans.push_back(small);
    const LoanImport read = ReadLoanImport(LoansCsv(loans));
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.loans.size(), loans.size());
    for (std::size_t k = 0; k < loans.size(); ++k) {
        LoanRecord want = loans[k];
        // The import hands out no serial numbers. The detail file name needs no such reset, as no
        // record here sets one.
        want.SerialNo = 0;
        // The header is row 1, so loans[k] stands in row k + 2, the number an import message would
        // give.
        EXPECT_EQ(read.loans[k], want) << "row " << k + 2;
    }
    // And the text goes round again unchanged.
    EXPECT_EQ(LoansCsv(read.loans), LoansCsv(loans));
}

TEST(ImportSpreadsheet, KeepsTheFirstLoansOnlyButCountsThemAll) {
    std::string csv = "title,principal,annual_rate,term_months,start_month,start_year\r\n";
    for (int k = 0; k < 10; ++k) csv += "L" + std::to_string(k) + ",1000,5,12,1,2020\r\n";
    // The second argument caps the loans kept, not the rows read: with 4, L0 to L3 are returned
    // while rows still says 10, which lets a caller tell that some were left out.
    const LoanImport read = ReadLoanImport(csv, 4);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.rows, 10u);
    // Guards the index 3 used next.
    ASSERT_EQ(read.loans.size(), 4u);
    EXPECT_EQ(read.loans[3].Title.Trimmed(), "L3");
}

}  // namespace
}  // namespace ferrow
