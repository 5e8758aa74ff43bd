// LoanSolver's controls, laid out like the calculator's rows.
#include "ui/loansolver/loansolver.h"

#include "ui/appstate.h"
#include "ui/dialogs/dialogparts.h"

namespace ferrow::ui {

using namespace dialogparts;

LoanSolver::LoanSolver(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    DesignDialog(this, "LoanSolver", "Loan Solver", 4050, 1170, 4410, 4575);
    CreateRows();
    const Buttons buttons = CreateButtons();
    // The boxes exist only after CreateRows has filled the members, so the tab order comes last:
    // down the five boxes, then Calculate and Exit.
    TabOrder({amount_, rate_, months_, payment_, balance_, buttons.calculate, buttons.exit});
}

void LoanSolver::CreateRows() {
    struct Design {
        RowDesign row;
        QLineEdit** target;
    };
    // Each entry pairs a row's design with the address of the member that receives its box. The
    // position in the table is also the row number given to MakeRow, so reordering entries moves
    // the rows.
    const Design rows[5] = {
        {{"AmountLabel", "Amount", "&Amount"}, &amount_},
        {{"RateLabel", "AnnualRate", "Annual &Rate (%)"}, &rate_},
        {{"MonthsLabel", "Months", "Number of &Months"}, &months_},
        {{"PaymentLabel", "Payment", "Monthly &Payment"}, &payment_},
        {{"BalanceLabel", "FinalBalance", "Final &Balance"}, &balance_},
    };
    for (int i = 0; i < 5; ++i) *rows[i].target = MakeRow(this, rows[i].row, i).box;
    auto* hint = MakeLabel(this, "Hint", "Leave the one to solve empty.", 360, 2160, 3600, 255);
    hint->setWordWrap(true);
    // A placeholder is only displayed: a balance left alone still reaches Entry as an empty text,
    // not as "0".
    balance_->setPlaceholderText("0");
}

LoanSolver::Buttons LoanSolver::CreateButtons() {
    Buttons b;
    b.calculate = MakeButton(this, "Calculate", "Calculate", 2040, 2760, 1935, 495);
    b.exit = MakeButton(this, "Exit", "Exit", 2040, 3480, 1935, 495);
    // Enter in a box calculates: the window's one action. Exit is never the default.
    for (QPushButton* button : {b.calculate, b.exit}) button->setAutoDefault(false);
    b.calculate->setDefault(true);
    connect(b.calculate, &QPushButton::clicked, this, &LoanSolver::Calculate);
    // Exit hides the window and leaves the boxes as they are, so their texts are still there if it
    // is shown again.
    connect(b.exit, &QPushButton::clicked, this, &QDialog::hide);
    return b;
}

// Hands over the texts as typed, with no check or conversion here. The values are matched by
// position, so their order must follow the fields of LoanSolverEntry.
LoanSolverEntry LoanSolver::Entry() const {
    const auto text = [](const QLineEdit* box) { return box->text().toStdString(); };
    return LoanSolverEntry{text(amount_), text(rate_), text(months_), text(payment_),
                           text(balance_)};
}

void LoanSolver::Calculate() {
    // The workspace text is taken once, so the report and the later Write both work from the same
    // earlier text.
    const std::string before = state_.workspace.Text();
    const ReportOutput out = LoanSolverReport(Entry(), state_.ownerName, before);
    ShowAll(state_.platform, out.messages);
    // Messages are shown whether or not the entry was refused, but a refused one leaves the
    // workspace untouched.
    if (!out.refused) state_.workspace.Write(before, out.workspace);
}

}  // namespace ferrow::ui
