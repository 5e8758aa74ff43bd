// The directory of records. "Exit" destroys the window, "Display Selected" only hides it.
#include "ui/dirform/dirform.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

#include "storage/database.h"
#include "ui/appstate.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/dirform/titlelistmodel.h"
#include "ui/twips.h"

namespace ferrow::ui {
namespace {

// Home and End go to the first and the last title, as in a list, not along the row.
class TitleTable : public QTableView {
  public:
    using QTableView::QTableView;

  protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        if (action == MoveHome || action == MoveEnd) modifiers |= Qt::ControlModifier;
        return QTableView::moveCursor(action, modifiers);
    }
};

}  // namespace

DirForm::DirForm(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName("DirForm");
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle("Directory Listing");
    setFixedSize(Px(6855), Px(3705));
    move(Px(1245), Px(1725));
    Colour(this, kLightGreen);
    CreateCaption();
    CreateList();
    CreateButtons();

    if (state_.db.RecordCount <= 0) {
        state_.platform.ShowInformation("No Active Records on File!", "Attention");
    } else {
        FillList();
    }
}

void DirForm::CreateCaption() {
    auto* label = new QLabel("Active Loan Records ", this);
    label->setObjectName("Label1");
    Place(label, 1080, 360, 1935, 375);
    Colour(label, kTeal, Qt::white);
    label->setFont(Font("Liberation Sans", 8.25, true));
    label->setAlignment(Qt::AlignCenter);
}

void DirForm::CreateList() {
    titles_ = new TitleListModel(this);
    dirList_ = new TitleTable(this);
    dirList_->setObjectName("DirList");
    dirList_->setAccessibleName("Active Loan Records");
    Place(dirList_, 600, 720, 2895, 2565);
    Colour(dirList_, Qt::white, Qt::black);
    dirList_->setFont(Font("Liberation Sans", 9));
    // A list to look at and to use: one column as wide as the box, no headings or grid, and
    // Tab leaves the box instead of moving along the row.
    dirList_->horizontalHeader()->hide();
    dirList_->horizontalHeader()->setStretchLastSection(true);
    dirList_->verticalHeader()->hide();
    dirList_->setShowGrid(false);
    dirList_->setWordWrap(false);
    dirList_->setTabKeyNavigation(false);
    dirList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every row is one line of the same font, so the rows' places follow from their number:
    // 1,000,000 of them are neither measured nor placed one by one.
    QHeaderView* rows = dirList_->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(QFontMetrics(dirList_->font()).height() + 2);
    dirList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    dirList_->setSelectionMode(QAbstractItemView::SingleSelection);
    dirList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dirList_->setModel(titles_);
    connect(titles_, &TitleListModel::ReadFailed, this, &DirForm::ReadAgain, Qt::QueuedConnection);
    connect(dirList_, &QTableView::doubleClicked, this, &DirForm::DisplaySelected);
}

void DirForm::CreateButtons() {
    QPushButton* display = dialogparts::MakeButton(this, "Display", "Display Selected", 4560, 1440,
                                                   1935, 495, ButtonFont());
    display->setDefault(true);
    connect(display, &QPushButton::clicked, this, &DirForm::DisplaySelected);

    QPushButton* exitButton =
        dialogparts::MakeButton(this, "Command1", "Exit", 4560, 2280, 1935, 495, ButtonFont());
    connect(exitButton, &QPushButton::clicked, this, &QDialog::close);
}

void DirForm::FillList() {
    LoanDatabase& db = state_.db;
    const std::int32_t count = ListableRecordCount(db, state_.platform);
    titles_->SetSource(
        count, [&db](std::int32_t first, std::int32_t n, RecordTitles& out, std::error_code& ec) {
            // Records the editor deleted since the fill are no longer in the file: their rows
            // show empty until the next fill ("Display Selected" refuses them).
            const std::int32_t live = std::clamp(db.RecordCount - first + 1, 0, n);
            if (live > 0 && !ReadWorkingTitleBlock(db, first, live, out, ec)) return false;
            out.AppendBlank(n - live);
            return true;
        });
}

void DirForm::ReadAgain(int firstRow, int lastRow) {
    // Asked here, after the paint that met the failure, as a read of the whole list would ask.
    const std::int32_t last =
        LastReadableRecord(state_.db, state_.platform, firstRow + 1, lastRow + 1);
    if (last <= lastRow) {
        titles_->Truncate(last);
    } else {
        titles_->Forget();
        dirList_->viewport()->update();
    }
}

void DirForm::DisplaySelected() {
    const QModelIndexList chosen = dirList_->selectionModel()->selectedIndexes();
    const int row = chosen.isEmpty() ? -1 : chosen.front().row();
    if (row < 0) {
        state_.platform.ShowInformation("No records selected!", "Attention");
        return;
    }
    // The editor may have deleted records since the list was read.
    if (row + 1 > state_.db.RecordCount) {
        FillList();
        state_.platform.ShowInformation("No records selected!", "Attention");
        return;
    }
    HourglassScope hourglass(state_.platform);
    emit RecordChosen(row + 1);
    FillList();
}

}  // namespace ferrow::ui
