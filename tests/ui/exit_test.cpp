// Every way of ending the program saves the data file exactly once and ends the program; a
// save that fails lets the user stay so that nothing is lost.
#include <QCloseEvent>
#include <utility>

#include "core/faulty_filesystem.h"
#include "ui/datarec/datarec.h"
#include "ui_fixture.h"

namespace ferrow::ui::testing {
namespace {

enum class Way { FileExit, ExitButton, CloseWindow, Shutdown };

struct ExitCase {
    const char* name;
    Way way;
};

class ExitTest : public MainMenuTest, public ::testing::WithParamInterface<ExitCase> {
  protected:
    void End(Way way) {
        switch (way) {
            case Way::FileExit:
                Trigger("ExitExit");
                break;
            case Way::ExitButton:
                ClickMain("Exit");
                break;
            case Way::CloseWindow:
                menu->close();
                break;
            case Way::Shutdown:
                menu->SaveOnShutdown();
                break;
        }
    }
};

TEST_P(ExitTest, SavesOnceAndEnds) {
    Open({"One", "Two", "Three"});
    // A change of this run, made through the Working file as the editor makes it.
    state->db.CurrentLoan = Loan(2, "Two, changed");
    ASSERT_TRUE(WriteRecord(state->db, platform, 2));
    platform.messages.clear();

    End(GetParam().way);
    EXPECT_EQ(platform.endStatuses, std::vector<int>{0});
    EXPECT_EQ(TitlesIn(dir / "Ferrow.dat"),
              (std::vector<std::string>{"One", "Two, changed", "Three"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "Ferrow.tmp"));
    EXPECT_TRUE(platform.messages.empty());

    // Whatever comes after (the window closing, the application quitting) saves nothing more:
    // a second save would find no Working file and say so.
    End(Way::CloseWindow);
    End(Way::Shutdown);
    End(Way::FileExit);
    EXPECT_EQ(platform.endStatuses, std::vector<int>{0});
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(TitlesIn(dir / "Ferrow.dat"),
              (std::vector<std::string>{"One", "Two, changed", "Three"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, ExitTest,
                         ::testing::Values(ExitCase{"FileExit", Way::FileExit},
                                           ExitCase{"ExitButton", Way::ExitButton},
                                           ExitCase{"CloseWindow", Way::CloseWindow},
                                           ExitCase{"SessionLogout", Way::Shutdown}),
                         [](const auto& info) { return std::string(info.param.name); });

using EndWithEditorTest = MainMenuTest;

TEST_F(EndWithEditorTest, AModelessEditorIsClosedBeforeTheSave) {
    Open({"One", "Two"});
    bool closedFirst = false;
    QObject::connect(&menu->Editor(), &DataRec::Closed,
                     [&] { closedFirst = std::filesystem::exists(dir / "Ferrow.tmp"); });
    platform.inputs.push_back("2");
    Trigger("EditGoTo");
    ASSERT_TRUE(menu->Editor().isVisible());
    Trigger("ExitExit");
    EXPECT_FALSE(menu->Editor().isVisible());
    EXPECT_TRUE(closedFirst) << "the editor stores its record before the data file is rebuilt";
    EXPECT_EQ(platform.endStatuses, std::vector<int>{0});
    EXPECT_FALSE(std::filesystem::exists(dir / "Ferrow.tmp"));
}

using FailedSaveTest = MainMenuTest;

// Ferrow.dat replaced by a folder with something in it: nothing can be renamed over it.
void BlockDataFile(const TempDir& dir) {
    std::filesystem::remove(dir / "Ferrow.dat");
    std::filesystem::create_directory(dir / "Ferrow.dat");
    WriteBytes(dir / "Ferrow.dat" / "x", "x");
}

void UnblockDataFile(const TempDir& dir) { std::filesystem::remove_all(dir / "Ferrow.dat"); }

TEST_F(FailedSaveTest, UserMayStayAndEndLaterWithNothingLost) {
    Open({"One", "Two"});
    BlockDataFile(dir);
    platform.messages.clear();
    // The disk-error prompt ("Can't open your file for that type of access.") gives up, then
    // our question is answered No.
    platform.answers = {Answer::Cancel, Answer::No};
    auto closing = std::make_unique<QCloseEvent>();
    QCoreApplication::sendEvent(menu.get(), closing.get());
    EXPECT_FALSE(closing->isAccepted()) << "the window stays";
    EXPECT_TRUE(platform.endStatuses.empty());
    ASSERT_FALSE(platform.questions.empty());
    EXPECT_NE(platform.questions.back().text.find("End the program anyway?"), std::string::npos);
    EXPECT_TRUE(platform.answers.empty());
    EXPECT_FALSE(platform.messages.empty()) << "the storage layer says the save failed";
    EXPECT_EQ(TitlesIn(dir / "Ferrow.tmp"), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(state->db.RecordCount, 2) << "the run goes on with its Working file";

    UnblockDataFile(dir);
    platform.answers.clear();
    platform.messages.clear();
    Trigger("ExitExit");
    EXPECT_EQ(platform.endStatuses, std::vector<int>{0});
    EXPECT_EQ(TitlesIn(dir / "Ferrow.dat"), (std::vector<std::string>{"One", "Two"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "Ferrow.tmp"));
}

TEST_F(FailedSaveTest, UserMayEndAnyway) {
    Open({"One"});
    BlockDataFile(dir);
    platform.answers = {Answer::Cancel, Answer::Yes};
    Trigger("ExitExit");
    EXPECT_EQ(platform.endStatuses, std::vector<int>{0});
    EXPECT_TRUE(std::filesystem::exists(dir / "Ferrow.tmp")) << "the run's changes are not deleted";
    EXPECT_TRUE(platform.answers.empty());
}

// The exit's delete of Ferrow.tmp interrupted (EINTR, as an interrupting tracer or a network
// folder gives it) shows its box; a signal while that box is up must not save again (the
// Working file is closed by then, so that save could only fail, with a false "could not be
// saved" and a question that keeps the program): the program ends once, after the box.
TEST_F(FailedSaveTest, AnEndingDuringTheExitsBoxEndsTheProgramOnce) {
    ::ferrow::testing::FaultyFileSystem files;
    files.FailAlways(::ferrow::testing::FsOp::Remove, "Ferrow.tmp", std::errc::interrupted);
    fileSystem = &files;
    Open({"One", "Two"});
    platform.messages.clear();
    bool signalled = false;
    platform.shower = [&](const Message&) {
        if (!std::exchange(signalled, true)) menu->SaveOnShutdown();
    };
    Trigger("ExitExit");
    platform.shower = nullptr;
    EXPECT_EQ(platform.MessageTexts(),
              std::vector<std::string>{
                  "Ferrow.dat has been saved, but Ferrow.tmp could not be deleted."});
    EXPECT_TRUE(platform.questions.empty()) << platform.questions.back().text;
    EXPECT_EQ(platform.endStatuses, std::vector<int>{0});
    EXPECT_EQ(TitlesIn(dir / "Ferrow.dat"), (std::vector<std::string>{"One", "Two"}));
    // The lock goes before the file system it was taken through.
    state->dataLock.Release();
}

// A signal or a logout while the recovery question is up waits for the start: No keeps the
// leftover as the question promised, the run ends then, and no false "could not be saved".
TEST_F(FailedSaveTest, AnEndingDuringTheRecoveryQuestionWaitsForTheStart) {
    WriteBytes(dir / kWorkingFile, RecordsBytes({"One", "Two, edited", "Three"}));
    platform.asker = [this](const Question&) {
        menu->SaveOnShutdown();
        return Answer::No;
    };
    Open({"One", "Two"});
    platform.asker = nullptr;
    EXPECT_TRUE(menu->HasEnded());
    EXPECT_EQ(platform.endStatuses, std::vector<int>{0});
    EXPECT_EQ(platform.MessageTexts(), std::vector<std::string>{});
    EXPECT_EQ(TitlesIn(dir / kLoanDataFile), (std::vector<std::string>{"One", "Two"}));
    EXPECT_FALSE(std::filesystem::exists(dir / kWorkingFile));
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        if (!IsUnsavedCopyName(entry.path().filename().string())) continue;
        ++kept;
        EXPECT_EQ(TitlesIn(entry.path()),
                  (std::vector<std::string>{"One", "Two, edited", "Three"}));
    }
    EXPECT_EQ(kept, 1);
    menu->hide();
}

}  // namespace
}  // namespace ferrow::ui::testing
