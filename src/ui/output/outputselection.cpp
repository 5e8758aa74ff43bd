// "OK" always puts the whole workspace on the clipboard first (and leaves it all selected), then
// prints it or writes it to the file named in ReportFile.
#include "ui/output/outputselection.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "ui/appstate.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/keepplace.h"
#include "ui/output/reportfile.h"
#include "ui/output/reportwriter.h"
#include "ui/twips.h"
#include "ui/workspaceface.h"

namespace ferrow::ui {

OutputSelection::OutputSelection(AppState& state, QWidget* parent)
    : QDialog(parent), state_(state) {
    setObjectName("OutputSelection");
    setWindowTitle("Select Output Option");
    setFixedSize(Px(4695), Px(2265));
    KeepPlaceWhenReshown(this);
    CreateDeviceFrame();
    QPushButton* exitButton = CreateButtons();
    // Both builders must have run by now, since the order names their buttons. Exit has no member
    // of its own, which is why CreateButtons returns it.
    dialogparts::TabOrder({printerButton_, fileButton_, ok_, exitButton});
}

void OutputSelection::CreateDeviceFrame() {
    auto* frame = new QGroupBox("Device Types:", this);
    frame->setObjectName("Frame1");
    Place(frame, 240, 120, 2415, 1695);
    frame->setFont(ButtonFont());

    printerButton_ = new QRadioButton("Printer", frame);
    printerButton_->setObjectName("PrinterButton");
    Place(printerButton_, 240, 480, 1935, 375);
    // Radio buttons with the same parent exclude each other, so one of the two is chosen from the
    // start and Output needs to look only at fileButton_.
    printerButton_->setChecked(true);

    fileButton_ = new QRadioButton("Disk File", frame);
    fileButton_->setObjectName("FileButton");
    Place(fileButton_, 240, 1020, 1935, 375);
}

QPushButton* OutputSelection::CreateButtons() {
    QPushButton* exitButton =
        dialogparts::MakeButton(this, "ExitButton", "Exit", 3000, 1200, 1335, 495, ButtonFont());
    connect(exitButton, &QPushButton::clicked, this, &QDialog::hide);

    ok_ = dialogparts::MakeButton(this, "OutputOk", "OK", 3000, 360, 1335, 495, ButtonFont());
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &OutputSelection::Output);
    return exitButton;
}

ReportFile& OutputSelection::ReportFileDialog() {
    // The dialog is a child of this one, which deletes it. Later calls return the same object, so
    // the name typed last is still in its box.
    if (!reportFile_) reportFile_ = new ReportFile(state_, this);
    return *reportFile_;
}

void OutputSelection::Prepare() { ok_->setFocus(); }

void OutputSelection::Output() {
    const Device device = fileButton_->isChecked() ? Device::DiskFile : Device::Printer;
    if (Send(device)) {
        hide();
    } else {
        // The dialog stays for another try; Return must not land on "Exit".
        ok_->setFocus();
    }
}

// Runs in a fixed order: select all, take the text, fill the clipboard, then serve the device. The
// report is therefore on the clipboard even when the file step fails and the result is false.
bool OutputSelection::Send(Device device) {
    Platform& platform = state_.platform;
    platform.SetPointer(Pointer::Hourglass);
    state_.workspace.SelectAll();
    // A copy of its own, so the clipboard and the device get the same text, whatever happens to
    // the workspace while the name dialog is open.
    const std::string text = state_.workspace.Text();
    platform.ClipboardClear();
    platform.ClipboardSetText(text);
    platform.ShowPlain(" Report has also been placed in the clipboard for you.");

    if (device == Device::Printer) {
        platform.PrinterSetFont(PrintFace(state_.fixedWidthWorkspace, "Times New Roman"), 12);
        platform.PrinterPrint(text);
        platform.PrinterEndDoc();
    }
    // For the printer the first test already fails and SendToFile is not called. When SendToFile
    // returns false it has set the pointer back itself, so leaving here keeps no hourglass on
    // screen.
    if (device == Device::DiskFile && !SendToFile(text)) return false;
    platform.SetPointer(Pointer::Default);
    return true;
}

bool OutputSelection::SendToFile(const std::string& text) {
    Platform& platform = state_.platform;
    ReportFile& dialog = ReportFileDialog();
    dialog.Prepare();
    // The user is about to type a name, so the hourglass goes away while the dialog runs and comes
    // back for the write.
    platform.SetPointer(Pointer::Default);
    platform.RunModal(dialog);
    // Can be read after the dialog has closed, because the dialog is kept and its text box with
    // it.
    const std::string name = dialog.FileName();
    // Closing the name dialog without "OK" saves nothing, like an empty name.
    if (name.empty() || !dialog.Confirmed()) {
        platform.ShowPlain("No FileName was selected!");
        platform.SetPointer(Pointer::Default);
        return false;
    }
    // The dialog refuses these names itself; a dialog closed another way must not slip one
    // through.
    if (auto refusal = RefuseReportFileName(state_.db, name)) {
        platform.Show(*refusal);
        platform.SetPointer(Pointer::Default);
        return false;
    }
    platform.SetPointer(Pointer::Hourglass);
    std::error_code ec;
    // A relative name lands in the data folder, and CR LF is added to the text: a workspace
    // holding "ABC" gives a file of 5 bytes, an empty one a file of 2.
    if (!WriteReportFile(*state_.db.Fs, state_.db.Dir, name, text, ec)) {
        platform.ShowPlain("File Error attempting to Create Disk Report..ABORTED");
        platform.SetPointer(Pointer::Default);
        return false;
    }
    // The hourglass is still set on this path; Send puts the default pointer back after the true
    // result.
    platform.ShowPlain(name + "  has been created!");
    return true;
}

}  // namespace ferrow::ui
