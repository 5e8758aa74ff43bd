/*
 * Collects a budget, an order, a start month and a choice of loans, and passes them to the report
 * builders for a text plan or a chart. Both commands take the same path: OwnOrderTyped checks the
 * order box, Context reads the checked loans again from the Working file, and Entry gives the
 * typed texts unparsed. The list made by Reload is only a snapshot, so Context compares it with
 * the file before it trusts a record number. A failure at any of these steps ends the command
 * after a message.
 */
#include "ui/payoffplan/payoffplan.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <system_error>

#include "storage/database.h"
#include "storage/prepayments.h"
#include "ui/appstate.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/payoffplan/payoffchart.h"

namespace ferrow::ui {

using namespace dialogparts;

namespace {

// The order combo box's items and the texts the builder reads for them.
struct OrderItem {
    const char* caption;
    const char* order;  // nullptr: the Own Order box
};
// The combo box is filled from this table in sequence, so its current index is also the index
// here. A new order needs only a row, but the rows must not be sorted apart from the box.
constexpr OrderItem kOrders[] = {
    {"Avalanche (highest rate first)", "avalanche"},
    {"Snowball (smallest balance first)", "snowball"},
    {"Listed (record order)", "listed"},
    {"Your own order", nullptr},
};

QLabel* Caption(QWidget* parent, const char* name, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // "Own order (&records):" is read out as "Own order (records)".
    label->setBuddy(buddy);
    // The caption without its access key, for screen readers.
    buddy->setAccessibleName(QString(text).remove('&').remove(':'));
    return label;
}

// A loan as the list shows it: its record number and title.
QString LoanItemText(std::int32_t number, const LoanRecord& loan) {
    return QString::number(number) + "  " + QString::fromStdString(loan.Title.Trimmed());
}

}  // namespace

PayoffPlanWindow::PayoffPlanWindow(AppState& state, QWidget* chartParent, QWidget* parent)
    : QDialog(parent), state_(state), chartParent_(chartParent) {
    setObjectName("PayoffPlan");
    setWindowTitle("Payoff Plan");
    CreateBoxes();
    CreateButtons();
    TabOrder({budget_, order_, ownOrder_, start_, loans_, plan_, chartButton_, exit_});
    Reload();
}

void PayoffPlanWindow::CreateBoxes() {
    budget_ = new QLineEdit(this);
    budget_->setObjectName("PlanBudget");
    budget_->setAccessibleDescription("The amount paid to all the loans together every month");
    order_ = new QComboBox(this);
    order_->setObjectName("PlanOrder");
    for (const OrderItem& item : kOrders) order_->addItem(item.caption);
    ownOrder_ = new QLineEdit(this);
    ownOrder_->setObjectName("PlanOwnOrder");
    ownOrder_->setPlaceholderText("3,1,2");
    ownOrder_->setAccessibleDescription(
        "Record numbers separated by commas; the loans not named follow in record order");
    // Matches the first item, Avalanche, which the box already shows; the handler below is
    // connected after the items were added and runs only on later changes.
    ownOrder_->setEnabled(false);
    connect(order_, &QComboBox::currentIndexChanged, this,
            [this](int index) { ownOrder_->setEnabled(kOrders[index].order == nullptr); });
    start_ = new QLineEdit(this);
    start_->setObjectName("PlanStart");
    start_->setAccessibleDescription("The first month of the plan, as MM-YYYY");
    loans_ = new QListWidget(this);
    loans_->setObjectName("PlanLoans");
    loans_->setAccessibleDescription("The loans to plan: check or uncheck one with Space");
    loans_->setMinimumHeight(Px(2400));

    auto* form = new QFormLayout;
    form->addRow(Caption(this, "PlanBudgetLabel", "&Budget:", budget_), budget_);
    form->addRow(Caption(this, "PlanOrderLabel", "&Order:", order_), order_);
    form->addRow(Caption(this, "PlanOwnOrderLabel", "Own order (&records):", ownOrder_), ownOrder_);
    form->addRow(Caption(this, "PlanStartLabel", "&Start (MM-YYYY):", start_), start_);
    form->addRow(Caption(this, "PlanLoansLabel", "&Loans:", loans_), loans_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
}

void PayoffPlanWindow::CreateButtons() {
    plan_ = new QPushButton("&Plan", this);
    plan_->setObjectName("PlanButton");
    chartButton_ = new QPushButton("&Chart", this);
    chartButton_->setObjectName("PlanChartButton");
    exit_ = new QPushButton("E&xit", this);
    exit_->setObjectName("PlanExit");
    for (QPushButton* b : {plan_, chartButton_, exit_}) {
        b->setAccessibleName(b->text().remove('&'));
        // A QDialog's buttons are auto-default unless told otherwise, and Enter would then press
        // whichever of them has the focus instead of Plan.
        b->setAutoDefault(false);
    }
    // Enter in any box plans.
    plan_->setDefault(true);
    connect(plan_, &QPushButton::clicked, this, &PayoffPlanWindow::Plan);
    connect(chartButton_, &QPushButton::clicked, this, &PayoffPlanWindow::Chart);
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(plan_);
    row->addWidget(chartButton_);
    row->addWidget(exit_);
    // The layout is the QVBoxLayout that CreateBoxes installed, so CreateBoxes must run first.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

PayoffChartWindow* PayoffPlanWindow::ChartWindow() const { return chart_.data(); }

void PayoffPlanWindow::Reload() {
    const CivilDate today = state_.platform.Today();
    // March 2025 becomes "03-2025". This also replaces a month the user had typed, whenever the
    // list is made again.
    start_->setText(QString::asprintf("%02d-%04d", today.month, today.year));
    loans_->clear();
    std::error_code ec;
    std::int32_t number = 0;
    ForEachWorkingRecord(
        state_.db,
        [&](const LoanRecord& loan) {
            auto* item = new QListWidgetItem(LoanItemText(++number, loan), loans_);
            // Numbers count from 1 in reading order, so row 0 holds record 1; Context relies on
            // that match between row and record.
            item->setData(Qt::UserRole, number);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            return true;
        },
        ec);
    // With a current row, Space works on a loan as soon as the list gets the focus.
    if (loans_->count() > 0) loans_->setCurrentRow(0);
}

PayoffPlanEntry PayoffPlanWindow::Entry() const {
    PayoffPlanEntry entry;
    entry.budget = budget_->text().toStdString();
    const char* order = kOrders[order_->currentIndex()].order;
    // The own order text goes along as typed; judging it is left to the builder.
    entry.order = order != nullptr ? order : ownOrder_->text().toStdString();
    entry.from = start_->text().toStdString();
    return entry;
}

// Collects the checked numbers first, then walks the file once, testing every record against its
// row in the list, checked or not. Loan figures come from the file and not from the list, so an
// edit that leaves the title alone is simply picked up.
std::optional<PayoffPlanContext> PayoffPlanWindow::Context() {
    std::vector<std::int32_t> checked;
    for (int i = 0; i < loans_->count(); ++i) {
        if (loans_->item(i)->checkState() == Qt::Checked)
            checked.push_back(loans_->item(i)->data(Qt::UserRole).toInt());
    }
    PayoffPlanContext ctx;
    std::error_code ec;
    std::int32_t number = 0;
    std::vector<Message> messages;
    // The window stays open while records are added, deleted or edited: the checks stand for
    // the loans as they were listed, which a record number no longer names after a change.
    bool listed = true;
    const bool read = ForEachWorkingRecord(
        state_.db,
        [&](const LoanRecord& loan) {
            ++number;
            // More records than rows means loans were added. A changed text means an edit or a
            // shift: with three loans listed and the second deleted, the old third is now record 2
            // and its text no longer fits row 2, unless the titles are the same.
            if (number > loans_->count() ||
                loans_->item(number - 1)->text() != LoanItemText(number, loan)) {
                listed = false;
                return false;
            }
            if (std::find(checked.begin(), checked.end(), number) == checked.end()) return true;
            PlanLoan l;
            l.record = number;
            l.loan = loan;
            // Without a payment above zero no prepayments are looked up, and the loan goes in with
            // an empty default table.
            if (loan.MonthlyPayment > Money{}) {
                PrepaymentLoad load = LoadPrepayments(*state_.db.Fs, state_.db.Dir, loan);
                // Messages are gathered here and shown after the walk, so that no box opens while
                // the file is being read.
                if (load.message) messages.push_back(*load.message);
                l.prepayments = load.table;
            }
            ctx.loans.push_back(l);
            return true;
        },
        ec);
    // The count finds loans missing from the end: five listed and four read, all matching, gives 4
    // against 5. It is compared only after a full read, since a failed one stops short and would
    // pass for a change. A mismatch is tested before the read result because the callback itself
    // broke off the walk.
    if (!listed || (read && number != loans_->count())) {
        Reload();
        state_.platform.ShowPlain(
            "The loans have changed since they were listed: check the ones to plan again.");
        return std::nullopt;
    }
    // Prepayment messages only inform; the plan goes on with the table that was loaded.
    ShowAll(state_.platform, messages);
    if (!read) {
        state_.platform.ShowPlain("The loans cannot be read: " + ec.message());
        return std::nullopt;
    }
    ctx.date = state_.platform.Today();
    ctx.owner = state_.ownerName;
    // The workspace text is taken now, and Plan later passes this same text to Write beside the
    // new one.
    ctx.workspace = state_.workspace.Text();
    return ctx;
}

bool PayoffPlanWindow::OwnOrderTyped() {
    // The box matters only for the row without an order text; what it holds under another order is
    // ignored.
    if (kOrders[order_->currentIndex()].order != nullptr) return true;
    if (!ownOrder_->text().trimmed().isEmpty()) return true;
    state_.platform.ShowPlain(
        "Own order: type the record numbers in the order to pay them off, such as 3,1,2.");
    ownOrder_->setFocus();
    return false;
}

void PayoffPlanWindow::Plan() {
    if (!OwnOrderTyped()) return;
    const std::optional<PayoffPlanContext> ctx = Context();
    if (!ctx) return;
    const ReportOutput out = PayoffPlanReport(*ctx, Entry());
    ShowAll(state_.platform, out.messages);
    // Messages appear either way, but a refused plan leaves the workspace untouched.
    if (!out.refused) state_.workspace.Write(ctx->workspace, out.workspace);
}

void PayoffPlanWindow::Chart() {
    if (!OwnOrderTyped()) return;
    const std::optional<PayoffPlanContext> ctx = Context();
    if (!ctx) return;
    const PlanText chart = PayoffPlanChart(*ctx, Entry());
    if (!chart.refusal.empty()) {
        state_.platform.ShowPlain(chart.refusal);
        return;
    }
    // The QPointer turns null when the user closes the chart, which deletes it; the next chart
    // then gets a new window, while an open one is redrawn. A refusal returns before this, so an
    // earlier chart stays as it was.
    if (!chart_) chart_ = new PayoffChartWindow(state_, chartParent_);
    chart_->Show(chart.text, chart.description);
    chart_->show();
    chart_->raise();
    chart_->activateWindow();
}

}  // namespace ferrow::ui
