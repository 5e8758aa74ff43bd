// Every way of ending the program saves the data file exactly once and ends the program; a
// save that fails lets the user stay so that nothing is lost.
#include <QCloseEvent>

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

}  // namespace
}  // namespace ferrow::ui::testing
