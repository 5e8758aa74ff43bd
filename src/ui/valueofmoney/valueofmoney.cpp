// ValueOfMoney's controls; the figures and the block's text come from TimeValueOfMoney.
#include "ui/valueofmoney/valueofmoney.h"

#include "ui/appstate.h"
#include "ui/dialogs/dialogparts.h"

namespace ferrow::ui {

using namespace dialogparts;

ValueOfMoney::ValueOfMoney(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    DesignDialog(this, "ValueOfMoney", "Value of Money", 4050, 1170, 4410, 3855);
    CreateRows();
    const Buttons buttons = CreateButtons();
    // The design's tab order: the boxes, then Exit, Calculate, Clear WorkSpace.
    TabOrder({rows_[0].box, rows_[1].box, rows_[2].box, rows_[3].box, rows_[4].box, buttons.exit,
              buttons.calculate, buttons.clear});
}

void ValueOfMoney::CreateRows() {
    // The order must be that of the enum Row, whose values index rows_: Row::NumPeriods is 2 and
    // must find the "NumPeriods" box in rows_[2]. A row moved in one place alone would send its
    // text to the wrong field of the entry.
    static constexpr RowDesign kRows[5] = {
        {"Label1", "PresentValue", "Present Value"},
        {"Label2", "InterestRate", "Interest Rate"},
        {"Label3", "NumPeriods", "Number of months"},
        {"Label4", "FutureValue", "Future Value"},
        {"Label5", "MonthlyPayment", "Monthly Payment"},
    };
    for (int i = 0; i < 5; ++i) rows_[i] = MakeRow(this, kRows[i], i);
}

ValueOfMoney::Buttons ValueOfMoney::CreateButtons() {
    Buttons b;
    b.clear = MakeButton(this, "Command3", "Clear WorkSpace", 120, 2400, 1695, 495);
    b.calculate = MakeButton(this, "Command2", "Calculate", 2040, 2400, 1935, 495);
    b.exit = MakeButton(this, "Command1", "Exit", 2040, 3120, 1935, 495);
    // Enter in a box calculates; on a button it presses that button.
    b.calculate->setDefault(true);
    connect(b.calculate, &QPushButton::clicked, this, &ValueOfMoney::Calculate);
    connect(b.clear, &QPushButton::clicked, this, &ValueOfMoney::ClearWorkspace);
    // Hiding a modal dialog ends its exec loop without destroying the object, which stays with its
    // owner.
    connect(b.exit, &QPushButton::clicked, this, &QDialog::hide);
    return b;
}

// Rows are hidden here and none is shown again, so a second call on the same window would add to
// the rows the first one hid.
void ValueOfMoney::SetMode(const QString& title, std::initializer_list<Row> hidden) {
    setWindowTitle("Find " + title);
    for (Row r : hidden) {
        Controls(r).label->setVisible(false);
        Controls(r).box->setVisible(false);
    }
}

std::string ValueOfMoney::BoxText(Row r) const {
    const RowControls& controls = rows_[static_cast<int>(r)];
    // isHidden tells whether the box itself was hidden. isVisible would also be false for every
    // box while the window is not on screen, and Entry would then come back empty.
    return controls.box->isHidden() ? std::string() : controls.box->text().toStdString();
}

TvmEntry ValueOfMoney::Entry() const {
    TvmEntry e;
    e.presentValue = BoxText(Row::PresentValue);
    e.interestRate = BoxText(Row::InterestRate);
    e.numPeriods = BoxText(Row::NumPeriods);
    e.futureValue = BoxText(Row::FutureValue);
    e.monthlyPayment = BoxText(Row::MonthlyPayment);
    return e;
}

void ValueOfMoney::Calculate() {
    // The text is read once, so the report is built on the same `before` that Write receives along
    // with the result. When the report refuses, its messages are shown and the workspace keeps its
    // text.
    const std::string before = state_.workspace.Text();
    const ReportOutput out = TimeValueOfMoney(Entry(), state_.ownerName, before);
    ShowAll(state_.platform, out.messages);
    if (!out.refused) state_.workspace.Write(before, out.workspace);
}

void ValueOfMoney::ClearWorkspace() { state_.workspace.Clear(); }

}  // namespace ferrow::ui
