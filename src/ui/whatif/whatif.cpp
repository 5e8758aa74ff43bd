// WhatIf's controls, laid out like the loan solver's rows.
#include "ui/whatif/whatif.h"

#include <QCheckBox>

#include "storage/database.h"
#include "storage/prepayments.h"
#include "ui/appstate.h"
#include "ui/dialogs/dialogparts.h"

namespace ferrow::ui {

using namespace dialogparts;

WhatIf::WhatIf(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    DesignDialog(this, "WhatIf", "What If", 4050, 1170, 4770, 5400);
    CreateRows();
    CreateBiweekly();
    CreateHint();
    const Buttons buttons = CreateButtons();
    // The check box is created after all the rows, so Qt's default order of creation would reach
    // it after Closing Costs. Here it comes between Lump Sum's payment number and the refinancing,
    // as on screen.
    TabOrder({newRate_, newTerm_, extraMonthly_, extraFrom_, lumpSum_, lumpAt_, biweekly_,
              refinanceAt_, closingCosts_, buttons.compare, buttons.exit});
}

void WhatIf::CreateRows() {
    struct Design {
        RowDesign row;
        // Address of the member that receives the row's box, so one loop can fill all eight
        // pointers.
        QLineEdit** target;
    };
    // The access keys, here and on Biweekly and Compare, are all different letters; a new caption
    // needs one not yet taken.
    const Design rows[] = {
        {{"NewRateLabel", "NewRate", "New &Rate (%)"}, &newRate_},
        {{"NewTermLabel", "NewTerm", "New &Term (months)"}, &newTerm_},
        {{"ExtraMonthlyLabel", "ExtraMonthly", "E&xtra Monthly"}, &extraMonthly_},
        {{"ExtraFromLabel", "ExtraFrom", "&From Payment"}, &extraFrom_},
        {{"LumpSumLabel", "LumpSum", "&Lump Sum"}, &lumpSum_},
        {{"LumpAtLabel", "LumpAt", "&At Payment"}, &lumpAt_},
        {{"RefinanceAtLabel", "RefinanceAt", "Refi&nance At Payment"}, &refinanceAt_},
        {{"ClosingCostsLabel", "ClosingCosts", "&Closing Costs"}, &closingCosts_},
    };
    // Counts places on screen, not entries of `rows`: the first six rows take 0 to 5, place 6 is
    // skipped, and the refinancing rows take 7 and 8, at tops 2880 and 3240.
    int index = 0;
    for (const Design& design : rows) {
        // The check box stands between the lump sum and the refinancing.
        if (design.target == &refinanceAt_) ++index;
        const RowControls row = MakeRow(this, design.row, index);
        // Wider captions than the solver's: "Refinance At Payment" fits on one line.
        Place(row.label, 360, 360 + 360 * index, 2100, 255);
        Place(row.box, 2520, 360 + 360 * index, 1575, 285);
        ++index;
        *design.target = row.box;
        // The caption without its access key, for screen readers.
        row.box->setAccessibleName(row.label->text().remove('&'));
    }
    // A placeholder is not text: an untouched box still gives "" in Entry, not "1".
    extraFrom_->setPlaceholderText("1");
}

void WhatIf::CreateBiweekly() {
    biweekly_ = new QCheckBox("&Biweekly", this);
    biweekly_->setObjectName("Biweekly");
    biweekly_->setAccessibleName("Biweekly");
    // Twenty-six half payments a year make 13 whole ones, one more than 12 monthly payments;
    // spread over the year, that is the twelfth.
    biweekly_->setAccessibleDescription(
        "Half the payment every two weeks: a twelfth of a payment more every month");
    // Place 6, the one CreateRows leaves free, at top 2520; the two must change together.
    Place(biweekly_, 360, 360 + 360 * 6, 3735, 285);
}

void WhatIf::CreateHint() {
    auto* hint = MakeLabel(this, "Hint",
                           "Leave a box empty to keep the loan as stored. Refinancing uses New "
                           "Rate and New Term.",
                           360, 3660, 3735, 495);
    hint->setWordWrap(true);
}

WhatIf::Buttons WhatIf::CreateButtons() {
    Buttons b;
    b.compare = MakeButton(this, "Compare", "Com&pare", 360, 4410, 2055, 495);
    b.exit = MakeButton(this, "Exit", "Exit", 2520, 4410, 1575, 495);
    b.compare->setAccessibleName("Compare");
    b.exit->setAccessibleName("Exit");
    // No default button: Enter in a box must not compare behind the user's back.
    for (QPushButton* button : {b.compare, b.exit}) button->setAutoDefault(false);
    connect(b.compare, &QPushButton::clicked, this, &WhatIf::Compare);
    // Hiding keeps the boxes' contents for as long as the window object lives.
    connect(b.exit, &QPushButton::clicked, this, &QDialog::hide);
    return b;
}

// Texts are passed on as typed, with no parsing or checking here, so an empty box reaches the
// report as "".
WhatIfEntry WhatIf::Entry() const {
    const auto text = [](const QLineEdit* box) { return box->text().toStdString(); };
    WhatIfEntry entry;
    entry.newRate = text(newRate_);
    entry.newTerm = text(newTerm_);
    entry.extraMonthly = text(extraMonthly_);
    entry.extraFrom = text(extraFrom_);
    entry.lumpSum = text(lumpSum_);
    entry.lumpAt = text(lumpAt_);
    entry.biweekly = biweekly_->isChecked();
    entry.refinanceAt = text(refinanceAt_);
    entry.closingCosts = text(closingCosts_);
    return entry;
}

void WhatIf::Compare() {
    // The active loan ("No Active Records on File!" when there is none) with its prepayments
    // read afresh from its detail file.
    const std::optional<LoanRecord> loan = ActiveLoan(state_.db, state_.platform);
    if (!loan) return;
    const PrepaymentLoad prepayments = LoadPrepayments(*state_.db.Fs, state_.db.Dir, *loan);
    // The message does not end the comparison; it goes on with whatever table was loaded.
    if (prepayments.message) state_.platform.Show(*prepayments.message);
    ReportContext ctx;
    ctx.loan = *loan;
    ctx.owner = state_.ownerName;
    ctx.date = state_.platform.Today();
    // Kept in the context because it serves twice: the report builds on it, and Write below
    // compares the result with it to append just the added part. For example, "A" grown to "AB"
    // appends "B" and leaves the user's place in the text alone.
    ctx.workspace = state_.workspace.Text();
    const ReportOutput out = WhatIfReport(ctx, prepayments.table, Entry());
    ShowAll(state_.platform, out.messages);
    // When refused, the messages already shown are the only outcome and the workspace keeps its
    // text.
    if (!out.refused) state_.workspace.Write(ctx.workspace, out.workspace);
}

}  // namespace ferrow::ui
