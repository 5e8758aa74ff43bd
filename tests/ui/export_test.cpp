// The File menu's CSV exports: the save dialog, the file written (the schedule of the active loan
// with its prepayments, every loan), a cancelled dialog, an empty database and a refused name.
#include <QLineEdit>

#include "commands_fixture.h"
#include "ui/datarec/datarec.h"

namespace ferrow::ui::testing {
namespace {

using ExportTest = CommandsTest;

// Splits only at CR LF, so a lone LF stays inside its line and makes a comparison fail. Empty text
// gives no lines, and a closing CR LF adds no empty line after it.
std::vector<std::string> CsvLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            // The suffix marks an unterminated last line, so it cannot equal the expected text
            // even when its fields are right.
            lines.push_back(text.substr(start) + " (no CR LF)");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST_F(ExportTest, ScheduleOfTheActiveLoan) {
    OpenHouseAndCar();
    platform.messages.clear();
    menu->NextRecord();  // the car: 15000 at 9 % from March 2020, 1000 prepaid with payment 5
    const std::string target = (dir / "car.csv").string();
    // Queued before the trigger because the fake answers the dialog during the call and fails the
    // test if the queue is empty.
    platform.saveNames.push_back(target);
    Trigger("FileExportSchedule");
    ASSERT_EQ(platform.saveDialogs.size(), 1u);
    EXPECT_EQ(platform.saveDialogs[0].title, "Export Schedule as CSV");
    EXPECT_EQ(platform.saveDialogs[0].filter, "CSV files (*.csv);;All files (*)");
    EXPECT_EQ(platform.MessageTexts(), (std::vector<std::string>{target + "  has been created!"}));
    const std::vector<std::string> lines = CsvLines(ReadBytes(dir / "car.csv"));
    // The prepayment pays the loan off with payment 45 of 48 (tests/tools/loan_walks.py).
    ASSERT_EQ(lines.size(), 46u);
    EXPECT_EQ(lines[0], "payment,date,prepayment,payment_amount,principal,interest,balance");
    // 15000 x 0.0075 = 112.50 interest, 373.28 - 112.50 = 260.78 principal.
    EXPECT_EQ(lines[1], "1,2020-03,0.00,373.28,260.78,112.50,14739.22");
    // Payment 1 falls in March, so payment 5 falls in July. The 15 characters compared end at the
    // decimal point of the prepayment.
    EXPECT_EQ(lines[5].substr(0, 15), "5,2020-07,1000.");
    // The last payment is only what is still owed: 127.01 principal + 0.95 interest = 127.96,
    // which brings the balance to 0.00.
    EXPECT_EQ(lines[45], "45,2023-11,0.00,127.96,127.01,0.95,0.00");
}

TEST_F(ExportTest, LoansIncludeWhatTheEditorHolds) {
    OpenHouseAndCar();
    platform.inputs.push_back("2");
    Trigger("EditGoTo");  // the editor opens beside the main window on the car
    auto* title = menu->Editor().findChild<QLineEdit*>("title");
    ASSERT_NE(title, nullptr);
    // The new title is only typed into the box, with no button pressed, so the export has to pick
    // it up from the open editor.
    title->setText("Car, red");
    platform.messages.clear();
    platform.saveNames.push_back((dir / "loans.csv").string());
    Trigger("FileExportLoans");
    const std::vector<std::string> lines = CsvLines(ReadBytes(dir / "loans.csv"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].substr(0, 15), "1,House on Elm,");
    // The comma inside the title makes the field quoted; unquoted, it would read as two columns.
    EXPECT_EQ(lines[2].substr(0, 13), "2,\"Car, red\",");
    menu->Editor().hide();
}

TEST_F(ExportTest, ACancelledDialogWritesNothing) {
    OpenHouseAndCar();
    platform.messages.clear();
    // A queued nullopt is a cancelled dialog, whereas an empty queue would count as unscripted and
    // fail the test.
    platform.saveNames.push_back(std::nullopt);
    Trigger("FileExportLoans");
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "loans.csv"));
}

TEST_F(ExportTest, NoLoanNoSchedule) {
    Open({}, false);
    platform.messages.clear();
    // No save name is queued, so a dialog opened here would also fail in the fake.
    Trigger("FileExportSchedule");
    EXPECT_TRUE(platform.saveDialogs.empty());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0],
              Message::Information("No Active Records on File!", "Attention"));
}

TEST_F(ExportTest, TheDataFileIsNeverOverwritten) {
    OpenHouseAndCar();
    // The bytes are kept from before the export, so the last check catches any change to the file,
    // not just its loss.
    const std::string before = ReadBytes(dir / kLoanDataFile);
    platform.messages.clear();
    platform.saveNames.push_back((dir / kLoanDataFile).string());
    Trigger("FileExportLoans");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, "ERROR");
    EXPECT_EQ(ReadBytes(dir / kLoanDataFile), before);
}

}  // namespace
}  // namespace ferrow::ui::testing
