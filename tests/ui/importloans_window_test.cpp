// File > Import Loans from CSV...: the chosen file's loans appended after the loans on file with
// detail files of their own, the active loan left as it was; a bad file imports nothing. Into an
// empty folder it imports too, unless a new record is being typed in the editor on screen. The
// detail files are made under a progress window whose Cancel leaves the folder as it was, and
// the event loop runs meanwhile, so the program's windows repaint.
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <thread>

#include "commands_fixture.h"
#include "storage/exportfile.h"
#include "ui/datarec/datarec.h"
#include "ui/loantools/importprogress.h"

namespace ferrow::ui::testing {
namespace {

// The progress window runs until it goes, as its modal loop would run it.
void RunToItsEnd(QWidget& window) {
    for (int k = 0; k < 100000 && window.isVisible(); ++k) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

class ImportLoansWindow : public CommandsTest {
  protected:
    void SetUp() override {
        CommandsTest::SetUp();
        for (int k = 0; k < 4; ++k) platform.OnModal("ImportProgress", RunToItsEnd);
    }
};

// Each sync takes a while, as on a slow disk, so that an import spans many slices.
class SlowSyncFileSystem : public PosixFileSystem {
  public:
    bool Sync(int fd, std::error_code& ec) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        return PosixFileSystem::Sync(fd, ec);
    }
};

std::string ManyLoans(int count) {
    std::string csv = "title,principal,annual_rate,term_months,start_month,start_year\r\n";
    for (int k = 0; k < count; ++k) csv += "Loan " + std::to_string(k) + ",1000,5,12,1,2020\r\n";
    return csv;
}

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

TEST_F(ImportLoansWindow, CancelLeavesTheFolderAsItWas) {
    OpenHouseAndCar();
    SlowSyncFileSystem slow;
    state->db.Fs = &slow;
    TempDir files;
    WriteBytes(files.Path() / "many.csv", ManyLoans(200));
    const auto before = std::filesystem::directory_iterator(dir.Path());
    std::set<std::string> names;
    for (const auto& entry : before) names.insert(entry.path().filename().string());
    platform.modalScripts["ImportProgress"].clear();
    int shownDone = -1;
    platform.OnModal("ImportProgress", [&shownDone](QWidget& window) {
        auto* bar = window.findChild<QProgressBar*>();
        ASSERT_NE(bar, nullptr);
        for (int k = 0; k < 100000 && bar->value() < 20; ++k)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        shownDone = bar->value();
        auto* cancel = window.findChild<QPushButton*>("ImportCancel");
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), "Cancel");
        QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
    });
    platform.openNames.push_back((files.Path() / "many.csv").string());
    Trigger("FileImportLoans");
    EXPECT_GE(shownDone, 20);
    EXPECT_LT(shownDone, 200);
    EXPECT_EQ(platform.MessageTexts(),
              (std::vector<std::string>{"The import was cancelled: nothing was imported."}));
    EXPECT_EQ(state->db.RecordCount, 2);
    std::set<std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        after.insert(entry.path().filename().string());
    EXPECT_EQ(after, names);  // no detail file stays
    std::error_code ec;
    const auto records = ReadWorkingRecords(state->db, ec);
    ASSERT_TRUE(records) << ec.message();
    EXPECT_EQ(records->size(), 2u);
}

TEST_F(ImportLoansWindow, TheEventLoopRunsWhileTheFilesAreMade) {
    OpenHouseAndCar();
    SlowSyncFileSystem slow;
    state->db.Fs = &slow;
    TempDir files;
    WriteBytes(files.Path() / "many.csv", ManyLoans(150));
    platform.modalScripts["ImportProgress"].clear();
    // A timer of the main window's: it fires only when the event loop runs.
    int ticksWhileRunning = 0;
    std::set<int> valuesSeen;
    QTimer ticker;
    platform.OnModal("ImportProgress", [&](QWidget& window) {
        auto* bar = window.findChild<QProgressBar*>();
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (!window.isVisible()) return;
            ++ticksWhileRunning;
            valuesSeen.insert(bar->value());
        });
        ticker.start(5);
        RunToItsEnd(window);
        ticker.stop();
    });
    platform.openNames.push_back((files.Path() / "many.csv").string());
    Trigger("FileImportLoans");
    EXPECT_EQ(platform.MessageTexts(), (std::vector<std::string>{"150 loans imported."}));
    EXPECT_EQ(state->db.RecordCount, 152);
    // 150 syncs of 3 ms: the loop ran between slices, the bar moving on.
    EXPECT_GE(ticksWhileRunning, 5);
    EXPECT_GE(valuesSeen.size(), 4u);
}

}  // namespace
}  // namespace ferrow::ui::testing
