// What a user has is not lost in ordinary use, on real temporary folders: one program per data
// folder, Options, Data Folder..., a purge that takes only the program's own files, and reports
// that never describe a loan that is gone or another than the panel names.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "commands_fixture.h"
#include "storage/datafolder.h"
#include "storage/datalock.h"
#include "storage/filesystem.h"
#include "storage/settingsfile.h"
#include "ui/datarec/datarec.h"
#include "ui/piechart/piechart.h"

namespace ferrow::ui::testing {
namespace {

// The environment as the program reads it; an unset variable is empty.
std::string EnvText(const char* name) {
    const char* value = std::getenv(name);
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    // Unset and set-but-empty therefore look the same to the caller.
    return value ? value : "";
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
    // The map sorts by file name, so two snapshots compare equal whatever order the directory is
    // listed in. The folder is not searched below its top level: a subfolder counts only by its
    // name and the "<dir>" mark.
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        files[e.path().filename().string()] = e.is_regular_file() ? ReadBytes(e.path()) : "<dir>";
    return files;
}

// --- One program per data folder -------------------------------------------------------------

using LockTest = MainMenuTest;

TEST_F(LockTest, ASecondWindowOnTheFolderSaysSoAndTouchesNothing) {
    Open({"One", "Two"});
    const auto before = Snapshot(dir.Path());
    // The lock file has to be in the first snapshot, so that the comparison at the end also covers
    // its bytes.
    ASSERT_EQ(before.count("Ferrow.lck"), 1u);

    // The second window gets a platform of its own, which keeps its messages and dialogs apart
    // from those of the fixture's window.
    FakePlatform second;
    AppState other(second, dir.Path());
    MainMenu otherMenu(other);
    EXPECT_FALSE(otherMenu.Open());
    EXPECT_FALSE(otherMenu.isVisible());
    ASSERT_EQ(second.messages.size(), 1u);
    EXPECT_NE(second.messages[0].text.find("The loans in " + dir.Path().string() +
                                           " are open in another Ferrowick window"),
              std::string::npos)
        << second.messages[0].text;
    EXPECT_TRUE(second.modalShown.empty()) << "not even Welcome";
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

// A file system without locks: the user is asked, No the default, and decides.
class NoLocksFileSystem : public PosixFileSystem {
  public:
    // Fails with the error for a file system that offers no locks. Everything else is inherited,
    // so files are still really read and written in the temporary folder.
    bool TryLock(int, std::error_code& ec) override {
        ec = std::make_error_code(std::errc::no_lock_available);
        return false;
    }
};

TEST_F(LockTest, WithoutLocksTheUserDecides) {
    // Declared before anything that points to it: db.Fs is a plain pointer, so this object must
    // outlive both the refused state and the fixture's state.
    NoLocksFileSystem noLocks;
    {
        FakePlatform refused;
        AppState s(refused, dir.Path());
        s.db.Fs = &noLocks;
        MainMenu m(s);
        // Answers are queued beforehand because the question comes up inside Open().
        refused.answers.push_back(Answer::No);
        EXPECT_FALSE(m.Open());
        ASSERT_EQ(refused.questions.size(), 1u);
        EXPECT_EQ(refused.questions[0].buttons, Buttons::YesNo);
        EXPECT_EQ(refused.questions[0].defaultButton, Answer::No);
        EXPECT_NE(refused.questions[0].text.find("cannot be locked"), std::string::npos);
        // After No the working file must not even have been created.
        EXPECT_FALSE(std::filesystem::exists(dir / "Ferrow.tmp"));
    }
    // The second round goes through the fixture's own platform, state and menu. Its answer and its
    // Welcome handler must both be in place before Open() runs.
    platform.answers.push_back(Answer::Yes);
    platform.OnModal("Welcome", [](QWidget& w) { Click(w, "Command1"); });
    state = std::make_unique<AppState>(platform, dir.Path());
    state->db.Fs = &noLocks;
    menu = std::make_unique<MainMenu>(*state);
    EXPECT_TRUE(menu->Open());
    EXPECT_TRUE(std::filesystem::exists(dir / "Ferrow.tmp")) << "it runs, unprotected";
    EXPECT_FALSE(state->dataLock.IsHeld());
    // The menu was built on *state, so it goes first. Both are fixture members and would outlive
    // the local noLocks if they were not reset here.
    menu.reset();
    state.reset();  // its Working file was opened through noLocks
}

// --- Options, Data Folder... ---------------------------------------------------------------

class DataFolderMenuTest : public MainMenuTest {
  protected:
    TempDir other;
};

TEST_F(DataFolderMenuTest, SavesAsOnExitThenOpensTheChosenFolderAndRemembersIt) {
    // Gives the second folder a database of one record before it is chosen, so the switch opens
    // existing loans rather than starting a new database.
    WriteBytes(other / kLoanDataFile, RecordsBytes({"Boat"}));
    Open({"One", "Two"});
    EXPECT_EQ(menu->centralWidget()->findChild<QWidget*>("Frame1")->toolTip().toStdString(),
              "Loans in " + dir.Path().string());
    // A change of this run that the save must take along.
    platform.inputs.push_back("2");
    Trigger("EditGoTo");
    // The new title is put only in the editor's box and no button is pressed, so the switch itself
    // has to store it before saving.
    menu->Editor().findChild<QLineEdit*>("title")->setText("Two, renamed");

    // The trailing slash is deliberate. Path comparison tells "/a/b/" from "/a/b", so the checks
    // on db.Dir and on the setting pass only if the slash is dropped on the way.
    platform.folders.push_back(other.Path().string() + "/");
    Trigger("OptionsDataFolder");
    ASSERT_EQ(platform.folderCalls.size(), 1u);
    EXPECT_EQ(platform.folderCalls[0].start, dir.Path().string());

    EXPECT_EQ(TitlesIn(dir / kLoanDataFile), (std::vector<std::string>{"One", "Two, renamed"}));
    EXPECT_FALSE(std::filesystem::exists(dir / kWorkingFile)) << "saved exactly as on exit";
    EXPECT_FALSE(menu->Editor().isVisible());
    EXPECT_EQ(state->db.Dir, other.Path());
    EXPECT_EQ(state->db.RecordCount, 1);
    EXPECT_EQ(TitlesIn(other / kWorkingFile), std::vector<std::string>{"Boat"});
    EXPECT_EQ(Text("ActiveNumber"), " 1");
    EXPECT_EQ(Text("ActiveTitle"), "Boat");
    EXPECT_EQ(menu->centralWidget()->findChild<QWidget*>("Frame1")->toolTip().toStdString(),
              "Loans in " + other.Path().string());
    EXPECT_EQ(platform.Setting(kDataFolderSetting, ""), other.Path().string());

    // The lock moved with the loans.
    PosixFileSystem fs;
    // Each probe tries to take the lock itself: InUse shows that the window holds the new folder,
    // Held that the old one was free. Both sides run in one process, so the lock must conflict
    // even there, which a classic per-process fcntl lock would not do by itself.
    EXPECT_EQ(LockDataDirectory(fs, other.Path()).status, DataLockStatus::InUse);
    EXPECT_EQ(LockDataDirectory(fs, dir.Path()).status, DataLockStatus::Held);

    // And the end of the run saves the new folder.
    ClickMain("Exit");
    EXPECT_EQ(TitlesIn(other / kLoanDataFile), std::vector<std::string>{"Boat"});
    EXPECT_FALSE(std::filesystem::exists(other / kWorkingFile));
}

TEST_F(DataFolderMenuTest, AnEmptyFolderStartsANewDatabase) {
    Open({"One"});
    // Drops whatever opening the first folder said, so the exact comparison below sees just the
    // messages of the switch.
    platform.messages.clear();
    platform.folders.push_back(other.Path().string());
    Trigger("OptionsDataFolder");
    EXPECT_EQ(platform.MessageTexts(), std::vector<std::string>{"Building New Loan Data Base"});
    // The pointer file of an empty database is a zero with a blank in front and CR LF behind, the
    // same " 0" the panel shows.
    EXPECT_EQ(ReadBytes(other / kPointerFile), " 0\r\n");
    EXPECT_EQ(Text("ActiveNumber"), " 0");
    EXPECT_EQ(Text("ActiveTitle"), "");
    EXPECT_EQ(TitlesIn(dir / kLoanDataFile), std::vector<std::string>{"One"});
}

// A choice that is no folder says what is wrong with it, and the open loans stay open.
TEST_F(DataFolderMenuTest, AChoiceThatIsNoFolderSaysWhy) {
    Open({"One"});
    WriteBytes(other / "file", "x");
    struct Case {
        std::filesystem::path chosen;
        std::string why;
    };
    // The third case chooses a path below a plain file. The reason must name that file, the part
    // of the path that is wrong, while the start of the message still names the path as chosen.
    for (const Case& c :
         {Case{other / "gone", "it does not exist"},
          Case{other / "file", (other / "file").string() + " is a file, not a folder"},
          Case{other / "file" / "below", (other / "file").string() + " is a file, not a folder"}}) {
        platform.messages.clear();
        platform.folders.push_back(c.chosen.string());
        Trigger("OptionsDataFolder");
        EXPECT_EQ(platform.MessageTexts(),
                  std::vector<std::string>{"The folder " + c.chosen.string() +
                                           " cannot be opened: " + c.why + "."});
        EXPECT_EQ(state->db.Dir, dir.Path());
    }
}

TEST_F(DataFolderMenuTest, AFolderHeldByAnotherWindowChangesNothing) {
    Open({"One"});
    PosixFileSystem fs;
    // Stands for the other window, so it is kept in a variable until the test ends. fs is declared
    // first and is therefore destroyed after it.
    DataLockResult held = LockDataDirectory(fs, other.Path());
    ASSERT_EQ(held.status, DataLockStatus::Held);
    // Taken after Open(), so the files of the running window are part of what must stay unchanged.
    const auto before = Snapshot(dir.Path());
    platform.messages.clear();
    platform.folders.push_back(other.Path().string());
    Trigger("OptionsDataFolder");
    ASSERT_EQ(platform.messages.size(), 1u);
    const std::string& said = platform.messages[0].text;
    EXPECT_NE(said.find("are open in another Ferrowick window"), std::string::npos) << said;
    // What happens is what the message says: this window stays, on the loans it had.
    EXPECT_NE(said.find("This window goes on with the loans it has open."), std::string::npos)
        << said;
    EXPECT_EQ(said.find("closes"), std::string::npos) << said;
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(menu->HasEnded());
    EXPECT_EQ(state->db.Dir, dir.Path());
    EXPECT_EQ(Snapshot(dir.Path()), before) << "the open loans stay open as they were";
    EXPECT_EQ(Snapshot(other.Path()).size(), 1u) << "only the other window's lock file";
    // The fallback "unset" comes back only if no other value was stored; a fallback of "" could
    // not be told from a stored empty path.
    EXPECT_EQ(platform.Setting(kDataFolderSetting, "unset"), "unset");
}

TEST_F(DataFolderMenuTest, CancelOrTheSameFolderChangesNothing) {
    Open({"One"});
    const auto before = Snapshot(dir.Path());
    platform.folders.push_back(std::nullopt);
    Trigger("OptionsDataFolder");
    EXPECT_EQ(Snapshot(dir.Path()), before);
    // The same folder spelled differently: as text "/x/." is not "/x", so a plain comparison of
    // the strings would take it for a new folder.
    platform.folders.push_back(dir.Path().string() + "/.");
    Trigger("OptionsDataFolder");
    EXPECT_EQ(Snapshot(dir.Path()), before);
    EXPECT_EQ(state->db.RecordCount, 1);
    // Choosing the open folder still records it as the data folder, and without the "/." it was
    // chosen with.
    EXPECT_EQ(platform.Setting(kDataFolderSetting, ""), dir.Path().string());
}

// --- Purge --------------------------------------------------------------------------------------

using SafePurgeTest = CommandsTest;

TEST_F(SafePurgeTest, TakesOnlyTheProgramsOwnFilesAndNoWindowDescribesAGoneLoan) {
    OpenHouseAndCar();
    // The first two strays share an extension with files of the program, in lower and upper case,
    // but not a name, so the extension alone must not decide. DET7.DAT has to go although its text
    // is no real detail record.
    WriteBytes(dir / "notes.dat", "measurements");
    WriteBytes(dir / "Backup.TMP", "an editor's backup");
    WriteBytes(dir / "DET7.DAT", "an old detail file");
    // The chart and, through Go To, the editor are opened before the purge; otherwise finding them
    // gone afterwards would prove nothing.
    Trigger("GCost");
    ASSERT_NE(commands().PieChartWindow(), nullptr);
    ASSERT_TRUE(commands().PieChartWindow()->isVisible());
    platform.inputs.push_back("2");
    Trigger("EditGoTo");
    platform.messages.clear();

    platform.answers.push_back(Answer::Ok);
    Trigger("EditPurge");
    ASSERT_EQ(platform.questions.size(), 1u);
    EXPECT_EQ(platform.questions[0].defaultButton, Answer::Cancel) << "Enter alone deletes nothing";
    EXPECT_EQ(ReadBytes(dir / "notes.dat"), "measurements");
    EXPECT_EQ(ReadBytes(dir / "Backup.TMP"), "an editor's backup");
    EXPECT_FALSE(std::filesystem::exists(dir / "DET7.DAT"));
    // The name comes from a record field and is trimmed of its padding before it can serve as a
    // path.
    EXPECT_FALSE(std::filesystem::exists(dir / HouseLoan().PrepayFileName.Trimmed()));
    EXPECT_FALSE(std::filesystem::exists(dir / CarLoan().PrepayFileName.Trimmed()));
    // The window goes on running on this folder after the purge, so its lock file has to stay.
    EXPECT_TRUE(std::filesystem::exists(dir / "Ferrow.lck"));
    EXPECT_EQ(ReadBytes(dir / kPointerFile), " 0\r\n");
    EXPECT_FALSE(menu->Editor().isVisible());
    EXPECT_TRUE(commands().PieChartWindow() == nullptr ||
                !commands().PieChartWindow()->isVisible());
}

// After a purge (and in any empty database) every command about the active loan refuses with
// the directory's own message before any dialog opens, and writes nothing.
class NoRecordsTest : public CommandsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoRecordsTest, SaysNoActiveRecordsAndWritesNothing) {
    OpenHouseAndCar();
    platform.answers.push_back(Answer::Ok);
    Trigger("EditPurge");
    // Set only after the purge, so a change found below can come only from the command under test.
    state->workspace.SetText(kBefore);
    platform.messages.clear();
    // Dialogs shown so far, Welcome among them, stay in the list, so the check compares counts
    // instead of expecting an empty list.
    const std::size_t modals = platform.modalShown.size();
    Trigger(GetParam());
    EXPECT_EQ(platform.messages, std::vector<Message>{Message::Information(
                                     "No Active Records on File!", "Attention")});
    EXPECT_EQ(Workspace(), kBefore);
    EXPECT_EQ(platform.modalShown.size(), modals) << "no dialog asks first";
    EXPECT_TRUE(commands().PieChartWindow() == nullptr ||
                !commands().PieChartWindow()->isVisible());
    EXPECT_TRUE(platform.printer.empty());
}

// Each item name doubles as the suffix of its test name. Names added here must be unique and hold
// only letters, digits and underscores, or gtest rejects them.
INSTANTIATE_TEST_SUITE_P(EveryLoanCommand, NoRecordsTest,
                         ::testing::Values("FullDetail", "AmortPayment", "AmortBalloon",
                                           "AmortRemaining", "ReportsYearly", "Yearly_Summary",
                                           "ReportsCost", "ReportsEquity", "ReportsRate",
                                           "ReportsPrePayment", "GCost", "GEstValue",
                                           "GPrepayment"),
                         [](const auto& info) { return std::string(info.param); });

// While a new record is typed, the reports go on describing the active record on file, the one
// the panel names, with its own prepayments.
TEST_F(SafePurgeTest, ReportsDuringAddDescribeTheRecordThePanelNames) {
    OpenHouseAndCar();
    // The expected loan and prepayments are captured before Add begins, so nothing typed into the
    // new record can leak into them.
    const ReportContext house = Context();
    const PrepaymentLoad housePrepayments = ActivePrepayments();
    platform.inputs.push_back("1");
    Trigger("EditGoTo");
    Click(menu->Editor(), "AddRecord");
    platform.messages.clear();
    Trigger("FullDetail");
    // front() on an empty vector would be undefined, but gtest evaluates the streamed text only
    // when the check fails, and then there is a message.
    EXPECT_TRUE(platform.messages.empty()) << platform.MessageTexts().front();
    EXPECT_TRUE(SameReportText(FullDetailReport(house, housePrepayments).workspace, Workspace()));
    EXPECT_EQ(Text("ActiveNumber"), " 1");
    EXPECT_EQ(Text("ActiveTitle"), house.loan.Title.Trimmed());
    menu->Editor().hide();
}

// --- The settings file as QSettings writes it ----------------------------------------------------

TEST(SettingsFileTest, ReadsWhatQSettingsWrote) {
    TempDir dir;
    const std::filesystem::path file = dir / "Ferrowick.conf";
    // Values that the INI format has to quote or escape: commas would otherwise make a list, a
    // semicolon a comment, and a leading "@" marks a special type. When editing the byte escapes,
    // note that \x swallows every hex digit after it; here "r" and the blank end them.
    const std::map<std::string, std::string> values = {
        {"owner", "Smith, Ann & Bob"},
        {"plain", "Ann"},
        {"padded", "  blanks at both ends  "},
        {"quotes", "say \"hi\" \\ back"},
        {"controls", "tab\there\nnew line"},
        {"at", "@home"},
        {"empty", ""},
        {"unicode", "J\xc3\xb6rg \xe2\x82\xac 10"},
        {"dataFolder", "/home/ann/My Loans; 2024 = old"},
    };
    {
        QSettings settings(QString::fromStdString(file.string()), QSettings::IniFormat);
        for (const auto& [key, value] : values)
            settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
        // The same key in another section. A reader that ignores section headers could return this
        // for "owner", whose real value QSettings keeps under [General].
        settings.setValue("Window/owner", "not General");
        // Forces the write now, so that status() covers it and the file is complete before it is
        // read back.
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
    }
    PosixFileSystem fs;
    for (const auto& [key, value] : values)
        EXPECT_EQ(ReadSettingsValue(fs, file, key), value) << key << " in\n" << ReadBytes(file);
    // A missing key gives nullopt, unlike the key "empty" above, which is present and gives "".
    EXPECT_EQ(ReadSettingsValue(fs, file, "missing"), std::nullopt);
}

TEST(SettingsFileTest, IsTheFileTheDesktopProgramKeepsItsSettingsIn) {
    // Test mode sends QSettings elsewhere; the program itself never runs in it.
    QStandardPaths::setTestModeEnabled(false);
    // Only the file name is asked for and no value is set, so the user's real settings are not
    // written.
    const QString native = QSettings("Ferrowick", "Ferrowick").fileName();
    // Switched back on before the check, so the later tests keep out of the real settings whatever
    // its result.
    QStandardPaths::setTestModeEnabled(true);
    EXPECT_EQ(SettingsFilePath(EnvText("XDG_CONFIG_HOME"), EnvText("HOME")),
              std::filesystem::path(native.toStdString()));
}

}  // namespace
}  // namespace ferrow::ui::testing
