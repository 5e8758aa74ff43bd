// Undo of what the program does to the workspace: every change it makes is one step, so Ctrl+Z
// brings back exactly the text before it, and so does a key typed over the whole text that
// "Report" leaves selected.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <functional>
#include <ostream>

#include "core/report_check.h"
#include "ui_fixture.h"

namespace ferrow::ui::testing {
namespace {

using ferrow::testing::SameReportText;

constexpr const char* kBefore = "Earlier notes\r\nkept in front\r\n";

class UndoTest : public MainMenuTest {
  protected:
    void SetUp() override {
        Open({"One"});
        state->workspace.SetText(kBefore);
    }
    QPlainTextEdit* Buffer() { return menu->Buffer(); }
    // Selects `length` characters from `start` as the user would, in the text box.
    void Select(int start, int length) {
        QTextCursor c(Buffer()->document());
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        Buffer()->setTextCursor(c);
    }
    void Undo() { QTest::keyClick(Buffer(), Qt::Key_Z, Qt::ControlModifier); }
    // The yearly schedule of the loan's first year, 1994, alone or of three years on.
    void Yearly(bool continuous) {
        platform.OnModal("PrintSelection", [continuous](QWidget& w) {
            w.findChild<QRadioButton*>(continuous ? "OptC" : "OptS")->click();
            w.findChild<QLineEdit*>("SYear")->setText("1994");
            if (continuous) w.findChild<QLineEdit*>("NumYears")->setText("3");
            Click(w, "Command1");
        });
        Trigger("ReportsYearly");
    }
    // The calculator's "Clear WorkSpace", then Exit.
    void CalculatorClear() {
        platform.OnModal("ValueOfMoney", [](QWidget& w) {
            Click(w, "Command3");
            Click(w, "Command1");
        });
        Trigger("FutureValue");
    }
};

class ProgramChangeTest;

struct UndoCase {
    const char* name;
    std::function<void(ProgramChangeTest&)> change;
};

void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.name; }

class ProgramChangeTest : public UndoTest, public ::testing::WithParamInterface<UndoCase> {
  public:
    // The fixture's helpers, for the rows.
    void RunSelect(int start, int length) { Select(start, length); }
    void RunClickMain(const char* name) { ClickMain(name); }
    void RunTrigger(const char* item) { Trigger(item); }
    void RunYearly(bool continuous) { Yearly(continuous); }
    void RunCalculatorClear() { CalculatorClear(); }
    FakePlatform& Platform() { return platform; }
};

TEST_P(ProgramChangeTest, CtrlZBringsBackTheTextBeforeIt) {
    // The user's own typing comes first, so undo must stop at the program's change.
    Select(0, 0);
    QTest::keyClicks(Buffer(), "typed ");
    const std::string before = state->workspace.Text();
    ASSERT_EQ(before, std::string("typed ") + kBefore);

    GetParam().change(*this);
    ASSERT_NE(state->workspace.Text(), before) << "the change changed nothing";
    Undo();
    EXPECT_TRUE(SameReportText(before, state->workspace.Text()));
    // The typing before it is a step of its own.
    Undo();
    EXPECT_TRUE(SameReportText(kBefore, state->workspace.Text()));
}

INSTANTIATE_TEST_SUITE_P(
    Workspace, ProgramChangeTest,
    ::testing::Values(
        UndoCase{"ReportAppended", [](ProgramChangeTest& t) { t.RunTrigger("FullDetail"); }},
        UndoCase{"ContinuousScheduleOfThreeYears", [](ProgramChangeTest& t) { t.RunYearly(true); }},
        UndoCase{"SingleYearScheduleReplacingTheText",
                 [](ProgramChangeTest& t) { t.RunYearly(false); }},
        UndoCase{"Clear", [](ProgramChangeTest& t) { t.RunClickMain("ClearButton"); }},
        UndoCase{"CalculatorClearWorkSpace", [](ProgramChangeTest& t) { t.RunCalculatorClear(); }},
        UndoCase{"Cut",
                 [](ProgramChangeTest& t) {
                     t.RunSelect(3, 12);
                     t.RunClickMain("CutButton");
                 }},
        UndoCase{"Delete",
                 [](ProgramChangeTest& t) {
                     t.RunSelect(3, 12);
                     t.RunClickMain("DeleteButton");
                 }},
        UndoCase{"PasteOverASelection",
                 [](ProgramChangeTest& t) {
                     t.Platform().clipboard = "pasted\r\nlines";
                     t.RunSelect(3, 12);
                     t.RunClickMain("PasteButton");
                 }},
        UndoCase{"PasteAtTheCaret",
                 [](ProgramChangeTest& t) {
                     t.Platform().clipboard = "pasted";
                     t.RunSelect(20, 0);
                     t.RunClickMain("PasteButton");
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UndoTest, AKeyTypedOverTheTextReportSelectedIsUndoneInOneStep) {
    Trigger("FullDetail");
    const std::string report = state->workspace.Text();
    platform.OnModal("OutputSelection", [](QWidget& w) {
        w.findChild<QRadioButton*>("PrinterButton")->setChecked(true);
        Click(w, "OutputOk");
    });
    ClickMain("CreateReportButton");
    ASSERT_EQ(Buffer()->textCursor().selectedText().size(),
              Buffer()->document()->characterCount() - 1)
        << "Report leaves the whole text selected";

    QTest::keyClick(Buffer(), Qt::Key_X);
    EXPECT_EQ(state->workspace.Text(), "x");
    Undo();
    EXPECT_TRUE(SameReportText(report, state->workspace.Text()));
    // And the report's own step is still there behind it.
    Undo();
    EXPECT_TRUE(SameReportText(kBefore, state->workspace.Text()));
}

TEST_F(UndoTest, TheSelectionTheButtonsUseIsTheOneInTheTextBox) {
    // The user moves the selection in the text box; Copy takes what is selected there now.
    Select(0, 7);
    QTest::keyClick(Buffer(), Qt::Key_Right, Qt::ShiftModifier);
    ClickMain("CopyButton");
    EXPECT_EQ(platform.clipboard, "Earlier ");
    EXPECT_EQ(state->workspace.SelectedText(), "Earlier ");
}

}  // namespace
}  // namespace ferrow::ui::testing
