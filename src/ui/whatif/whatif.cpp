// WhatIf's controls, laid out like the loan solver's rows.
#include "ui/whatif/whatif.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <algorithm>

#include "storage/database.h"
#include "storage/prepayments.h"
#include "ui/appstate.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/twips.h"
#include "ui/workspaceface.h"

namespace ferrow::ui {

using namespace dialogparts;

WhatIf::WhatIf(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    // Wide enough for the block's table under the boxes.
    DesignDialog(this, "WhatIf", "What If", 4050, 1170, 8280, 9480);
    // The creators fill in the member pointers that TabOrder takes below, so they have to run
    // first.
    CreateRows();
    CreateBiweekly();
    CreateHint();
    CreateResult();
    const Buttons buttons = CreateButtons();
    TabOrder({newRate_, newTerm_, extraMonthly_, extraFrom_, lumpSum_, lumpAt_, biweekly_,
              refinanceAt_, closingCosts_, buttons.compare, buttons.exit, result_});
    // Without an active record the plain caption stays. Compare sets the title again from the loan
    // it reads.
    if (state_.editor.HasActiveRecord()) ShowTitle(state_.editor.Loan().Title.Trimmed());
}

void WhatIf::ShowTitle(const std::string& title) {
    setWindowTitle(QString::fromUtf8("What If \u2013 ") + QString::fromStdString(title));
}

void WhatIf::CreateResult() {
    result_ = new QPlainTextEdit(this);
    result_->setObjectName("WhatIfResult");
    result_->setAccessibleName("Comparison");
    result_->setReadOnly(true);
    // Unwrapped lines keep each row of the table on one line; a long one scrolls sideways.
    result_->setLineWrapMode(QPlainTextEdit::NoWrap);
    result_->setFont(WorkspaceFont(state_.fixedWidthWorkspace));
    Place(result_, 360, 5040, 7560, 4080);
}

// Tries the right of `window`, then its left, and otherwise the right edge of the screen, where
// the two may overlap. On a screen 1920 wide, with 560 needed: a window over 0 to 799 gives left
// 800; one over 1000 to 1799 gives 440; one over 400 to 1599 has room on neither side and gives
// 1360. QRect::right() is the last pixel inside, hence the + 1 in these sums.
void WhatIf::PlaceBeside(const QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    const QRect beside = window.frameGeometry();
    // The frame around the client area, as the window manager draws it around the main window.
    const int frame = beside.width() - window.width();
    const int width = this->width() + frame;
    int left = room.right() + 1 - width;
    if (beside.right() + 1 + width <= room.right() + 1) {
        left = beside.right() + 1;
    } else if (beside.left() - width >= room.left()) {
        left = beside.left() - width;
    }
    // std::clamp needs its upper bound no lower than its lower one. When the window is taller than
    // the screen the inner max makes both room.top(), so the top edge stays in view.
    const int top = std::clamp(beside.top(), room.top(),
                               std::max(room.top(), room.bottom() + 1 - height() - frame));
    // A window wider than the screen would get a left edge off screen; this keeps it at the
    // screen's left.
    move(std::max(left, room.left()), top);
}

QString WhatIf::Result() const { return result_->toPlainText(); }

void WhatIf::CreateRows() {
    // Pairs a row's design with the address of the member that is to point to its box.
    struct Design {
        RowDesign row;
        QLineEdit** target;
    };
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
    // `index` is the slot on the window, not the place in `rows`: the first six rows take slots 0
    // to 5, slot 6 is skipped for the check box, and the last two take 7 and 8. CreateBiweekly
    // counts on slot 6 staying free.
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
    // A placeholder is not text: an untouched box still reads as "" in Entry.
    extraFrom_->setPlaceholderText("1");
}

void WhatIf::CreateBiweekly() {
    biweekly_ = new QCheckBox("&Biweekly", this);
    biweekly_->setObjectName("Biweekly");
    biweekly_->setAccessibleName("Biweekly");
    // Every two weeks makes 26 half payments a year, which is 13 whole ones instead of 12; the
    // thirteenth spread over twelve months is the twelfth named here.
    biweekly_->setAccessibleDescription(
        "Half the payment every two weeks: a twelfth of a payment more every month");
    // Slot 6 in the spacing of CreateRows, the one it leaves out.
    Place(biweekly_, 360, 360 + 360 * 6, 3735, 285);
}

void WhatIf::CreateHint() {
    auto* hint = MakeLabel(this, "Hint",
                           "Leave a box empty to keep the loan as stored. Refinancing uses New "
                           "Rate, and New Term or else the payments the loan has left.",
                           360, 3660, 7560, 495);
    hint->setWordWrap(true);
}

WhatIf::Buttons WhatIf::CreateButtons() {
    Buttons b;
    b.compare = MakeButton(this, "Compare", "Com&pare", 360, 4410, 2055, 495);
    b.exit = MakeButton(this, "Exit", "Exit", 2520, 4410, 1575, 495);
    b.compare->setAccessibleName("Compare");
    b.exit->setAccessibleName("Exit");
    // Enter in a box compares: the window's one action. Exit is never the default.
    for (QPushButton* button : {b.compare, b.exit}) button->setAutoDefault(false);
    b.compare->setDefault(true);
    connect(b.compare, &QPushButton::clicked, this, &WhatIf::Compare);
    connect(b.exit, &QPushButton::clicked, this, &QDialog::hide);
    return b;
}

// The texts go on just as typed, with no check or conversion here; a refusal comes from
// WhatIfReport, through the output Compare looks at.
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
    // Without a loan the title, the last result and the workspace stay as they are.
    if (!loan) return;
    const PrepaymentLoad prepayments = LoadPrepayments(*state_.db.Fs, state_.db.Dir, *loan);
    // A message from loading does not stop the comparison, which goes on with the table that was
    // returned.
    if (prepayments.message) state_.platform.Show(*prepayments.message);
    ReportContext ctx;
    ctx.loan = *loan;
    ctx.owner = state_.ownerName;
    ctx.date = state_.platform.Today();
    ctx.workspace = state_.workspace.Text();
    ShowTitle(loan->Title.Trimmed());
    const ReportOutput out = WhatIfReport(ctx, prepayments.table, Entry());
    ShowAll(state_.platform, out.messages);
    // The messages have been shown by now. Clearing the result keeps an earlier comparison from
    // standing under entries it does not belong to; the workspace is not touched.
    if (out.refused) {
        result_->clear();
        return;
    }
    state_.workspace.Write(ctx.workspace, out.workspace);
    // The window shows just the new block, cut off after the length of the old text: with 1200
    // characters before and 1900 after, the last 700. This relies on the report keeping the old
    // text unchanged in front; a result shorter than the old text would make substr throw.
    ShowResult(QString::fromStdString(out.workspace.substr(ctx.workspace.size())));
}

// The block in the window, its table in view.
void WhatIf::ShowResult(const QString& block) {
    result_->setPlainText(QString(block).replace("\r\n", "\n"));
    // ensureCursorVisible scrolls no further than it must. Coming up from the end therefore leaves
    // the table's first line at the top of the view with the rows below it; coming down from the
    // start would leave that line at the bottom.
    result_->moveCursor(QTextCursor::End);
    result_->ensureCursorVisible();
    const QTextBlock table = result_->document()->find("As stored").block();
    // When the words are not found, the cursor is null and its block invalid, and the view stays
    // at the end of the text.
    if (table.isValid()) {
        result_->setTextCursor(QTextCursor(table));
        result_->ensureCursorVisible();
    }
}

}  // namespace ferrow::ui
