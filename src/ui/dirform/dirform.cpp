// The directory of records. "Exit" destroys the window, "Display Selected" only hides it.
#include "ui/dirform/dirform.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "storage/database.h"
#include "ui/appstate.h"
#include "ui/twips.h"
#include "storage/diskerror.h"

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

    dirList_ = new QListWidget(this);
    dirList_->setObjectName("DirList");
    Place(dirList_, 600, 720, 2895, 2565);
    Colour(dirList_, Qt::white, Qt::black);
    dirList_->setFont(Font("Liberation Sans", 9));
    connect(dirList_, &QListWidget::itemDoubleClicked, this, &DirForm::DisplaySelected);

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

void DirForm::FillList() {
    LoanDatabase& db = state_.db;
    dirList_->clear();
    LoanRecord record;
    for (std::int32_t n = 1; n <= db.RecordCount; ++n) {
        std::error_code ec;
        while (!db.Working.Read(n, record, ec)) {
            if (DiskErrorPrompt(state_.platform, ec) != DiskErrorResult::Retry) return;
            ec.clear();
        }
        dirList_->addItem(QString::fromStdString(record.Title.Utf8()));
    }
}

void DirForm::DisplaySelected() {
    const int row = dirList_->currentRow();
    if (row < 0 || dirList_->selectedItems().isEmpty()) {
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
