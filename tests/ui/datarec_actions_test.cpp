// Actions that reach the record editor back to back, the way assistive tools send them (a press,
// a box's text, another press, with nothing in between) and the way the scroll bar's arrow
// repeats while a message box has the mouse: each acts on the record the window shows, in the
// order it came, and none acts while the window is hidden or another action is under way.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>

#include "editor_fixture.h"

namespace ferrow::ui::testing {
namespace {

using DataRecActionsTest = EditorTest;

// What an assistive tool does: presses a button, or sets a box's whole text, through the
// control's accessibility interface.
void PressAsTool(QWidget* button) {
    ASSERT_NE(button, nullptr);
    QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(reading, nullptr);
    ASSERT_NE(reading->actionInterface(), nullptr);
    reading->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

void SetTextAsTool(QLineEdit* box, const QString& text) {
    ASSERT_NE(box, nullptr);
    QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(reading, nullptr);
    ASSERT_NE(reading->editableTextInterface(), nullptr);
    reading->editableTextInterface()->replaceText(0, reading->textInterface()->characterCount(),
                                                  text);
}

// Lets whatever is pending run, a press's own timer included.
void Settle() { QTest::qWait(300); }

TEST_F(DataRecActionsTest, EditAddAndATitleSentAtOnceAppendTheNewRecord) {
    OpenWithTitles({"One", "Two", "Three"});
    // The editor's own event loop while it is open, as the modal window has it.
    platform.OnModal("DataRec", [](QWidget& editor) {
        EXPECT_TRUE(QTest::qWaitFor([&editor] { return !editor.isVisible(); }, 3000))
            << "the editor did not close";
    });
    // All in one turn of the event loop: the first opens the editor, the rest reach it there.
    QTimer::singleShot(0, menu.get(), [this] { Trigger("EditEdt"); });
    QTimer::singleShot(0, menu.get(), [this] { PressAsTool(In<QWidget>(Editor(), "AddRecord")); });
    QTimer::singleShot(0, menu.get(), [this] { SetTextAsTool(Box("title"), "Boat"); });
    QTimer::singleShot(0, menu.get(), [this] { PressAsTool(In<QWidget>(Editor(), "ExitButton")); });
    ASSERT_TRUE(QTest::qWaitFor([this] { return !platform.modalShown.empty(); }, 3000));
    Settle();
    EXPECT_FALSE(Editor().isVisible());
    EXPECT_TRUE(TitlesIn(dir / kWorkingFile) ==
                (std::vector<std::string>{"One", "Two", "Three", "Boat"}))
        << "record 1 is " << OnDisk(1).Title.Trimmed() << ", " << RecordsOnDisk() << " records";
}

TEST_F(DataRecActionsTest, ATitleSentRightAfterNextGoesToTheRecordNextLeadsTo) {
    struct Row {
        const char* button;
        int from;
        const char* title;  // sent for record 2
    };
    const Row rows[] = {{"NextButton", 1, "Second"}, {"PreviousButton", 3, "Middle"}};
    OpenWithTitles({"One", "Two", "Three"});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        GoTo(row.from);
        QTimer::singleShot(0, menu.get(), [&] { PressAsTool(Control<QWidget>(row.button)); });
        QTimer::singleShot(0, menu.get(), [&] { SetTextAsTool(Box("title"), row.title); });
        Settle();
        EXPECT_EQ(BoxText("CurRec"), " 2");
        Press("ExitButton");
        EXPECT_TRUE(TitlesIn(dir / kWorkingFile) ==
                    (std::vector<std::string>{"One", row.title, "Three"}))
            << "record " << row.from << " is " << OnDisk(row.from).Title.Trimmed();
    }
}

TEST_F(DataRecActionsTest, AToolsPressIsAnsweredBeforeTheBoxItBringsUp) {
    OpenWithTitles({"One"});
    GoTo(1);
    Type("principal", "100000");
    Type("interest", "7.5");
    Type("term", "360");
    bool answered = false, boxAfterAnswer = false;
    platform.shower = [&](const Message&) { boxAfterAnswer = answered; };
    PressAsTool(In<QWidget>(Editor(), "Command1"));  // the tool waits for this to return
    answered = true;
    Settle();
    platform.shower = nullptr;
    EXPECT_EQ(platform.MessageTexts(), std::vector<std::string>{"Payment will be 699.21"});
    EXPECT_TRUE(boxAfterAnswer) << "the tool was kept waiting while the box was up";
    Editor().hide();
}

TEST_F(DataRecActionsTest, AHiddenEditorTakesNoButton) {
    struct Row {
        const char* button;
    };
    const Row rows[] = {{"AddRecord"}, {"Command1"}, {"ExitButton"}, {"DeleteRecord"}};
    OpenWithTitles({"One", "Two", "Three"});
    GoTo(1);
    Editor().hide();  // closed, its boxes still holding record 1
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        SetTextAsTool(Box("title"), "Intruder");
        PressAsTool(In<QWidget>(Editor(), row.button));
        Settle();
        EXPECT_FALSE(Editor().isVisible());
        EXPECT_FALSE(state->editor.Adding());
        EXPECT_TRUE(TitlesIn(dir / kWorkingFile) ==
                    (std::vector<std::string>{"One", "Two", "Three"}));
        EXPECT_TRUE(platform.messages.empty()) << platform.messages.front().text;
        EXPECT_TRUE(platform.questions.empty()) << platform.questions.front().text;
    }
}

TEST_F(DataRecActionsTest, APressWhileAnotherActionsBoxIsUpIsIgnored) {
    OpenWithTitles({"One", "Two"});
    GoTo(1);
    Type("principal", "100000");
    Type("interest", "7.5");
    Type("term", "360");
    // While "Payment will be" is on screen a tool presses " Add New  Record" and "* OK *".
    platform.shower = [this](const Message&) {
        PressAsTool(In<QWidget>(Editor(), "AddRecord"));
        PressAsTool(In<QWidget>(Editor(), "ExitButton"));
        Settle();
    };
    Press("Command1");
    platform.shower = nullptr;
    Settle();
    EXPECT_EQ(platform.MessageTexts(), std::vector<std::string>{"Payment will be 699.21"});
    EXPECT_TRUE(Editor().isVisible());
    EXPECT_FALSE(state->editor.Adding());
    EXPECT_EQ(BoxText("title"), "One");
    EXPECT_EQ(RecordsOnDisk(), 2u);
    Editor().hide();
}

TEST_F(DataRecActionsTest, TextAToolPutsAfterTheClearedBlankIsTypedOverIt) {
    struct Row {
        const char* box;
        int at;  // where the tool inserts, in the box holding the cleared blank
        const char* text;
    };
    const Row rows[] = {{"title", 1, "Boat"}, {"comments", 1, "blue"}, {"principal", 1, "5000"}};
    OpenWithTitles({"One"});
    GoTo(1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.box);
        Press("AddRecord");
        QLineEdit* box = Box(row.box);
        ASSERT_EQ(box->text().toStdString(), " ");
        QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(reading->editableTextInterface(), nullptr);
        reading->editableTextInterface()->insertText(row.at, row.text);
        EXPECT_EQ(box->text().toStdString(), row.text);
        Press("DeleteRecord");  // drops the record being added
    }
    Editor().hide();
}

// Where the middle of a part of the scroll bar is.
QPoint Middle(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
}

TEST_F(DataRecActionsTest, OneClickOnTheScrollBarsArrowMovesOneRecordWhateverTheStoreSays) {
    OpenWithTitles({"One", "Two", "Three", "Four", "Five", "Six", "Seven"});
    GoTo(7);
    Press("AddRecord");
    Type("title", "Boat");  // no figures: the store says the payment was not computed
    // Each message in a real box, which takes the mouse until the user answers it, well after
    // the arrow would have begun to repeat.
    platform.shower = [](const Message& message) {
        QMessageBox box(QMessageBox::NoIcon, "QFEN", QString::fromStdString(message.text),
                        QMessageBox::Ok);
        QTimer::singleShot(900, &box, &QMessageBox::accept);
        box.exec();
    };
    QScrollBar* bar = In<QScrollBar>(Editor(), "HScroller");
    ASSERT_EQ(bar->value(), 7);
    // The button goes down on the arrow; its release goes to the box.
    QTest::mousePress(bar, Qt::LeftButton, {}, Middle(bar, QStyle::SC_ScrollBarSubLine));
    QTest::qWait(900);
    platform.shower = nullptr;
    EXPECT_EQ(platform.messages.size(), 1u) << platform.messages.back().text;
    EXPECT_TRUE(
        TitlesIn(dir / kWorkingFile) ==
        (std::vector<std::string>{"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Boat"}));
    EXPECT_EQ(BoxText("CurRec"), " 6");
    EXPECT_EQ(BoxText("MaxRec"), " 8");
    EXPECT_EQ(BoxText("title"), "Six");
    EXPECT_EQ(bar->value(), 6);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, Middle(bar, QStyle::SC_ScrollBarSubLine));
    Editor().hide();
}

}  // namespace
}  // namespace ferrow::ui::testing
