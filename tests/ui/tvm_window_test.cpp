// The calculator window from the Finance menu: caption and hidden rows per question, a fresh
// window for every opening, Calculate appending one block each time, the refusals, Clear
// WorkSpace and Exit.
#include <QLabel>
#include <QPointer>

#include "commands_fixture.h"
#include "reports/tvm.h"

namespace ferrow::ui::testing {
namespace {

using Calculator = CommandsTest;

// The test below walks this array and kLabels with one index, so entry i of each must belong to
// the same row: InterestRate goes with Label2. The order is also that of the TvmEntry initialisers
// further down, where "10000" comes first and "332.14" last. The walk stops at a literal 5, so a
// new row needs that bound raised too.
constexpr const char* kBoxes[] = {"PresentValue", "InterestRate", "NumPeriods", "FutureValue",
                                  "MonthlyPayment"};
constexpr const char* kLabels[] = {"Label1", "Label2", "Label3", "Label4", "Label5"};

struct Mode {
    const char* item;
    const char* caption;
    std::vector<std::string> hidden;  // boxes whose row is out of sight
};

// FutureValue is asked first and again last. InterestRate, just before the last opening, hides its
// own row, which FutureValue needs back, so rows left hidden by an earlier question would fail
// here.
TEST_F(Calculator, EachQuestionHasItsCaptionAndHiddenRowsInAFreshWindow) {
    const Mode kModes[] = {
        {"FutureValue", "Find Future Value of Money", {"FutureValue", "MonthlyPayment"}},
        {"PresentValue", "Find Present Value of Money", {"PresentValue", "MonthlyPayment"}},
        {"InterestRate", "Find Interest Rate", {"InterestRate", "FutureValue"}},
        {"FutureValue", "Find Future Value of Money", {"FutureValue", "MonthlyPayment"}},
    };
    OpenHouseAndCar();
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.caption);
        QPointer<QWidget> window;
        // The handler is set before Trigger because the window opens inside that call and has to
        // be examined while it is up.
        platform.OnModal("ValueOfMoney", [&](QWidget& w) {
            window = &w;
            EXPECT_EQ(w.windowTitle().toStdString(), mode.caption);
            EXPECT_EQ(w.size(), QSize(294, 257));
            for (int i = 0; i < 5; ++i) {
                const bool hidden = std::find(mode.hidden.begin(), mode.hidden.end(), kBoxes[i]) !=
                                    mode.hidden.end();
                // isHidden tells whether the widget itself was hidden, whereas isVisible would
                // also depend on its parents being shown.
                EXPECT_EQ(w.findChild<QWidget*>(kBoxes[i])->isHidden(), hidden) << kBoxes[i];
                EXPECT_EQ(w.findChild<QWidget*>(kLabels[i])->isHidden(), hidden) << kLabels[i];
                // Every opening starts empty, whatever the last one left.
                EXPECT_EQ(BoxText(w, kBoxes[i]), "") << kBoxes[i];
                // Hidden boxes get text as well, so anything carried over to the next opening
                // would show up in its check for empty boxes.
                Type(w, kBoxes[i], "7");
            }
            Click(w, "Command1");  // Exit
            EXPECT_FALSE(w.isVisible());
        });
        Trigger(mode.item);
        // Qt carries out deleteLater only when deferred deletes are delivered, and no event loop
        // does that here. Without this line the QPointer could still be set although the window
        // had been given up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }
    EXPECT_TRUE(platform.modalLeftOpen.empty());
}

TEST_F(Calculator, CalculateAppendsABlockEachTime) {
    OpenHouseAndCar();
    state->ownerName = "Pat Doe";
    state->workspace.SetText(kBefore);
    const TvmEntry first{"1000", "12", "12", "", ""};
    const TvmEntry second{"$2,500.00", "6", "24", "", ""};
    // The second call starts from the workspace the first one returned, so the expected text is
    // kBefore, then the block for 1000, then the block for $2,500.00.
    ReportOutput expected = TimeValueOfMoney(first, "Pat Doe", kBefore);
    expected = TimeValueOfMoney(second, "Pat Doe", expected.workspace);
    platform.OnModal("ValueOfMoney", [&](QWidget& w) {
        Type(w, "PresentValue", "1000");
        Type(w, "InterestRate", "12");
        Type(w, "NumPeriods", "12");
        Click(w, "Command2");
        Type(w, "PresentValue", "$2,500.00");
        Type(w, "InterestRate", "6");
        Type(w, "NumPeriods", "24");
        Click(w, "Command2");
        EXPECT_TRUE(w.isVisible());  // stays open for the next question
        w.close();
    });
    Trigger("FutureValue");
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(SameReportText(expected.workspace, Workspace()));
}

// 36 payments of 332.14 come to 11,957.04 on 10,000 borrowed, which is about 1 % a month. The
// expected entry leaves the rate blank although the window's hidden box holds 9, so reading that
// box would pass on a different entry.
TEST_F(Calculator, InterestRateUsesTheVisibleRowsOnly) {
    OpenHouseAndCar();
    const ReportOutput expected =
        TimeValueOfMoney(TvmEntry{"10000", "", "36", "", "332.14"}, "", "");
    // A refused entry would give no answer to compare with, so the figures are checked before the
    // window is opened.
    ASSERT_FALSE(expected.refused);
    platform.OnModal("ValueOfMoney", [&](QWidget& w) {
        Type(w, "PresentValue", "10000");
        Type(w, "NumPeriods", "36");
        Type(w, "MonthlyPayment", "332.14");
        // Text left in a hidden box does not take part.
        Type(w, "InterestRate", "9");
        Click(w, "Command2");
        w.close();
    });
    Trigger("InterestRate");
    EXPECT_TRUE(SameReportText(expected.workspace, Workspace()));
}

TEST_F(Calculator, RefusalsAreToldAndNothingIsAppended) {
    struct Row {
        const char* name;
        TvmEntry entry;
        // False demands a text other than the missing-information one, so the two kinds of refusal
        // cannot be swapped unnoticed.
        bool missing;  // the missing-information message, else ours
    };
    const Row kRows[] = {
        {"nothing typed", {"", "", "", "", ""}, true},
        {"a divisor of zero", {"10000", "", "-1", "", "300"}, false},
    };
    OpenHouseAndCar();
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        // Messages pile up in the fake platform, and each row expects exactly one.
        platform.messages.clear();
        state->workspace.SetText(kBefore);
        const ReportOutput expected = TimeValueOfMoney(row.entry, "", kBefore);
        ASSERT_TRUE(expected.refused);
        platform.OnModal("ValueOfMoney", [&](QWidget& w) {
            Type(w, "PresentValue", QString::fromStdString(row.entry.presentValue));
            Type(w, "NumPeriods", QString::fromStdString(row.entry.numPeriods));
            Type(w, "MonthlyPayment", QString::fromStdString(row.entry.monthlyPayment));
            Click(w, "Command2");
            EXPECT_TRUE(w.isVisible());
            w.close();
        });
        Trigger("InterestRate");
        EXPECT_EQ(platform.messages, expected.messages);
        // This has to stop the test on failure, since the next check reads messages[0].
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text ==
                      "You need to provide additional information to calculate your results...",
                  row.missing);
        EXPECT_EQ(Workspace(), kBefore);
    }
}

TEST_F(Calculator, ClearWorkSpaceEmptiesTheWholeWorkspace) {
    OpenHouseAndCar();
    Trigger("ReportsCost");
    // Without a report in the workspace, finding it empty after Command3 would prove nothing.
    ASSERT_FALSE(Workspace().empty());
    platform.OnModal("ValueOfMoney", [&](QWidget& w) {
        Type(w, "FutureValue", "10000");
        Click(w, "Command3");
        EXPECT_EQ(Workspace(), "");
        EXPECT_EQ(BoxText(w, "FutureValue"), "10000");
        PressEscape(w);
    });
    Trigger("PresentValue");
    // Checked again after the window has gone, so closing it with Escape must not bring the report
    // back.
    EXPECT_EQ(Workspace(), "");
    EXPECT_TRUE(platform.modalLeftOpen.empty());
}

}  // namespace
}  // namespace ferrow::ui::testing
