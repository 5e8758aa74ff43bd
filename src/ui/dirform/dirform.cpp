// The directory of records. "Exit" destroys the window, "Display Selected" only hides it.
#include "ui/dirform/dirform.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>

#include "storage/database.h"
#include "ui/appstate.h"
#include "ui/dirform/titlelistmodel.h"
#include "ui/twips.h"

namespace ferrow::ui {

DirForm::DirForm(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName("DirForm");
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle("Directory Listing");
    setFixedSize(Px(6855), Px(3705));
    move(Px(1245), Px(1725));
    Colour(this, kLightGreen);

    auto* label = new QLabel("Active Loan Records ", this);
    label->setObjectName("Label1");
    Place(label, 1080, 360, 1935, 375);
    Colour(label, kTeal, Qt::white);
    label->setFont(Font("Liberation Sans", 8.25, true));
    label->setAlignment(Qt::AlignCenter);

    titles_ = new TitleListModel(this);
    dirList_ = new QListView(this);
    dirList_->setObjectName("DirList");
    dirList_->setAccessibleName("Active Loan Records");
    Place(dirList_, 600, 720, 2895, 2565);
    Colour(dirList_, Qt::white, Qt::black);
    dirList_->setFont(Font("Liberation Sans", 9));
    // Every row is one line of the same font: the view need not measure 100,000 of them.
    dirList_->setUniformItemSizes(true);
    dirList_->setSelectionMode(QAbstractItemView::SingleSelection);
    dirList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dirList_->setModel(titles_);
    connect(dirList_, &QListView::doubleClicked, this, &DirForm::DisplaySelected);

    auto* display = new QPushButton("Display Selected", this);
    display->setObjectName("Display");
    Place(display, 4560, 1440, 1935, 495);
    display->setFont(ButtonFont());
    display->setDefault(true);
    connect(display, &QPushButton::clicked, this, &DirForm::DisplaySelected);

    auto* exitButton = new QPushButton("Exit", this);
    exitButton->setObjectName("Command1");
    Place(exitButton, 4560, 2280, 1935, 495);
    exitButton->setFont(ButtonFont());
    connect(exitButton, &QPushButton::clicked, this, &QDialog::close);

    if (state_.db.RecordCount <= 0) {
        state_.platform.ShowInformation("No Active Records on File!", "Attention");
    } else {
        FillList();
    }
}

void DirForm::FillList() { titles_->SetTitles(ReadWorkingTitles(state_.db, state_.platform)); }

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
