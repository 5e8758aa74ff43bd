// The option dialogs of the reports as the user meets them: their captions, places and
// colours, first-open defaults, the entries offered again, the checks that keep a dialog open,
// and that confirming hides a dialog instead of destroying it.
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "commands_fixture.h"
#include "reports/reports.h"
#include "ui/dialogs/balloonpymt.h"
#include "ui/dialogs/equity.h"
#include "ui/dialogs/printselection.h"
#include "ui/dialogs/remainingbalance.h"

namespace ferrow::ui::testing {
namespace {

using Dialogs = CommandsTest;

// Ties a menu item to the dialog it opens: `item` is what the test triggers and `dialog` the name
// under which the modal handler is registered. `rect` is the place on the screen and the size, in
// pixels.
struct Design {
    const char* item;
    const char* dialog;
    const char* caption;
    QRect rect;  // twips / 15
};

TEST_F(Dialogs, CaptionsPlacesAndColours) {
    const Design kDesigns[] = {
        {"AmortBalloon", "BalloonPymt", "Balloon Payment Information", {277, 80, 383, 211}},
        {"AmortRemaining",
         "RemainingBalance",
         "Remaining Balance Information",
         {273, 86, 359, 156}},
        {"ReportsEquity", "Equity", "Estimated Value", {167, 63, 388, 189}},
    };
    OpenHouseAndCar();
    for (const Design& d : kDesigns) {
        SCOPED_TRACE(d.dialog);
        // Registered before the menu item is triggered, since the dialog is modal. The handler has
        // to close it, or Trigger would not come back for the next row.
        platform.OnModal(d.dialog, [&](QWidget& w) {
            EXPECT_EQ(w.windowTitle().toStdString(), d.caption);
            EXPECT_EQ(w.size(), d.rect.size());
            // In Qt, pos() of a window includes its frame while size() does not, so the two are
            // compared separately and not as one geometry.
            EXPECT_EQ(w.pos(), d.rect.topLeft());
            EXPECT_EQ(w.palette().color(QPalette::Window), QColor(0, 128, 128));
            w.close();
        });
        Trigger(d.item);
    }
}

TEST_F(Dialogs, ControlsSitWhereTheTwipsSay) {
    struct Control {
        const char* name;
        QRect rect;
    };
    OpenHouseAndCar();
    platform.OnModal("BalloonPymt", [](QWidget& w) {
        // Controls are looked up by object name, and the geometry is relative to the parent
        // widget, which for these four is expected to match the place in the dialog.
        for (const Control& c :
             {Control{"Label1", {48, 8, 281, 25}}, Control{"NumPymts", {152, 48, 41, 19}},
              Control{"BalloonAmount", {128, 104, 97, 19}},
              Control{"Command1", {152, 176, 41, 33}}}) {
            auto* widget = w.findChild<QWidget*>(c.name);
            ASSERT_NE(widget, nullptr) << c.name;
            EXPECT_EQ(widget->geometry(), c.rect) << c.name;
        }
        EXPECT_EQ(w.findChild<QLabel*>("Label3")->text().toStdString(),
                  "(Note:  If you do not know the Final Balloon Payment Amount, then enter 0.00 to "
                  "calculate!)");
        w.close();
    });
    Trigger("AmortBalloon");
    platform.OnModal("Equity", [](QWidget& w) {
        for (const char* box : {"pymts", "value"}) {
            EXPECT_EQ(w.findChild<QLineEdit*>(box)->palette().color(QPalette::Base),
                      QColor(255, 255, 128))
                << box;
        }
        EXPECT_EQ(w.findChild<QWidget*>("value")->geometry(), QRect(144, 104, 89, 19));
        w.close();
    });
    Trigger("ReportsEquity");
    platform.OnModal("RemainingBalance", [](QWidget& w) {
        auto* frame = w.findChild<QGroupBox*>("Frame1");
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->title().toStdString(), "Options");
        EXPECT_EQ(frame->geometry(), QRect(104, 8, 169, 57));
        // The option buttons must be children of the frame. That groups them, and it makes their
        // geometry relative to the frame: y = 32 for "Option2" is 32 pixels below the top of
        // "Frame1", not of the dialog.
        EXPECT_EQ(w.findChild<QWidget*>("Option1")->parent(), frame);
        EXPECT_EQ(w.findChild<QWidget*>("Option2")->geometry(), QRect(8, 32, 145, 17));
        w.close();
    });
    Trigger("AmortRemaining");
}

TEST_F(Dialogs, BalloonOffersTheLastEntriesAgainFromTheSameHiddenDialog) {
    OpenHouseAndCar();
    // A QPointer turns null when its widget is destroyed, so after the first run it tells a hidden
    // dialog from a deleted one. A plain pointer could not.
    QPointer<QWidget> first;
    platform.OnModal("BalloonPymt", [&](QWidget& w) {
        first = &w;
        EXPECT_EQ(BoxText(w, "NumPymts"), "");
        EXPECT_EQ(BoxText(w, "BalloonAmount"), "");
        Type(w, "NumPymts", "36");
        Type(w, "BalloonAmount", "0.00");
        Click(w, "Command1");
    });
    Trigger("AmortBalloon");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isHidden());
    platform.OnModal("BalloonPymt", [&](QWidget& w) {
        // The same address proves that the dialog was reused; the entries are compared as typed,
        // so "0.00" must not come back reformatted.
        EXPECT_EQ(&w, first.data());
        EXPECT_EQ(BoxText(w, "NumPymts"), "36");
        EXPECT_EQ(BoxText(w, "BalloonAmount"), "0.00");
        Click(w, "Command1");
    });
    Trigger("AmortBalloon");
    EXPECT_TRUE(platform.modalLeftOpen.empty());
}

// A count that the 16-bit payment count cannot hold is refused in the dialog, which stays
// open for correction; the report then runs with the corrected count.
TEST_F(Dialogs, CountsBeyondSixteenBitsAreRefusedAndTheDialogStaysOpen) {
    OpenHouseAndCar();
    // The validators are called directly first, which gives the expected message without repeating
    // its text here. A signed 16-bit count ends at 32767 and at -32768, so 40000 and -40000 are
    // both outside.
    const auto refusal = ValidateBalloonEntry(BalloonEntry{"40000", "0"});
    ASSERT_TRUE(refusal.has_value());
    ASSERT_TRUE(ValidateRemainingEntry(RemainingEntry{"-40000"}).has_value());
    // The workspace text is the sign that a report ran. It must be the same after the refusal and
    // must hold the report heading only after the corrected count.
    const std::string before = Workspace();
    platform.OnModal("BalloonPymt", [&](QWidget& w) {
        Type(w, "NumPymts", "40000");
        Type(w, "BalloonAmount", "0");
        Click(w, "Command1");
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(platform.messages, std::vector<Message>{*refusal});
        EXPECT_EQ(Workspace(), before);
        // Only the count is typed again; the amount entered before the refusal has to be still in
        // its box for the second press to succeed.
        Type(w, "NumPymts", "12");
        Click(w, "Command1");
        EXPECT_FALSE(w.isVisible());
    });
    Trigger("AmortBalloon");
    EXPECT_NE(Workspace().find("Balloon Payment Report"), std::string::npos);

    platform.messages.clear();
    platform.OnModal("RemainingBalance", [&](QWidget& w) {
        Type(w, "NumPymts", "-40000");
        Click(w, "okbutton");
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(platform.messages.size(), 1u);
        // The count is left wrong, so the dialog is closed without confirming; otherwise the modal
        // run would not end.
        w.close();
    });
    Trigger("AmortRemaining");
}

// Each option dialog opens with the focus in its first box. A refused count is shown, then
// focused and selected whole in its box, so the next keys typed replace it; closing the dialog
// then runs nothing.
TEST_F(Dialogs, FirstBoxHasTheFocusAndARefusedCountIsSelectedForRetyping) {
    // `item` opens the dialog, `firstBox` is where the focus must start, and `ok` names the
    // confirming button, which is not called the same in every dialog.
    struct Row {
        const char* item;
        const char* dialog;
        const char* firstBox;
        const char* refused;  // typed into the first box; nullptr: no refusal tried
        const char* ok;
    };
    const Row kRows[] = {
        {"AmortBalloon", "BalloonPymt", "NumPymts", "40000", "Command1"},
        {"AmortRemaining", "RemainingBalance", "NumPymts", "-40000", "okbutton"},
        {"ReportsEquity", "Equity", "pymts", nullptr, "Command1"},
        {"ReportsYearly", "PrintSelection", "SYear", nullptr, "Command1"},
    };
    OpenHouseAndCar();
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.dialog);
        const std::string before = Workspace();
        platform.messages.clear();
        platform.OnModal(row.dialog, [&](QWidget& w) {
            auto* first = w.findChild<QLineEdit*>(row.firstBox);
            ASSERT_NE(first, nullptr);
            // focusWidget() on a window names the child that has or would get the focus, so the
            // check does not need the window to be active on the test machine.
            EXPECT_EQ(w.focusWidget(), first);
            if (row.refused) {
                // Only the balloon dialog has this box. A valid amount leaves the count as the one
                // thing to refuse, so exactly one message can be expected below.
                if (w.findChild<QLineEdit*>("BalloonAmount")) Type(w, "BalloonAmount", "0");
                Type(w, row.firstBox, row.refused);
                auto* ok = w.findChild<QPushButton*>(row.ok);
                // Takes the focus and the selection away from the box before the press. Left as
                // they were, the checks after the refusal could pass without the dialog having
                // done anything.
                ok->setFocus();
                first->deselect();
                ok->click();
                EXPECT_TRUE(w.isVisible());
                EXPECT_EQ(platform.messages.size(), 1u);
                EXPECT_EQ(w.focusWidget(), first);
                EXPECT_EQ(first->selectedText().toStdString(), row.refused);
            }
            w.close();
        });
        Trigger(row.item);
        // Covers both a refused count and a plain close: neither may add a report to the
        // workspace.
        EXPECT_EQ(Workspace(), before);
    }
}

TEST_F(Dialogs, RemainingBalanceStartsAtZeroAndItsOptionsFillTheCount) {
    OpenHouseAndCar();
    // Fixes the date that "Option1" counts up to, so the expected number does not depend on the
    // day the test runs.
    platform.today = CivilDate{1996, 3, 7};
    platform.OnModal("RemainingBalance", [&](QWidget& w) {
        EXPECT_EQ(BoxText(w, "NumPymts"), "0");
        EXPECT_TRUE(w.findChild<QRadioButton*>("Option2")->isChecked());
        Choose(w, "Option1");
        // July 1994 to March 1996: 20 payments were due before this month.
        EXPECT_EQ(BoxText(w, "NumPymts"), " 20");
        Choose(w, "Option2");
        EXPECT_EQ(BoxText(w, "NumPymts"), "0");
        // A count typed after an option was chosen replaces the one the option filled in, and it
        // is this typed text that the next opening must show.
        Type(w, "NumPymts", "25");
        Click(w, "okbutton");
    });
    Trigger("AmortRemaining");
    platform.OnModal("RemainingBalance", [&](QWidget& w) {
        EXPECT_EQ(BoxText(w, "NumPymts"), "25");  // hidden, not created again
        w.close();
    });
    Trigger("AmortRemaining");
}

TEST_F(Dialogs, EquityShowsEveryRefusalAndStaysOpenUntilBothAreGood) {
    struct Row {
        const char* pymts;
        const char* value;
        std::vector<std::string> messages;
    };
    // With both boxes empty both messages appear, payments first, so one bad entry does not hide
    // the other. "0.5" is above zero but still not a valid number of payments.
    const Row kRows[] = {
        {"", "", {"Invalid number of payments...redo!", "Invalid Estimated Value....redo!"}},
        {"0.5", "150000", {"Invalid number of payments...redo!"}},
        {"12", "$150,000", {"Invalid Estimated Value....redo!"}},  // "$" reads as 0
        {"12", "0", {"Invalid Estimated Value....redo!"}},
    };
    OpenHouseAndCar();
    platform.OnModal("Equity", [&](QWidget& w) {
        // All rows run in a single opening, which itself shows that no refusal closes the dialog.
        // The messages are cleared for each row because the whole list is compared.
        for (const Row& row : kRows) {
            SCOPED_TRACE(std::string(row.pymts) + " / " + row.value);
            platform.messages.clear();
            Type(w, "pymts", row.pymts);
            Type(w, "value", row.value);
            Click(w, "Command1");
            EXPECT_EQ(platform.MessageTexts(), row.messages);
            EXPECT_TRUE(w.isVisible());
        }
        platform.messages.clear();
        Type(w, "pymts", "12");
        // A thousands comma is accepted here, unlike the leading "$" in the rows above, and the
        // text is offered again later with its comma.
        Type(w, "value", "150,000");
        Click(w, "Command1");
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_FALSE(w.isVisible());
    });
    Trigger("ReportsEquity");
    EXPECT_NE(Workspace().find("After 12 payments have been made"), std::string::npos);
    // The chart offers what the report was given.
    platform.OnModal("Equity", [&](QWidget& w) {
        EXPECT_EQ(BoxText(w, "pymts"), "12");
        EXPECT_EQ(BoxText(w, "value"), "150,000");
        w.close();
    });
    // A different menu item from the report's, but it opens the same "Equity" dialog, so the
    // entries pass from the report to the chart.
    Trigger("GEstValue");
}

TEST_F(Dialogs, PrintSelectionDefaultsOnceThenKeepsTheSettings) {
    OpenHouseAndCar();
    platform.OnModal("PrintSelection", [&](QWidget& w) {
        EXPECT_EQ(w.windowTitle().toStdString(), "Report Selection");
        EXPECT_EQ(BoxText(w, "SYear"), " 2026");
        EXPECT_EQ(BoxText(w, "NumYears"), " 1");
        EXPECT_TRUE(w.findChild<QRadioButton*>("OptionW")->isChecked());
        EXPECT_TRUE(w.findChild<QRadioButton*>("OptS")->isChecked());
        // isHidden() tells whether the widget itself was hidden, whatever the state of its parent.
        // The years box and its label belong to "OptC" and stay hidden while "OptS" is chosen.
        EXPECT_TRUE(w.findChild<QWidget*>("Label2")->isHidden());
        EXPECT_TRUE(w.findChild<QWidget*>("NumYears")->isHidden());
        Choose(w, "OptC");
        EXPECT_FALSE(w.findChild<QWidget*>("Label2")->isHidden());
        EXPECT_FALSE(w.findChild<QWidget*>("NumYears")->isHidden());
        Choose(w, "OptS");
        EXPECT_TRUE(w.findChild<QWidget*>("NumYears")->isHidden());
        // Chosen again before confirming so that the next opening has a setting other than the
        // default to keep, with the years box shown to match.
        Choose(w, "OptC");
        Type(w, "SYear", "2040");
        Type(w, "NumYears", "2");
        Click(w, "Command1");
    });
    Trigger("ReportsYearly");
    // Moves the date on between the openings. Defaults worked out anew would show up here, but the
    // dialog must still hold 2040 and 2 as typed.
    platform.today = CivilDate{2030, 1, 1};
    platform.OnModal("PrintSelection", [&](QWidget& w) {
        EXPECT_EQ(BoxText(w, "SYear"), "2040");
        EXPECT_EQ(BoxText(w, "NumYears"), "2");
        EXPECT_TRUE(w.findChild<QRadioButton*>("OptC")->isChecked());
        EXPECT_FALSE(w.findChild<QWidget*>("NumYears")->isHidden());
        w.close();
    });
    Trigger("ReportsYearly");
}

TEST_F(Dialogs, StartYearIsCheckedWhenTheFocusLeavesIt) {
    struct Row {
        const char* typed;
        const char* after;
    };
    // 1930 is the first year accepted; 1929, 2100 and text that is no number fall back to 1992. A
    // year that passes the check stays as typed.
    const Row kRows[] = {
        {"1929", "1992"}, {"1930", "1930"}, {"abc", "1992"}, {"1999", "1999"}, {"2100", "1992"}};
    OpenHouseAndCar();
    platform.OnModal("PrintSelection", [&](QWidget& w) {
        auto* sYear = w.findChild<QLineEdit*>("SYear");
        auto* numYears = w.findChild<QLineEdit*>("NumYears");
        // The years box is hidden under "OptS", and a hidden widget cannot take the focus, so the
        // option has to be changed before the focus can move there.
        Choose(w, "OptC");
        w.activateWindow();
        for (const Row& row : kRows) {
            SCOPED_TRACE(row.typed);
            sYear->setFocus();
            sYear->setText(row.typed);
            // The check runs on leaving the box, not while typing.
            EXPECT_EQ(sYear->text().toStdString(), row.typed);
            // The event is sent by hand because setFocus() causes no real focus change while the
            // window is not active. If it is active the check runs twice, which does no harm: 1992
            // passes it unchanged.
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(sYear, &out);
            numYears->setFocus();
            EXPECT_EQ(sYear->text().toStdString(), row.after);
        }
        w.close();
    });
    Trigger("ReportsYearly");
}

}  // namespace
}  // namespace ferrow::ui::testing
