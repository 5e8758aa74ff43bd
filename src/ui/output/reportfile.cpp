// "Save Disk File As...": "OK" hides the dialog, confirmed; the caller reads the name.
#include "ui/output/reportfile.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "storage/database.h"
#include "ui/appstate.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/keepplace.h"
#include "ui/twips.h"

namespace ferrow::ui {

ReportFile::ReportFile(AppState& state, QWidget* parent) : EntryDialog(parent), state_(state) {
    setObjectName("ReportFile");
    setWindowTitle("Save Disk File As...");
    setFixedSize(Px(4815), Px(2025));
    KeepPlaceWhenReshown(this);
    CreateNameFrame();
    CreateOkButton();
    // Must follow CreateNameFrame, since fileName_ is null until that has run.
    FocusAtOpening(fileName_);
}

void ReportFile::CreateNameFrame() {
    auto* frame = new QGroupBox("Filename to Save:", this);
    frame->setObjectName("Frame1");
    Place(frame, 240, 120, 4335, 975);
    frame->setFont(ButtonFont());

    fileName_ = new QLineEdit(frame);
    fileName_->setObjectName("FileName");
    Place(fileName_, 240, 420, 3855, 375);
    fileName_->setFont(Font("Courier", 10));
    fileName_->setAccessibleName("Filename to Save");
}

void ReportFile::CreateOkButton() {
    QPushButton* ok =
        dialogparts::MakeButton(this, "Command2", "OK", 1800, 1320, 1215, 495, ButtonFont());
    // Return typed in the name box presses OK, so a name can be given without the mouse.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &ReportFile::Confirm);
}

void ReportFile::Confirm() {
    // SendToFile asks RefuseReportFileName again once the dialog has closed, so a change to that
    // rule takes effect in both places.
    Conclude(state_.platform, RefuseReportFileName(state_.db, FileName()), fileName_);
}

void ReportFile::Prepare() {
    EntryDialog::Prepare();
    // Selected after the base class has done its part, so that the selection is what the user
    // finds.
    fileName_->selectAll();
}

// UTF-8 and untrimmed, with blanks at either end kept. An empty box gives an empty string, which
// SendToFile takes as no file chosen.
std::string ReportFile::FileName() const { return fileName_->text().toStdString(); }

}  // namespace ferrow::ui
