// File > Import Loans from CSV...: the chosen file's loans appended after the loans on file with
// detail files of their own, the active loan left as it was; a bad file imports nothing. Into an
// empty folder it imports too, unless a new record is being typed in the editor on screen.
#include "commands_fixture.h"
#include "storage/exportfile.h"
#include "ui/datarec/datarec.h"

namespace ferrow::ui::testing {
namespace {

using ImportLoansWindow = CommandsTest;

constexpr const char* kCsv =
    "title,comment,principal,annual_rate,term_months,start_month,start_year,payment\r\n"
    "Boat,\"sail, not motor\",20000,6,60,5,2021,\r\n"
    "Roof,,8000.50,4.25,24,1,2022,350.00\r\n";

TEST_F(ImportLoansWindow, AppendsTheLoansWithEmptyDetailFiles) {
    OpenHouseAndCar();
    TempDir files;
    WriteBytes(files.Path() / "loans.csv", kCsv);
    platform.openNames.push_back((files.Path() / "loans.csv").string());
    const LoanRecord active = state->db.CurrentLoan;
    Trigger("FileImportLoans");
    EXPECT_EQ(platform.MessageTexts(), (std::vector<std::string>{"2 loans imported."}));
    EXPECT_EQ(state->db.RecordCount, 4);
    EXPECT_EQ(state->db.CurrentLoan, active);

    std::error_code ec;
    const auto records = ReadWorkingRecords(state->db, ec);
    ASSERT_TRUE(records) << ec.message();
    ASSERT_EQ(records->size(), 4u);
    const LoanRecord& boat = (*records)[2];
    EXPECT_EQ(boat.Title.Trimmed(), "Boat");
    EXPECT_EQ(boat.Comments.Trimmed(), "sail, not motor");
    EXPECT_EQ(boat.SerialNo, 3);
    // 20,000 at 6 % over 60 months: 386.66 (20000 x 0.005 / (1 - 1.005^-60) = 386.656).
    EXPECT_EQ(boat.MonthlyPayment, ferrow::testing::Cents(38666));
    EXPECT_EQ((*records)[3].MonthlyPayment, ferrow::testing::Cents(35000));
    std::set<std::string> names;
    for (const LoanRecord& r : *records) names.insert(r.PrepayFileName.Trimmed());
    EXPECT_EQ(names.size(), 4u);  // every loan its own detail file
    for (std::size_t k = 2; k < 4; ++k) {
        const std::string detail = ReadBytes(dir / (*records)[k].PrepayFileName.Trimmed());
        EXPECT_EQ(std::count(detail.begin(), detail.end(), '\n'), (*records)[k].TermMonths);
        EXPECT_EQ(detail.find(",0.0,"), 2u);
    }
}

TEST_F(ImportLoansWindow, ABadFileImportsNothingAndSaysWhichRows) {
    OpenHouseAndCar();
    TempDir files;
    WriteBytes(files.Path() / "bad.csv",
               "title,principal,annual_rate,term_months,start_month,start_year\r\n"
               "Boat,20000,6,60,5,2021\r\n"
               "Roof,8000,4.25,24,13,2022\r\n");
    platform.openNames.push_back((files.Path() / "bad.csv").string());
    Trigger("FileImportLoans");
    ASSERT_EQ(platform.MessageTexts().size(), 1u);
    EXPECT_NE(platform.MessageTexts().front().find("Row 3, start_month: "), std::string::npos)
        << platform.MessageTexts().front();
    EXPECT_EQ(state->db.RecordCount, 2);

    // A name that names nothing is said to be so.
    platform.messages.clear();
    const std::string none = (files.Path() / "none.csv").string();
    platform.openNames.push_back(none);
    Trigger("FileImportLoans");
    EXPECT_EQ(platform.MessageTexts(),
              std::vector<std::string>{"The file " + none + " cannot be read: no such file"});
    EXPECT_EQ(state->db.RecordCount, 2);

    platform.messages.clear();
    platform.openNames.push_back(std::nullopt);  // cancelled
    Trigger("FileImportLoans");
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(state->db.RecordCount, 2);
}

TEST_F(ImportLoansWindow, AnEmptyFolderImportsUnlessTheEditorShowsANewRecord) {
    Open({}, /*withDataFile=*/false);
    ASSERT_TRUE(state->db.AddMode);  // an empty database waits for its first record
    platform.messages.clear();
    TempDir files;
    WriteBytes(files.Path() / "loans.csv", kCsv);
    platform.openNames.push_back((files.Path() / "loans.csv").string());
    Trigger("FileImportLoans");
    EXPECT_EQ(platform.MessageTexts(), (std::vector<std::string>{"2 loans imported."}));
    EXPECT_EQ(state->db.RecordCount, 2);
    EXPECT_FALSE(state->db.AddMode);
    EXPECT_EQ(Text("ActiveNumber"), " 1");
    EXPECT_EQ(Text("ActiveTitle"), "Boat");

    // A new record on screen is stored or cancelled first; nothing is asked or imported.
    DataRec& editor = menu->Editor();
    editor.ShowModeless();
    Click(editor, "AddRecord");
    ASSERT_TRUE(state->db.AddMode);
    platform.messages.clear();
    platform.openNames.push_back((files.Path() / "loans.csv").string());
    Trigger("FileImportLoans");
    EXPECT_EQ(platform.MessageTexts(),
              (std::vector<std::string>{
                  "A new record is being typed: store or cancel it in the editor, then import."}));
    EXPECT_EQ(platform.openNames.size(), 1u);  // no file was asked for
    platform.openNames.clear();
    EXPECT_EQ(state->db.RecordCount, 2);
    Click(editor, "ExitButton");
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(state->db.RecordCount, 2);  // the blank new record was not stored
}

}  // namespace
}  // namespace ferrow::ui::testing
