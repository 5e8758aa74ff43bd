// The main window on real data directories: start-up, record navigation, Go To, the editor's
// two ways of opening, purge, the outside programs, the owner name and the hint.
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTest>

#include "text/textconv.h"
#include "ui/about/aboutform.h"
#include "ui/datarec/datarec.h"
#include "ui_fixture.h"

namespace ferrow::ui::testing {
namespace {

using StartupTest = MainMenuTest;

// A start in an empty folder has to make its own files and end with no record active, which the
// panel shows as number 0 and no title.
TEST_F(StartupTest, EmptyDirectoryCreatesAnEmptyDatabaseAndShowsAnEmptyPanel) {
    Open({}, /*withDataFile=*/false);
    EXPECT_EQ(platform.MessageTexts(), std::vector<std::string>{"Building New Loan Data Base"});
    EXPECT_EQ(platform.modalShown, std::vector<std::string>{"Welcome"});
    EXPECT_TRUE(platform.modalLeftOpen.empty()) << "Continue must close Welcome";
    // Numbers are written with a leading blank where a sign would stand, hence " 0" here and in
    // the panel.
    EXPECT_EQ(ReadBytes(dir / "Qfen.Ptr").substr(0, 2), " 0");
    EXPECT_TRUE(std::filesystem::exists(dir / "Ferrow.dat"));
    // file_size throws for a missing file, so this also proves that the Working file was made.
    EXPECT_EQ(std::filesystem::file_size(dir / "Ferrow.tmp"), 0u);
    EXPECT_TRUE(state->db.AddMode);
    EXPECT_EQ(Text("ActiveNumber"), " 0");
    EXPECT_EQ(Text("ActiveTitle"), "");
    EXPECT_EQ(menu->windowTitle().toStdString(), "QfeN   -  ");
    // The hourglass must have been shown at least once during the start and taken back by its end.
    EXPECT_GE(platform.hourglassCount, 1);
    EXPECT_EQ(platform.pointer, Pointer::Default);
}

TEST_F(StartupTest, ExistingDataFileMakesRecordOneActive) {
    // Set before Open, because the title bar is expected to carry the owner as soon as the start
    // is over.
    platform.settings["owner"] = "Ann Smith";
    Open({"House on Elm", "Car", "Boat"});
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(state->db.RecordCount, 3);
    EXPECT_EQ(state->db.ActiveRecNo, 1);
    // The Working file must hold the same loans in the same order as the data file.
    EXPECT_EQ(TitlesIn(dir / "Ferrow.tmp"),
              (std::vector<std::string>{"House on Elm", "Car", "Boat"}));
    EXPECT_EQ(Text("ActiveNumber"), " 1");
    EXPECT_EQ(Text("ActiveTitle"), "House on Elm");
    EXPECT_EQ(menu->windowTitle().toStdString(), "QfeN   -  Ann Smith");
}

// Builds the state and the window by hand instead of through the fixture's Open, because the event
// filter has to be in place between the window's construction and its start.
TEST_F(StartupTest, TheMainWindowIsDrawnBeforeWelcomeAndBeforeTheLoansAreRead) {
    // What the start had done when the main window was first painted.
    struct FirstPaint : QObject {
        std::filesystem::path working;
        bool painted = false, welcomeBuilt = false, workingMade = false;
        bool eventFilter(QObject* watched, QEvent* event) override {
            // Only the first paint counts; later ones would find Welcome and the Working file
            // already there.
            if (event->type() == QEvent::Paint && !painted) {
                painted = true;
                welcomeBuilt = watched->findChild<QWidget*>("Welcome") != nullptr;
                workingMade = std::filesystem::exists(working);
            }
            // False lets the event go on to the window, which is then painted as usual.
            return false;
        }
    } firstPaint;
    firstPaint.working = dir / "Ferrow.tmp";
    WriteBytes(dir / kLoanDataFile, RecordsBytes({"House on Elm"}));
    bool paintedWhenWelcomeCame = false;
    platform.OnModal("Welcome", [&](QWidget& w) {
        // Runs while Welcome is up, so it records whether the paint came first; the click then
        // closes Welcome and lets the start go on.
        paintedWhenWelcomeCame = firstPaint.painted;
        Click(w, "Command1");
    });
    state = std::make_unique<AppState>(platform, dir.Path());
    menu = std::make_unique<MainMenu>(*state);
    menu->installEventFilter(&firstPaint);
    ASSERT_TRUE(menu->Open());
    menu->removeEventFilter(&firstPaint);
    EXPECT_TRUE(paintedWhenWelcomeCame);
    EXPECT_FALSE(firstPaint.welcomeBuilt);
    EXPECT_FALSE(firstPaint.workingMade);
    // The start goes on as before: the Working file made, record one in the panel.
    EXPECT_EQ(TitlesIn(dir / "Ferrow.tmp"), std::vector<std::string>{"House on Elm"});
    EXPECT_EQ(Text("ActiveTitle"), "House on Elm");
}

TEST_F(StartupTest, ASignalDuringTheStartEndsTheRunWithoutASaveThatCannotBe) {
    // SIGTERM reaches the program as a byte on a socket, as the desktop program watches it;
    // here it is waiting before the start begins. Whichever event loop of the start or after
    // it handles it first, the run ends without a failed save, the user's file as it was and
    // no Working file left behind for the next start to offer.
    const std::string before = RecordsBytes({"House on Elm", "Car"});
    // The exact bytes are kept in `before`, so the check at the end catches a rewrite that merely
    // leaves the titles alike.
    WriteBytes(dir / kLoanDataFile, before);
    platform.OnModal("Welcome", [](QWidget& w) { Click(w, "Command1"); });
    state = std::make_unique<AppState>(platform, dir.Path());
    menu = std::make_unique<MainMenu>(*state);
    int sockets[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    // The notifier fires only from a running event loop, so the waiting byte is picked up at the
    // first loop that the start enters, or by processEvents below.
    QSocketNotifier notifier(sockets[1], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char byte;
        ASSERT_EQ(::read(sockets[1], &byte, 1), 1);
        // One byte stands for one signal; switching the notifier off keeps the shutdown from being
        // asked for twice.
        notifier.setEnabled(false);
        menu->SaveOnShutdown();
    });
    // Written before Open, so the signal is already pending when the start begins.
    ASSERT_EQ(::write(sockets[0], "t", 1), 1);

    // Open still reports success even if the run has been ended from within it.
    ASSERT_TRUE(menu->Open());
    // Gives the notifier a loop to fire in, should none have run during the start.
    QCoreApplication::processEvents();
    EXPECT_TRUE(menu->HasEnded());
    // Exactly one end, with status 0: a second one would add another entry.
    EXPECT_EQ(platform.endStatuses, std::vector<int>{0});
    EXPECT_EQ(platform.MessageTexts(), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes(dir / kLoanDataFile), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "Ferrow.tmp"));
    menu->hide();
    ::close(sockets[0]);
    ::close(sockets[1]);
}

using NavigationTest = MainMenuTest;

// Walks 1, 2, 3 and back to 2, with one extra press at each end that must leave the record and the
// panel as they are.
TEST_F(NavigationTest, NextAndPreviousStopSilentlyAtTheEnds) {
    Open({"One", "Two", "Three"});
    ClickMain("PreviousButton");
    EXPECT_EQ(Text("ActiveNumber"), " 1");
    ClickMain("NextButton");
    EXPECT_EQ(Text("ActiveNumber"), " 2");
    EXPECT_EQ(Text("ActiveTitle"), "Two");
    // The step must load the loan itself and not just renumber the panel. Titles are padded with
    // blanks, hence the trimming.
    EXPECT_EQ(state->db.CurrentLoan.Title.Trimmed(), "Two");
    ClickMain("NextButton");
    // Already on record 3 of 3, so this press has nowhere to go.
    ClickMain("NextButton");
    EXPECT_EQ(state->db.ActiveRecNo, 3);
    EXPECT_EQ(Text("ActiveTitle"), "Three");
    ClickMain("PreviousButton");
    EXPECT_EQ(Text("ActiveNumber"), " 2");
    EXPECT_EQ(state->db.LoadedRecNo, 2);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(platform.pointer, Pointer::Default);
    EXPECT_FALSE(menu->Editor().isVisible()) << "stepping reads the editor without showing it";
}

TEST_F(NavigationTest, EmptyFileNextAndPreviousDoNothing) {
    Open({}, false);
    // Drops the message about the new data base from the start, so that the check below sees only
    // what the buttons cause.
    platform.messages.clear();
    ClickMain("NextButton");
    ClickMain("PreviousButton");
    EXPECT_EQ(state->db.ActiveRecNo, 0);
    EXPECT_EQ(Text("ActiveNumber"), " 0");
    EXPECT_TRUE(platform.messages.empty());
}

struct GoToCase {
    const char* name;
    std::vector<std::string> titles;
    // std::nullopt is Cancel and an empty string is OK on an empty box; both are expected to leave
    // the record alone without a message.
    std::optional<std::string> reply;
    int expectedRecord;  // 0: stays where it was
    // Separate from expectedRecord, since staying put can be silent ("abc") or come with a message
    // ("4" of 3).
    bool invalidMessage;
};

class GoToTest : public MainMenuTest, public ::testing::WithParamInterface<GoToCase> {};

TEST_P(GoToTest, ReadsTheLeadingNumber) {
    const GoToCase& c = GetParam();
    // A case without titles starts without a data file, so its active record is 0.
    Open(c.titles, !c.titles.empty());
    platform.messages.clear();
    // The reply is queued before the menu item is triggered, because the input box is answered
    // during the trigger.
    platform.inputs.push_back(c.reply);
    Trigger("EditGoTo");
    ASSERT_EQ(platform.inputCalls.size(), 1u);
    EXPECT_EQ(platform.inputCalls[0].prompt, "Which Record Number ?");
    EXPECT_EQ(platform.inputCalls[0].title, "Go To...");
    EXPECT_EQ(platform.inputCalls[0].defaultText, "");
    if (c.invalidMessage) {
        EXPECT_EQ(platform.messages,
                  std::vector<Message>{Message::Stop("Invalid Record Number Entered!", "ERROR")});
    } else {
        EXPECT_TRUE(platform.messages.empty());
    }
    // Where the start left the active record: 1 when there are loans, 0 in an empty file.
    const int before = c.titles.empty() ? 0 : 1;
    if (c.expectedRecord == 0) {
        EXPECT_EQ(state->db.ActiveRecNo, before);
        EXPECT_FALSE(menu->Editor().isVisible());
    } else {
        EXPECT_EQ(state->db.ActiveRecNo, c.expectedRecord);
        EXPECT_TRUE(menu->Editor().isVisible()) << "Go To shows the editor modelessly";
        // The one modal window is Welcome from the start.
        EXPECT_TRUE(platform.modalShown.size() == 1) << "and not modally";
        // Records count from 1 and the vector from 0: for "3abc" record 3 is titles[2], "Three".
        EXPECT_EQ(state->db.CurrentLoan.Title.Trimmed(),
                  c.titles[static_cast<std::size_t>(c.expectedRecord - 1)]);
        // The editor's own field is checked as well as the loaded loan, since either could be left
        // on the old record.
        auto* title = menu->Editor().findChild<QLineEdit*>("title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text().trimmed().toStdString(),
                  c.titles[static_cast<std::size_t>(c.expectedRecord - 1)]);
        // The panel names the loan the next report uses, at once.
        EXPECT_EQ(Text("ActiveNumber"), NumberToText(c.expectedRecord));
        EXPECT_EQ(Text("ActiveTitle"), c.titles[static_cast<std::size_t>(c.expectedRecord - 1)]);
        menu->Editor().hide();
    }
}

// Also the starting data of later tests; the titles differ, so a title alone tells which record is
// shown.
const std::vector<std::string> kThree = {"One", "Two", "Three"};

// The leading number is rounded with halves going to the even neighbour: 2.6 gives 3 and 2.5 gives
// 2. A reply worth exactly 0 ("abc", empty, or "0") stays silently, while 0.4 and -1 get the
// message although they too lie below record 1; so zero is told apart before rounding.
INSTANTIATE_TEST_SUITE_P(Replies, GoToTest,
                         ::testing::Values(GoToCase{"DigitThenLetters", kThree, "3abc", 3, false},
                                           GoToCase{"LettersOnly", kThree, "abc", 0, false},
                                           GoToCase{"MinusOne", kThree, "-1", 0, true},
                                           GoToCase{"BelowOne", kThree, "0.4", 0, true},
                                           GoToCase{"RoundsUp", kThree, "2.6", 3, false},
                                           GoToCase{"HalfGoesToEven", kThree, "2.5", 2, false},
                                           GoToCase{"BlanksIgnored", kThree, " 2 ", 2, false},
                                           GoToCase{"AboveCount", kThree, "4", 0, true},
                                           GoToCase{"Empty", kThree, "", 0, false},
                                           GoToCase{"Cancelled", kThree, std::nullopt, 0, false},
                                           GoToCase{"EmptyFileOne", {}, "1", 0, true},
                                           GoToCase{"EmptyFileThreeAbc", {}, "3abc", 0, true},
                                           GoToCase{"EmptyFileZero", {}, "0", 0, false}),
                         [](const ::testing::TestParamInfo<GoToCase>& info) {
                             // The name becomes part of the test's name, where GoogleTest allows
                             // only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

using EditTest = MainMenuTest;

// The same editor has two lives: the button shows it modally, Go To shows it modelessly, and Edit
// then hides it.
TEST_F(EditTest, OpensModallyOrHidesTheModelessEditor) {
    Open(kThree);
    ClickMain("Command1");
    EXPECT_EQ(platform.modalShown, (std::vector<std::string>{"Welcome", "DataRec"}));
    EXPECT_EQ(platform.pointer, Pointer::Default);

    platform.inputs.push_back("2");
    Trigger("EditGoTo");
    ASSERT_TRUE(menu->Editor().isVisible());
    Trigger("EditEdt");
    EXPECT_FALSE(menu->Editor().isVisible()) << "Edit closes a modeless editor";
    // Still Welcome and the one DataRec from the button above.
    EXPECT_EQ(platform.modalShown.size(), 2u) << "instead of opening a second one";
    EXPECT_EQ(platform.pointer, Pointer::Default);
}

TEST_F(EditTest, ThePanelFollowsGoToAndTheEditorsRecord) {
    Open(kThree);
    platform.inputs.push_back("3");
    Trigger("EditGoTo");
    EXPECT_EQ(Text("ActiveNumber"), " 3");
    EXPECT_EQ(Text("ActiveTitle"), "Three");
    // The editor's own scroll bar moves the active loan too.
    menu->Editor().findChild<QScrollBar*>("HScroller")->setValue(2);
    EXPECT_EQ(Text("ActiveNumber"), " 2");
    EXPECT_EQ(Text("ActiveTitle"), "Two");
    // A title stored by "Update Record" is the one the panel shows.
    menu->Editor().findChild<QLineEdit*>("title")->setText("Renamed");
    Click(menu->Editor(), "Command1");
    EXPECT_EQ(Text("ActiveTitle"), "Renamed");
    // Moving on after the rename shows that it stayed with record 2: record 3 is still "Three"
    // below.
    menu->Editor().findChild<QScrollBar*>("HScroller")->setValue(3);
    // Exit hides the editor but leaves the active loan where its scroll bar put it.
    Click(menu->Editor(), "ExitButton");
    EXPECT_FALSE(menu->Editor().isVisible());
    EXPECT_EQ(Text("ActiveNumber"), " 3");
    EXPECT_EQ(Text("ActiveTitle"), "Three");
}

using PurgeTest = MainMenuTest;

// After OK the folder should look as it does after a start in an empty one, apart from files that
// are not the program's own.
TEST_F(PurgeTest, OkDeletesEverythingAndEmptiesThePanel) {
    Open(kThree);
    // A detail file that must go, and below it a file of the user's that must stay.
    WriteBytes(dir / "Det1.Dat", " 1,0.0,             \r\n");
    WriteBytes(dir / "notes.txt", "kept");
    platform.messages.clear();
    platform.answers.push_back(Answer::Ok);
    Trigger("EditPurge");
    ASSERT_EQ(platform.questions.size(), 1u);
    EXPECT_EQ(platform.questions[0].title, "Delete All ?");
    EXPECT_EQ(state->db.RecordCount, 0);
    EXPECT_EQ(state->db.ActiveRecNo, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "Det1.Dat"));
    EXPECT_TRUE(std::filesystem::exists(dir / "notes.txt"));
    // The Working file is emptied, not missing: file_size would throw if it were gone.
    EXPECT_EQ(std::filesystem::file_size(dir / "Ferrow.tmp"), 0u);
    EXPECT_EQ(Text("ActiveNumber"), " 0");
    EXPECT_EQ(Text("ActiveTitle"), "");
    // The same message as a start in an empty folder gives.
    EXPECT_EQ(platform.MessageTexts(), std::vector<std::string>{"Building New Loan Data Base"});
}

TEST_F(PurgeTest, CancelChangesNothing) {
    Open(kThree);
    WriteBytes(dir / "Det1.Dat", " 1,0.0,             \r\n");
    platform.messages.clear();
    platform.answers.push_back(Answer::Cancel);
    // The answer queued above is Cancel, so the records, the detail file and the Working file must
    // all be as before.
    Trigger("EditPurge");
    EXPECT_EQ(state->db.RecordCount, 3);
    EXPECT_EQ(state->db.ActiveRecNo, 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "Det1.Dat"));
    EXPECT_EQ(TitlesIn(dir / "Ferrow.tmp"), kThree);
    EXPECT_EQ(Text("ActiveTitle"), "One");
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(PurgeTest, HidesAModelessEditorShowingARecordThatIsGone) {
    Open(kThree);
    // Go To leaves the editor open without blocking the menu, so the purge can be triggered with
    // record 2 still on show.
    platform.inputs.push_back("2");
    Trigger("EditGoTo");
    platform.answers.push_back(Answer::Ok);
    Trigger("EditPurge");
    EXPECT_FALSE(menu->Editor().isVisible());
}

using OutsideProgramsTest = MainMenuTest;

TEST_F(OutsideProgramsTest, CalculatorFromTheMenuAndThePictureAndTheManual) {
    Open(kThree);
    Trigger("OptionsCalc");
    // The picture is no button, so it gets a real mouse press and release. With the menu item
    // before it that makes two starts.
    QTest::mouseClick(Control("Picture2"), Qt::LeftButton);
    EXPECT_EQ(platform.calculatorStarts, 2);
    Trigger("LoanHelp");
    EXPECT_EQ(platform.manualOpens, 1);
}

using OwnerTest = MainMenuTest;

TEST_F(OwnerTest, OwnerNameIsAskedStoredAndShownAtOnce) {
    platform.settings["owner"] = "Old Name";
    Open(kThree);
    platform.inputs.push_back("Ferro & Wick Ltd");
    Trigger("OptionsOwner");
    ASSERT_EQ(platform.inputCalls.size(), 1u);
    // The box offers the present name, so that it can be corrected instead of typed again.
    EXPECT_EQ(platform.inputCalls[0].defaultText, "Old Name");
    // The ampersand must reach the title bar and the settings as typed.
    EXPECT_EQ(menu->windowTitle().toStdString(), "QfeN   -  Ferro & Wick Ltd");
    EXPECT_EQ(platform.settings["owner"], "Ferro & Wick Ltd");
    EXPECT_EQ(state->ownerName, "Ferro & Wick Ltd");

    // Cancel and an empty reply differ here: this one keeps the name, while the empty text further
    // down clears it and is stored as such.
    platform.inputs.push_back(std::nullopt);
    Trigger("OptionsOwner");
    EXPECT_EQ(state->ownerName, "Ferro & Wick Ltd") << "Cancel keeps the name";

    platform.inputs.push_back("");
    Trigger("OptionsOwner");
    EXPECT_EQ(menu->windowTitle().toStdString(), "QfeN   -  ");
    EXPECT_EQ(platform.settings["owner"], "");
}

using AboutTest = MainMenuTest;

// The second trigger must find the open box again instead of stacking another over it.
TEST_F(AboutTest, OneAboutBoxAtATimeAndContinueDestroysIt) {
    Open(kThree);
    Trigger("About");
    Trigger("About");
    EXPECT_EQ(menu->findChildren<AboutForm*>().size(), 1);
    AboutForm* about = menu->AboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(about->windowTitle().toStdString(), "Ferrowick   ver 5.0w");
    Click(*about, "Command1");
    // A deferred delete waits for an event loop, and none is running here; sending the posted
    // events carries it out now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window must forget the destroyed box, or the next About would reach for a deleted
    // object.
    EXPECT_EQ(menu->AboutWindow(), nullptr);
    Trigger("About");
    EXPECT_NE(menu->AboutWindow(), nullptr) << "the next About creates it afresh";
    menu->AboutWindow()->close();
}

using HintTest = MainMenuTest;

TEST_F(HintTest, HintShowsWhileTheWindowIsActive) {
    Open(kThree);
    auto* hint = Control<QLabel>("SelMsg");
    QApplication::setActiveWindow(menu.get());
    EXPECT_TRUE(hint->isVisible());
    // A second top-level window is needed to take the activation away from the main window.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    EXPECT_FALSE(hint->isVisible());
    // Coming back must show the hint again, so hiding it is not for good.
    QApplication::setActiveWindow(menu.get());
    EXPECT_TRUE(hint->isVisible());
    other.hide();
}

}  // namespace
}  // namespace ferrow::ui::testing

namespace ferrow::ui::testing {
namespace {

// Typing into the modeless editor and then stepping, going elsewhere or hiding it from the main
// window keeps what was typed, as the editor's own stepping does.
class TypedChangesTest : public MainMenuTest {
  protected:
    // Opens the editor through Go To, so it is modeless and the main window stays usable. The new
    // title is only put into the field; Update Record is not pressed, so whatever reaches the file
    // was stored by the step under test.
    void OpenEditorOn(const char* record, const char* newTitle) {
        Open({"One", "Two", "Three"});
        platform.inputs.push_back(record);
        Trigger("EditGoTo");
        ASSERT_TRUE(menu->Editor().isVisible());
        menu->Editor().findChild<QLineEdit*>("title")->setText(newTitle);
    }
};

// Loading record 3 into the fields would overwrite the typed title, so it has to be stored under
// record 2 first; both halves are checked, the file and then the field.
TEST_F(TypedChangesTest, NextStoresTheEditorFirst) {
    OpenEditorOn("2", "Two, typed");
    ClickMain("NextButton");
    EXPECT_EQ(TitlesIn(dir / "Ferrow.tmp"),
              (std::vector<std::string>{"One", "Two, typed", "Three"}));
    EXPECT_EQ(state->db.ActiveRecNo, 3);
    EXPECT_EQ(menu->Editor().findChild<QLineEdit*>("title")->text().trimmed(), "Three");
    menu->Editor().hide();
}

TEST_F(TypedChangesTest, EditHidingTheEditorStoresIt) {
    OpenEditorOn("3", "Three, typed");
    Trigger("EditEdt");
    EXPECT_FALSE(menu->Editor().isVisible());
    // The typed title is looked for in the Working file, which is where edits go while the program
    // runs.
    EXPECT_EQ(TitlesIn(dir / "Ferrow.tmp"),
              (std::vector<std::string>{"One", "Two", "Three, typed"}));
}

// Goes backwards from 3 to 1, so that the typed text must land in the record being left and not in
// the one being opened.
TEST_F(TypedChangesTest, GoToAnotherRecordStoresTheEditorFirst) {
    OpenEditorOn("3", "Three, typed");
    platform.inputs.push_back("1");
    Trigger("EditGoTo");
    EXPECT_EQ(TitlesIn(dir / "Ferrow.tmp"),
              (std::vector<std::string>{"One", "Two", "Three, typed"}));
    EXPECT_EQ(menu->Editor().findChild<QLineEdit*>("title")->text().trimmed(), "One");
    menu->Editor().hide();
}

}  // namespace
}  // namespace ferrow::ui::testing
