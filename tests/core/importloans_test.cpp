// Reading loans from CSV: the export's own rows come back as the same loans, a file with any
// bad field imports nothing and names each bad row and column, and RFC 4180 quoting is read.
// Importing: only a new record in an open editor holds it up, and loans imported into an empty
// database leave it with record 1 active, no longer adding.
#include "editing/importloans.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "reports/csv.h"
#include "scripted_prompter.h"
#include "shared/temp_dir.h"
#include "shared/test_loan.h"

namespace ferrow {
namespace {

using testing::Cents;
using testing::TestLoan;
using testing::Units;

// All 13 columns of the export, ending in a line end so that rows can be appended directly. Rows
// built on it need 13 cells, empty ones included, or they fail for their field count instead of
// the fault under test.
constexpr const char* kHeader =
    "number,title,comment,principal,annual_rate,term_months,start_month,start_year,payment,"
    "detail_file,recurring_prepayment,recurring_from,recurring_to\r\n";

// Built anew on each call, so a test can alter its copy freely. Between them the two loans carry
// quotes, a comma, non-ASCII letters, formula-like comments and a recurring prepayment, and both
// have the serial number and detail file that Imported clears.
std::vector<LoanRecord> Loans() {
    return {TestLoan("House, \"the big one\"")
                .Serial(1)
                .Comments("=SUM(A1)")
                .Principal(Units(100000))
                .Rate(7.5f)
                .Term(360)
                .Starting(7, 1994)
                .Payment(Cents(69921))
                .DetailFile("Det1.Dat"),
            TestLoan("Café € loan")
                .Serial(2)
                .Comments("-5 % promo")
                .Principal(Cents(1234567))
                .Rate(8.375f)
                .Term(48)
                .Starting(12, 2020)
                .Recurring(Units(100), 2, 12)
                .Payment(Cents(30290))
                .DetailFile("Det7.Dat")};
}

// The loans as the import gives them back: no serial number and no detail file yet.
LoanRecord Imported(LoanRecord loan) {
    // Works on a by-value copy, so the caller's loan keeps its fields. Without these resets,
    // serial 1 would be compared with the 0 that the import leaves.
    loan.SerialNo = 0;
    loan.PrepayFileName.Assign("");
    return loan;
}

// Goes from records to text and back, so a change to the export's columns or number format that
// the reader does not share shows up here.
TEST(ImportLoans, TheExportReadsBackAsTheSameLoans) {
    const std::string csv = LoansCsv(Loans());
    const LoanImport read = ReadLoanImport(csv);
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.loans.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) EXPECT_EQ(read.loans[k], Imported(Loans()[k])) << k;
}

// Columns are found by name: these stand in another order than the export's, and number,
// detail_file and the recurring ones are left out. The blank line between the loans must not
// become a row, and the quoted "100,000.00" keeps its grouping comma from splitting the cell.
TEST(ImportLoans, QuotedFieldsAnyColumnOrderLfAndAComputedPayment) {
    // The payment left empty is the editor's: 100,000 at 7.5 % over 360 months pays 699.21.
    const std::string csv =
        "\xEF\xBB\xBF"
        "start_year,start_month,term_months,annual_rate,principal,payment,title,comment\n"
        "1994,7,360,7.5,\"100,000.00\",,\"Say \"\"hi\"\", then\",\"two, commas, here\"\n"
        "\n"
        "2001,1,12,0,1200,,Zero,\n";
    const LoanImport read = ReadLoanImport(csv);
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.loans.size(), 2u);
    EXPECT_EQ(read.loans[0].Title.Trimmed(), "Say \"hi\", then");
    EXPECT_EQ(read.loans[0].Comments.Trimmed(), "two, commas, here");
    EXPECT_EQ(read.loans[0].Principal, Units(100000));
    // The payment cell is empty, so this figure is computed on import: 0.625 % a month on 100,000
    // over 360 months.
    EXPECT_EQ(read.loans[0].MonthlyPayment, Cents(69921));
    EXPECT_EQ(read.loans[0].StartMonth, 7);
    EXPECT_EQ(read.loans[0].StartYear(), 1994);
    // A column absent from the header leaves its field at zero and is no error.
    EXPECT_EQ(read.loans[0].FixedPrepayment, Money{});
    // 0 %: 1,200 over 12 months.
    EXPECT_EQ(read.loans[1].MonthlyPayment, Units(100));
}

// Each bad row differs from a good one in a single field, so the total in the message also shows
// that no fault is reported twice. All 15 stay under the limit of 20 named fields.
TEST(ImportLoans, ABadFieldInEveryColumnImportsNothingAndNamesEachRowAndColumn) {
    // Several values sit just past a limit: a title of 26 characters, month 13, year 1964, a
    // prepayment from month 13 of a 12-month term, and one that ends at 4 after starting at 5. The
    // quoted "1,00" fails because a comma in a comma file groups thousands and needs three digits
    // after it.
    struct Bad {
        const char* row;  // after the number field
        // Null marks the good row, which the loop at the end expects not to be mentioned.
        const char* column;
    };
    // Row 2 is good; rows 3 on have one bad field each.
    const Bad rows[] = {
        {"Good,,1000,5,12,1,2020,,,0.00,0,0", nullptr},
        {"Twenty-six characters long,,1000,5,12,1,2020,,,0.00,0,0", "title"},
        {"A,Twenty-six characters long,1000,5,12,1,2020,,,0.00,0,0", "comment"},
        {"A,,\"1,00\",5,12,1,2020,,,0.00,0,0", "principal"},
        {"A,,-0.50,5,12,1,2020,,,0.00,0,0", "principal"},
        {"A,,1000,6;5,12,1,2020,,,0.00,0,0", "annual_rate"},
        {"A,,1000,-1,12,1,2020,,,0.00,0,0", "annual_rate"},
        {"A,,1000,5,12.5,1,2020,,,0.00,0,0", "term_months"},
        {"A,,1000,5,0,1,2020,,,0.00,0,0", "term_months"},
        {"A,,1000,5,12,13,2020,,,0.00,0,0", "start_month"},
        {"A,,1000,5,12,1,1964,,,0.00,0,0", "start_year"},
        {"A,,1000,5,12,1,2020,1e3,,0.00,0,0", "payment"},
        {"A,,1000,5,12,1,2020,,,abc,0,0", "recurring_prepayment"},
        {"A,,1000,5,12,1,2020,,,50,13,13", "recurring_from"},
        {"A,,1000,5,12,1,2020,,,50,5,4", "recurring_to"},
        {"A,,99999999999999999,5,12,1,2020,,,0.00,0,0", "principal"},
    };
    std::string csv = kHeader;
    // The number column gets k + 1 while the row in the file is k + 2, so a message that quoted
    // the number column instead of the file's row would fail the check.
    for (std::size_t k = 0; k < std::size(rows); ++k)
        csv += std::to_string(k + 1) + "," + rows[k].row + "\r\n";
    const LoanImport read = ReadLoanImport(csv);
    EXPECT_TRUE(read.loans.empty());
    // rfind from position 0 only matches at the start, which makes this a "begins with" test.
    EXPECT_EQ(read.error.rfind("Nothing was imported: 15 fields are not right.", 0), 0u)
        << read.error;
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        const std::string line = "\nRow " + std::to_string(k + 2) + ", ";
        if (rows[k].column == nullptr) {
            EXPECT_EQ(read.error.find(line), std::string::npos) << read.error;
        } else {
            // The colon after the name ties the message to that exact column.
            EXPECT_NE(read.error.find(line + rows[k].column + ": "), std::string::npos)
                << rows[k].column << "\n"
                << read.error;
        }
    }
}

// Both titles are valid UTF-8, so the file is not taken for Windows-1252; the house sign and the
// Greek omega simply have no place in that character set.
TEST(ImportLoans, ATitleOutsideWindows1252IsRefusedWithItsRow) {
    const std::string csv = std::string(kHeader) +
                            "1,Fine,,1000,5,12,1,2020,,,0.00,0,0\r\n"
                            "2,Haus \xF0\x9F\x8F\xA0,,1000,5,12,1,2020,,,0.00,0,0\r\n"
                            "3,\xCE\xA9mega,,1000,5,12,1,2020,,,0.00,0,0\r\n";
    const LoanImport read = ReadLoanImport(csv);
    EXPECT_TRUE(read.loans.empty());
    // The message repeats the title in UTF-8, so the user can find it.
    EXPECT_NE(read.error.find("Row 3, title: \"Haus \xF0\x9F\x8F\xA0\" has characters"),
              std::string::npos)
        << read.error;
    EXPECT_NE(read.error.find("Row 4, title: "), std::string::npos) << read.error;
}

TEST(ImportLoans, OnlyTheFirstTwentyBadFieldsAreNamed) {
    std::string csv = kHeader;
    // Loan k is in row k + 1, so the bad rows are 2 to 26. The first twenty end at row 21, which
    // leaves 5 for the closing count.
    for (int k = 1; k <= 25; ++k) csv += std::to_string(k) + ",A,,x,5,12,1,2020,,,0.00,0,0\r\n";
    const LoanImport read = ReadLoanImport(csv);
    EXPECT_NE(read.error.find("\nRow 21, principal"), std::string::npos);
    EXPECT_EQ(read.error.find("\nRow 22, principal"), std::string::npos);
    EXPECT_NE(read.error.find("\n(5 more not shown)"), std::string::npos) << read.error;
}

// The six columns of the last cases are the required ones. An unknown name is refused rather than
// skipped, so a misspelt optional column cannot silently lose its data.
TEST(ImportLoans, TheHeaderMustNameTheColumns) {
    const struct {
        std::string csv;
        // Only a fragment of the message. The unclosed quote swallows the rest of the text, so it
        // must be reported as such and not as a row with too few fields.
        std::string inError;
    } cases[] = {
        {"", "no header row"},
        {"title,principal,annual_rate,term_months,start_month\r\nA,1,1,1,1\r\n",
         "the column start_year is missing"},
        {"title,principal,annual_rate,term_months,start_month,start_year,princpal\r\n",
         "unknown column \"princpal\""},
        {"title,title,principal,annual_rate,term_months,start_month,start_year\r\n",
         "the column title is there twice"},
        {"title,principal,annual_rate,term_months,start_month,start_year\r\n",
         "no loans below its header"},
        {"title,principal,annual_rate,term_months,start_month,start_year\r\n\"A,1,1,1,1,2000\r\n",
         "never closed"},
        {"title,principal,annual_rate,term_months,start_month,start_year\r\nA,1000,5,12,1\r\n",
         "Row 2, row: has 5 fields, the header 6."},
    };
    for (const auto& c : cases) {
        const LoanImport read = ReadLoanImport(c.csv);
        EXPECT_TRUE(read.loans.empty()) << c.csv;
        EXPECT_NE(read.error.find(c.inError), std::string::npos) << read.error;
    }
}

// All four combinations are tried, since neither adding nor an open editor is enough to refuse by
// itself.
TEST(ImportLoans, OnlyANewRecordInAnOpenEditorHoldsTheImportUp) {
    const struct {
        bool adding, editorOpen, refused;
    } cases[] = {
        {false, false, false},
        {false, true, false},  // a stored record on screen is stored before the import
        {true, false, false},  // an empty database, waiting for its first record
        {true, true, true},
    };
    for (const auto& c : cases) {
        // A fresh database that is never opened is enough, with only AddMode set.
        LoanDatabase db;
        db.AddMode = c.adding;
        const std::optional<std::string> refusal = ImportRefusal(db, c.editorOpen);
        EXPECT_EQ(refusal.has_value(), c.refused) << c.adding << c.editorOpen;
        // The text may only be read when there is a refusal; the check above has already reported
        // a wrong answer.
        if (refusal) {
            EXPECT_EQ(
                *refusal,
                "A new record is being typed: store or cancel it in the editor, then import.");
        }
    }
}

// Uses real files in a temporary directory. The directory is declared first and so is destroyed
// last, after the database that points to it.
TEST(ImportLoans, IntoAnEmptyDatabaseMakesTheFirstLoanActiveAndEndsAddMode) {
    testing::TempDir dir;
    testing::ScriptedPrompter prompter;
    LoanDatabase db;
    db.Dir = dir.Path();
    ASSERT_TRUE(OpenLoanDatabase(db, prompter));
    // Opening an empty directory switches adding on, which is the state the import must end.
    // Without this check the later EXPECT_FALSE could pass without proving anything.
    ASSERT_TRUE(db.AddMode);
    // Drops whatever opening the database said, so that the check after the import sees only
    // messages from AppendLoans.
    prompter.Clear();

    const LoanImport read = ReadLoanImport(
        "title,principal,annual_rate,term_months,start_month,start_year\r\n"
        "Boat,20000,6,60,5,2021\r\n"
        "Roof,8000,4.25,24,1,2022\r\n");
    ASSERT_TRUE(read.error.empty()) << read.error;
    ASSERT_TRUE(AppendLoans(db, prompter, read.loans));
    EXPECT_TRUE(prompter.MessageTexts().empty());
    EXPECT_EQ(db.RecordCount, 2);
    // The active number, the loaded number and the loan in memory must all agree on record 1,
    // Boat, and not on Roof, which was appended last.
    EXPECT_EQ(db.ActiveRecNo, 1);
    EXPECT_EQ(db.LoadedRecNo, 1);
    EXPECT_EQ(db.CurrentLoan.Title.Trimmed(), "Boat");
    // Were it still adding, the editor's next store would append a copy of Boat as record 3.
    EXPECT_FALSE(db.AddMode);
    // With adding over, even an open editor no longer holds up an import.
    EXPECT_FALSE(ImportRefusal(db, true).has_value());

    // A second import goes after them; the active loan stays.
    ASSERT_TRUE(AppendLoans(db, prompter, {read.loans.back()}));
    // Roof goes in a second time as record 3, so a loan equal to a stored one is appended like any
    // other.
    EXPECT_EQ(db.RecordCount, 3);
    EXPECT_EQ(db.ActiveRecNo, 1);
    EXPECT_FALSE(db.AddMode);
}

}  // namespace
}  // namespace ferrow
