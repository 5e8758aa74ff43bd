// The cancelled-until-OK state, the focus at opening and the refusal step of the option dialogs.
#include "ui/dialogs/entrydialog.h"

#include <QLineEdit>

namespace ferrow::ui {

// Carries the answer of one showing back to the caller: Prepare clears a flag, AcceptEntry sets it
// and hides the dialog, and Confirmed reports it after the modal run.
EntryDialog::EntryDialog(QWidget* parent) : QDialog(parent) {}

void EntryDialog::Prepare() {
    // The same object is shown again and again; without this reset a cancelled showing would
    // report an earlier OK.
    confirmed_ = false;
    if (firstBox_) firstBox_->setFocus();
}

void EntryDialog::Conclude(Platform& platform, const std::vector<Message>& refusals) {
    if (refusals.empty()) {
        AcceptEntry();
        return;
    }
    ShowAll(platform, refusals);
}

void EntryDialog::Conclude(Platform& platform, const std::optional<Message>& refusal,
                           QLineEdit* retry) {
    if (refusal) {
        RefuseBox(platform, *refusal, retry);
        return;
    }
    AcceptEntry();
}

void EntryDialog::AcceptEntry() {
    confirmed_ = true;
    accept();  // hides
}

void RefuseBox(Platform& platform, const Message& refusal, QLineEdit* box) {
    platform.Show(refusal);
    box->setFocus();
    box->selectAll();
}

}  // namespace ferrow::ui
