// What a Linux desktop user expects around the designed windows: the standard keys shown in the
// menus and doing what their items do, the fixed-width workspace, a main window that maximises into
// its workspace, the designed colours actually painted, a title box that shows a whole
// title, dialogs that come back where they were with the focus on "OK", and a name for every
// control a screen reader can reach.
#include <QAccessible>
#include <QGroupBox>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTextBlock>
#include <functional>
#include <map>

#include "commands_fixture.h"
#include "ui/about/aboutform.h"
#include "ui/datarec/datarec.h"
#include "ui/detail/detail.h"
#include "ui/dialogs/balloonpymt.h"
#include "ui/dialogs/equity.h"
#include "ui/dialogs/printselection.h"
#include "ui/dialogs/remainingbalance.h"
#include "ui/dirform/dirform.h"
#include "ui/output/outputselection.h"
#include "ui/output/reportfile.h"
#include "ui/piechart/piechart.h"
#include "ui/valueofmoney/valueofmoney.h"
#include "ui/welcome/welcome.h"

namespace ferrow::ui::testing {
namespace {

using Conventions = CommandsTest;

const Message kClipboardMessage =
    Message::Plain(" Report has also been placed in the clipboard for you.");

struct ShortcutRow {
    const char* item;
    QKeySequence keys;
};

TEST_F(Conventions, StandardKeysAreShownBesideTheAccessKeys) {
    Open({"One"});
    const ShortcutRow rows[] = {
        {"ExitExit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"LoanHelp", QKeySequence(Qt::Key_F1)},
        {"FilePrint", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"FileSaveAs", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
    };
    for (const ShortcutRow& row : rows) {
        QAction* item = menu->Action(row.item);
        ASSERT_NE(item, nullptr) << row.item;
        EXPECT_EQ(item->shortcut(), row.keys) << row.item;
        EXPECT_TRUE(item->isEnabled()) << row.item;
    }
    // The access keys stay as they were.
    EXPECT_EQ(menu->Action("ExitExit")->text().toStdString(), "E&xit");
    EXPECT_EQ(menu->Action("LoanHelp")->text().toStdString(), "&Ferrowick Help");
}

TEST_F(Conventions, KeysWorkFromTheWorkspace) {
    Open({"One"});
    menu->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
    QTest::keyClick(Control("Buffer"), Qt::Key_F1);
    EXPECT_EQ(platform.manualOpens, 1) << "F1 reaches the item in the corner bar";
    QTest::keyClick(Control("Buffer"), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(platform.endStatuses, std::vector<int>{0}) << "Ctrl+Q ends as File, Exit does";
    EXPECT_TRUE(TitlesIn(dir / kLoanDataFile) == std::vector<std::string>{"One"});
}

TEST_F(Conventions, HelpKeyWorksInTheProgramsOtherWindows) {
    Open({"One"});
    DataRec& editor = menu->Editor();
    editor.ShowModeless();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QTest::keyClick(editor.findChild<QLineEdit*>("title"), Qt::Key_F1);
    EXPECT_EQ(platform.manualOpens, 1) << "F1 in the record editor opens the manual";
    editor.hide();
}

// Ctrl+Q from a window other than the main one ends the run with the same save as File, Exit.
TEST_F(Conventions, CtrlQEndsTheRunFromEveryWindow) {
    struct Row {
        const char* name;
        std::function<QWidget*()> open;
    };
    const Row rows[] = {
        {"directory",
         [this]() -> QWidget* {
             Trigger("EditDir");
             return menu->DirectoryWindow();
         }},
        {"modeless editor",
         [this]() -> QWidget* {
             // Go To showed it.
             return menu->Editor().findChild<QLineEdit*>("title");
         }},
        {"about",
         [this]() -> QWidget* {
             Trigger("About");
             return menu->AboutWindow();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Open({"One", "Two"});
        platform.inputs.push_back("2");
        Trigger("EditGoTo");
        menu->Editor().findChild<QLineEdit*>("title")->setText("Two, typed");
        QWidget* target = row.open();
        ASSERT_NE(target, nullptr);
        target->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(target->window()));
        QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(platform.endStatuses, std::vector<int>{0});
        EXPECT_EQ(TitlesIn(dir / kLoanDataFile), (std::vector<std::string>{"One", "Two, typed"}))
            << "saved with what the editor held";
        platform.endStatuses.clear();
        menu.reset();
    }
}

// A modal window first closes as its close button would (the record editor stores what it
// holds), then the run ends.
TEST_F(Conventions, CtrlQInAModalWindowClosesItThenEnds) {
    Open({"One"});
    platform.OnModal("DataRec", [](QWidget& w) {
        w.setWindowModality(Qt::ApplicationModal);
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        auto* title = w.findChild<QLineEdit*>("title");
        title->setText("One, typed");
        QTest::keyClick(title, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_FALSE(w.isVisible()) << "closed before the end";
        w.setWindowModality(Qt::NonModal);
    });
    ClickMain("Command1");
    for (int i = 0; i < 100 && platform.endStatuses.empty(); ++i) QTest::qWait(10);
    EXPECT_EQ(platform.endStatuses, std::vector<int>{0});
    EXPECT_EQ(TitlesIn(dir / kLoanDataFile), std::vector<std::string>{"One, typed"});
}

// Both redo keys of Linux desktops redo in the workspace and in a record box.
TEST_F(Conventions, CtrlYAndCtrlShiftZRedo) {
    Open({"One"});
    const QKeyCombination redoKeys[] = {Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z};
    for (const QKeyCombination keys : redoKeys) {
        SCOPED_TRACE(QKeySequence(keys).toString().toStdString());
        auto* buffer = Control<QPlainTextEdit>("Buffer");
        buffer->setFocus();
        state->workspace.Clear();
        QTest::keyClicks(buffer, "abc");
        QTest::keyClick(buffer, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(state->workspace.Text(), "");
        QTest::keyClick(buffer, keys.key(), keys.keyboardModifiers());
        EXPECT_EQ(state->workspace.Text(), "abc");

        DataRec& editor = menu->Editor();
        editor.ShowModeless();
        auto* title = editor.findChild<QLineEdit*>("title");
        title->clear();
        QTest::keyClicks(title, "xy");
        QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(title->text().toStdString(), "");
        QTest::keyClick(title, keys.key(), keys.keyboardModifiers());
        EXPECT_EQ(title->text().toStdString(), "xy");
        editor.hide();
    }
}

// Alt+F always opens File, Alt+N Finance; an Alt chord that names nothing types nothing.
TEST_F(Conventions, EveryMenuHasAnAccessKeyOfItsOwnAndOthersTypeNothing) {
    Open({"One"});
    std::map<QChar, QString> keys;
    for (QAction* a : menu->menuBar()->actions()) {
        if (a->isSeparator()) continue;
        const QString text = a->text();
        const qsizetype amp = text.indexOf('&');
        ASSERT_GE(amp, 0) << text.toStdString();
        const QChar key = text.at(amp + 1).toLower();
        EXPECT_EQ(keys.count(key), 0u)
            << text.toStdString() << " and " << keys[key].toStdString() << " share a key";
        keys[key] = text;
        EXPECT_EQ(QString(text).remove('&'), a->menu()->title().remove('&'));
    }
    EXPECT_EQ(keys[QChar('f')], "&File");
    EXPECT_EQ(keys[QChar('n')], "Fi&nance");
    menu->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
    auto* buffer = Control<QPlainTextEdit>("Buffer");
    buffer->setFocus();
    state->workspace.SetText("text");
    // No menu of the bar and no button of the window has "q", "j", "w" or "7".
    for (const Qt::Key key : {Qt::Key_Q, Qt::Key_J, Qt::Key_W, Qt::Key_7})
        QTest::keyClick(buffer, key, Qt::AltModifier);
    EXPECT_EQ(state->workspace.Text(), "text");
    QTest::keyClick(buffer, Qt::Key_Q);
    EXPECT_EQ(state->workspace.Text(), "qtext") << "the plain letter still types";
}

TEST_F(Conventions, PrintAndSaveKeysSendTheWorkspaceAsReportDoes) {
    Open({"One"});
    state->workspace.SetText("line 1\r\nline 2");
    Trigger("FilePrint");
    EXPECT_EQ(platform.printer, (std::vector<std::string>{"font Times New Roman 12",
                                                          "print line 1\r\nline 2", "enddoc"}));
    EXPECT_EQ(platform.clipboard, "line 1\r\nline 2");
    EXPECT_EQ(platform.messages, std::vector<Message>{kClipboardMessage});

    platform.messages.clear();
    platform.OnModal("ReportFile", [](QWidget& w) {
        w.findChild<QLineEdit*>("FileName")->setText("saved.txt");
        Click(w, "Command2");
    });
    Trigger("FileSaveAs");
    EXPECT_EQ(ReadBytes(dir / "saved.txt"), "line 1\r\nline 2\r\n");
    EXPECT_EQ(platform.MessageTexts(),
              (std::vector<std::string>{kClipboardMessage.text, "saved.txt  has been created!"}));
    EXPECT_EQ(platform.modalShown, (std::vector<std::string>{"Welcome", "ReportFile"}))
        << "the output dialog itself is not shown";
}

TEST_F(Conventions, FixedWidthWorkspaceIsRememberedAndPrinted) {
    Open({"One"});
    QAction* item = menu->Action("OptionsFixedWidth");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked()) << "off by default: the design's face is proportional";
    auto* buffer = Control<QPlainTextEdit>("Buffer");
    auto sameWidths = [buffer] {
        const QFontMetrics metrics(buffer->font());
        return metrics.horizontalAdvance("iiiiiiiiii") == metrics.horizontalAdvance("WWWWWWWWWW");
    };
    EXPECT_FALSE(sameWidths());

    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(sameWidths()) << QFontInfo(buffer->font()).family().toStdString();
    EXPECT_EQ(buffer->font().pointSizeF(), 9.0);
    EXPECT_EQ(platform.settings[kFixedWidthSetting], "1");
    state->workspace.SetText("x");
    Trigger("FilePrint");
    ASSERT_FALSE(platform.printer.empty());
    EXPECT_EQ(platform.printer.front(), "font Liberation Mono 12");

    // The next run starts with it on.
    MainMenu again(*state);
    EXPECT_TRUE(again.Action("OptionsFixedWidth")->isChecked());
    const QFontMetrics metrics(again.Buffer()->font());
    EXPECT_EQ(metrics.horizontalAdvance("iiiii"), metrics.horizontalAdvance("WWWWW"));
}

// The first line a report adds is in view, whatever the view showed before and however the
// lines before it wrap; a replaced text shows its top.
TEST_F(Conventions, WhatAReportAddsIsInView) {
    struct Row {
        const char* name;
        bool fixedWidth;
        QString line;  // of the text already there
    };
    const Row rows[] = {
        {"ShortLines", false, "an earlier line"},
        {"WrappedLines", false, QString("a long line of an earlier report, ").repeated(8)},
        {"FixedWidth", true, QString(89, '-')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenHouseAndCar();
        if (row.fixedWidth) menu->Action("OptionsFixedWidth")->trigger();
        auto* buffer = Control<QPlainTextEdit>("Buffer");
        QString before;
        for (int i = 0; i < 200; ++i) before += row.line + "\r\n";
        state->workspace.SetText(before.toStdString());
        buffer->verticalScrollBar()->setValue(0);
        const int caret = buffer->textCursor().position();
        const int added = buffer->document()->characterCount() - 1;

        Trigger("FullDetail");
        ASSERT_GT(buffer->document()->characterCount() - 1, added);
        const QTextBlock first = buffer->document()->findBlock(added);
        const QRect shown = buffer->viewport()->rect();
        QTextCursor at(first);
        EXPECT_TRUE(shown.contains(buffer->cursorRect(at).center())) << "the first added line";
        EXPECT_EQ(buffer->cursorForPosition(QPoint(2, 2)).block().blockNumber(),
                  first.blockNumber())
            << "at the top of the view";
        EXPECT_EQ(buffer->textCursor().position(), caret) << "the caret stays";

        // A text that replaces the workspace (a single-year schedule) shows its top.
        state->workspace.SetText(before.toStdString());
        EXPECT_EQ(buffer->verticalScrollBar()->value(), 0);
        menu.reset();
    }
}

// A caret the program puts far below the view (the end of a long report) comes into view on
// the view's last line, the lines above it filling the view, however the lines wrap; one already
// in view leaves the view where it is.
TEST_F(Conventions, ACaretFarBelowTheViewComesInAtItsBottom) {
    struct Row {
        const char* name;
        bool fixedWidth;
        QString line;
        int lines;
    };
    const Row rows[] = {
        {"ShortLines", false, "a line of a long report", 400},
        {"WrappedLines", false, QString("a long line of a long report, ").repeated(6), 150},
        {"FixedWidth", true, QString(120, '-'), 400},
        {"JustBelowTheView", false, "a line of a short report", 40},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenHouseAndCar();
        if (row.fixedWidth) menu->Action("OptionsFixedWidth")->trigger();
        auto* buffer = Control<QPlainTextEdit>("Buffer");
        QString text;
        for (int i = 0; i < row.lines; ++i) text += row.line + QString::number(i) + "\r\n";
        state->workspace.SetText(text.toStdString());
        ASSERT_EQ(buffer->verticalScrollBar()->value(), 0);

        state->workspace.SelectLastCharacter();
        const QRect view = buffer->viewport()->rect();
        const QRect caret = buffer->cursorRect();
        EXPECT_TRUE(view.contains(caret)) << "the caret in view";
        EXPECT_LT(view.bottom() - caret.bottom(), caret.height()) << "on the view's last line";
        // The line before the caret's is in view too: the view is filled from the top down to the
        // caret, not left with the caret at its top.
        const QTextCursor above(buffer->textCursor().block().previous());
        EXPECT_GE(buffer->cursorRect(above).top(), view.top());
        EXPECT_LT(buffer->cursorRect(above).top(), caret.top());
        EXPECT_GT(buffer->verticalScrollBar()->value(), 0);

        // Moved again within the view, the view stays.
        const int shown = buffer->verticalScrollBar()->value();
        state->workspace.SelectLastCharacter();
        EXPECT_EQ(buffer->verticalScrollBar()->value(), shown);
        menu.reset();
    }
}

// Fixed width: a schedule line stays one line with a horizontal scroll bar; proportional text
// still wraps at the window's edge.
TEST_F(Conventions, FixedWidthLinesDoNotWrap) {
    Open({"One"});
    auto* buffer = Control<QPlainTextEdit>("Buffer");
    const std::string line(93, '9');
    std::string text;
    for (int i = 0; i < 5; ++i) text += line + "\r\n";
    state->workspace.SetText(text);
    EXPECT_GT(buffer->document()->lineCount(), buffer->document()->blockCount())
        << "wrapped while the face is proportional";
    menu->Action("OptionsFixedWidth")->trigger();
    EXPECT_EQ(buffer->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(buffer->document()->lineCount(), buffer->document()->blockCount());
    EXPECT_GT(buffer->horizontalScrollBar()->maximum(), 0) << "scrolls sideways instead";
    menu->Action("OptionsFixedWidth")->trigger();
    EXPECT_GT(buffer->document()->lineCount(), buffer->document()->blockCount());
}

TEST_F(Conventions, YearlyPrintoutTakesTheFixedWidthFace) {
    OpenHouseAndCar();
    menu->Action("OptionsFixedWidth")->trigger();
    platform.OnModal("PrintSelection", [](QWidget& w) {
        w.findChild<QRadioButton*>("OptionP")->setChecked(true);
        Type(w, "SYear", " 1995");
        Click(w, "Command1");
    });
    Trigger("ReportsYearly");
    ASSERT_FALSE(platform.printer.empty());
    for (const std::string& call : platform.printer) {
        if (call.rfind("font ", 0) == 0) {
            EXPECT_EQ(call, "font Liberation Mono 12");
        }
    }
}

// Maximised, the window gives the screen to the workspace; the Active Record panel and Exit
// stay below it, and it comes back to its size when restored.
TEST_F(Conventions, MainWindowMaximisesIntoTheWorkspace) {
    Open({"One"});
    EXPECT_TRUE(menu->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    const QSize designed = menu->size();
    menu->showMaximized();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(menu->isMaximized());
    QWidget* client = menu->centralWidget();
    const QRect buffer = Control("Buffer")->geometry();
    EXPECT_GT(client->width(), 602);
    EXPECT_GT(client->height(), 379);
    EXPECT_EQ(client->width() - buffer.right(), 602 - (56 + 521 - 1));
    EXPECT_EQ(Control("Exit")->geometry().bottom(), client->height() - 379 + 304 + 65 - 1);
    EXPECT_EQ(Control("Frame1")->geometry().top(), buffer.bottom() + 1 + 4);
    menu->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(menu->size(), designed);
    EXPECT_EQ(Control("Buffer")->geometry(), QRect(56, 56, 521, 244));
}

// The colour the style actually paints at (x, y) of a control.
QColor Painted(QWidget* w, int x, int y) { return w->grab().toImage().pixelColor(x, y); }

int Distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

TEST_F(Conventions, ExitButtonIsPaintedPlainGreen) {
    Open({"One"});
    QWidget* exitButton = Control("Exit");
    // Away from the caption and the border: top left, bottom right, beside the caption.
    for (QPoint p : {QPoint(8, 8), QPoint(exitButton->width() - 8, exitButton->height() - 8),
                     QPoint(8, exitButton->height() / 2)}) {
        EXPECT_EQ(Painted(exitButton, p.x(), p.y()), QColor(0, 192, 0)) << p.x() << "," << p.y();
    }
}

TEST_F(Conventions, ActiveRecordFrameIsDrawnVisiblyThroughItsCaption) {
    Open({"One"});
    auto* frame = Control<QGroupBox>("Frame1");
    const QImage picture = frame->grab().toImage();
    const QColor teal(0, 128, 128);
    // Down the right-hand part, clear of the caption: the first pixel that is not teal is the
    // frame's top line.
    const int x = frame->width() - 12;
    int top = -1;
    for (int y = 0; y < picture.height() && top < 0; ++y) {
        if (Distance(picture.pixelColor(x, y), teal) > 30) top = y;
    }
    ASSERT_GE(top, 0) << "no frame line";
    EXPECT_LE(top, QFontMetrics(frame->font()).height() / 2 + 2) << "through the caption";
    EXPECT_GT(Distance(picture.pixelColor(x, top), teal), 150) << "a line one can see";
}

// The title box draws in the window's face, as the number beside it; a title that does not fit
// is shortened with "…" and read whole from its hint, one that fits is shown as it is.
TEST_F(Conventions, ActiveTitleIsInTheWindowsFaceAndElidedOnlyWhenTooLong) {
    struct Row {
        const char* name;
        std::string title;
        bool fits;
    };
    const Row rows[] = {
        {"Short", "Car", true},
        {"Widest", std::string(25, 'W'), false},
        {"AsTyped", "Lake House Mortgage 1994x", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Open({row.title});
        auto* title = Control<QLineEdit>("ActiveTitle");
        auto* number = Control<QLineEdit>("ActiveNumber");
        EXPECT_EQ(title->font(), number->font()) << "the panel's own face";
        QStyleOptionFrame option;
        option.initFrom(title);
        option.lineWidth =
            title->hasFrame() ? title->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        const QRect contents =
            title->style()->subElementRect(QStyle::SE_LineEditContents, &option, title);
        const QString shown = title->text();
        EXPECT_LE(QFontMetrics(title->font()).horizontalAdvance(shown), contents.width() - 2 * 2)
            << "drawn whole";
        if (row.fits) {
            EXPECT_EQ(shown.toStdString(), row.title);
            EXPECT_TRUE(title->toolTip().isEmpty());
        } else {
            ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(QString::fromStdString(row.title).startsWith(shown.chopped(1)));
            EXPECT_GT(shown.size(), 5) << "as much of the title as fits";
            EXPECT_EQ(title->toolTip().toStdString(), row.title);
        }
        ClickMain("Exit");
        menu.reset();
    }
}

TEST_F(Conventions, ReopenedOutputDialogKeepsItsPlaceAndFocusesOk) {
    Open({"One"});
    state->workspace.SetText("text");
    QPoint where;
    platform.OnModal("OutputSelection", [&where](QWidget& w) {
        w.move(w.pos() + QPoint(37, 23));  // the user drags it aside
        where = w.geometry().topLeft();
        Click(w, "ExitButton");
    });
    ClickMain("CreateReportButton");
    platform.OnModal("OutputSelection", [&where](QWidget& w) {
        EXPECT_EQ(w.geometry().topLeft(), where);
        EXPECT_EQ(w.focusWidget(), w.findChild<QWidget*>("OutputOk"));
        // Disk File, a name that cannot be written; the user had tabbed to "Exit" before.
        w.findChild<QRadioButton*>("FileButton")->setChecked(true);
        w.findChild<QWidget*>("ExitButton")->setFocus();
        Click(w, "OutputOk");
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.focusWidget(), w.findChild<QWidget*>("OutputOk")) << "Return tries again";
        Click(w, "ExitButton");
    });
    platform.OnModal("ReportFile", [](QWidget& w) {
        w.findChild<QLineEdit*>("FileName")->setText("missing/report.txt");
        Click(w, "Command2");
    });
    ClickMain("CreateReportButton");
    EXPECT_EQ(platform.MessageTexts().back(),
              "File Error attempting to Create Disk Report..ABORTED");
}

TEST_F(Conventions, ReopenedRecordEditorKeepsItsPlace) {
    Open({"One", "Two"});
    QPoint where;
    platform.OnModal("DataRec", [&where](QWidget& w) {
        w.move(w.pos() + QPoint(41, 19));
        where = w.geometry().topLeft();
        Click(w, "ExitButton");
    });
    ClickMain("Command1");
    platform.OnModal("DataRec", [&where](QWidget& w) {
        EXPECT_EQ(w.geometry().topLeft(), where);
        Click(w, "ExitButton");
    });
    ClickMain("Command1");
}

// --- Screen readers --------------------------------------------------------------------------

// Every control that takes the keyboard focus reads with a name.
void ExpectNamedControls(QWidget& window) {
    SCOPED_TRACE(window.objectName().toStdString());
    int checked = 0;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->focusPolicy() == Qt::NoFocus || !w->isEnabled()) continue;
        // A combo box's inner list and a scroll area's viewport read through their owner.
        if (w->parentWidget() && (w->parentWidget()->inherits("QComboBox") ||
                                  w->parentWidget()->inherits("QAbstractScrollArea")))
            continue;
        QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(reading, nullptr) << w->objectName().toStdString();
        EXPECT_FALSE(reading->text(QAccessible::Name).trimmed().isEmpty())
            << w->metaObject()->className() << " " << w->objectName().toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(Conventions, EveryFocusableControlOfEveryWindowHasAName) {
    OpenHouseAndCar();
    ExpectNamedControls(*menu);
    ExpectNamedControls(menu->Editor());
    Detail detail(*state);
    ExpectNamedControls(detail);
    DirForm dirForm(*state);
    ExpectNamedControls(dirForm);
    OutputSelection output(*state, menu.get());
    ExpectNamedControls(output);
    ReportFile reportFile(*state);
    ExpectNamedControls(reportFile);
    PrintSelection printSelection;
    ExpectNamedControls(printSelection);
    BalloonPymt balloon(platform);
    ExpectNamedControls(balloon);
    Equity equity(platform);
    ExpectNamedControls(equity);
    RemainingBalance remaining(*state);
    ExpectNamedControls(remaining);
    ValueOfMoney calculator(*state, menu.get());
    ExpectNamedControls(calculator);
    PieChart pieChart(platform);
    ExpectNamedControls(pieChart);
    AboutForm about;
    ExpectNamedControls(about);
    Welcome welcome(*state);
    ExpectNamedControls(welcome);
    dirForm.close();
}

TEST_F(Conventions, RecordBoxesReadAsWhatTheyShow) {
    Open({"One"});
    auto name = [this](const char* control) {
        return QAccessible::queryAccessibleInterface(Control(control))
            ->text(QAccessible::Name)
            .toStdString();
    };
    EXPECT_NE(name("ActiveTitle"), name("ActiveNumber"));
    for (const char* box : {"ActiveTitle", "ActiveNumber", "Buffer"}) {
        EXPECT_NE(name(box), "Active Record") << box;
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(Control(box))
                         ->text(QAccessible::Description)
                         .isEmpty())
            << box;
    }
    EXPECT_EQ(name("Picture2"), "Calculator");
}

TEST_F(Conventions, PieChartPictureDescribesWhatItShows) {
    OpenHouseAndCar();
    Trigger("GCost");
    PieChart* window = commands().PieChartWindow();
    ASSERT_NE(window, nullptr);
    QAccessibleInterface* picture =
        QAccessible::queryAccessibleInterface(window->findChild<QWidget*>("P"));
    EXPECT_EQ(picture->text(QAccessible::Name).toStdString(), "Pie chart");
    const std::string description = picture->text(QAccessible::Description).toStdString();
    EXPECT_EQ(description.rfind("Cost of Loan", 0), 0u) << description;
    EXPECT_NE(description.find("Interest"), std::string::npos) << description;
    window->close();
}

}  // namespace
}  // namespace ferrow::ui::testing
