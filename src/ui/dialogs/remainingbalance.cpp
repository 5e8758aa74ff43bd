// RemainingBalance's controls; the count "As of Today" and the report come from the builders.
#include "ui/dialogs/remainingbalance.h"

#include <QGroupBox>
#include <QRadioButton>

#include "ui/appstate.h"
#include "ui/dialogs/dialogparts.h"

namespace ferrow::ui {

using namespace dialogparts;

// Asks for a count of payments made, which the user can type or have filled in by an option.
// AsOfToday takes it from AsOfTodayPayments with CurrentLoan and the platform's date;
// UserSpecified writes "0". Entry reads only the box, so a number typed over a filled-in count is
// the one used, whichever option is checked. The inherited Prepare leaves box and options as they
// were at the last showing.
RemainingBalance::RemainingBalance(AppState& state, QWidget* parent)
    : EntryDialog(parent), state_(state) {
    DesignDialog(this, "RemainingBalance", "Remaining Balance Information", 4095, 1290, 5385, 2340);
    CreateOptionsFrame();
    CreateQuestion();
    QPushButton* ok = CreateOkButton();
    TabOrder({option1_, option2_, numPymts_, ok});
    FocusAtOpening(numPymts_);
}

void RemainingBalance::CreateOptionsFrame() {
    auto* frame = new QGroupBox("Options", this);
    frame->setObjectName("Frame1");
    Place(frame, 1560, 120, 2535, 855);
    option1_ = new QRadioButton("As of Today", frame);
    option1_->setObjectName("Option1");
    Place(option1_, 120, 240, 2295, 255);
    option2_ = new QRadioButton("User Specified", frame);
    option2_->setObjectName("Option2");
    Place(option2_, 120, 480, 2175, 255);
    // numPymts_ is still null here. That is harmless because setChecked emits no clicked signal;
    // CreateQuestion writes the matching "0" itself.
    option2_->setChecked(true);
    // clicked, not toggled: a click on the option already chosen refills the count too.
    connect(option1_, &QRadioButton::clicked, this, &RemainingBalance::AsOfToday);
    connect(option2_, &QRadioButton::clicked, this, &RemainingBalance::UserSpecified);
}

void RemainingBalance::CreateQuestion() {
    QLabel* label1 = MakeLabel(this, "Label1", "How many Payments have you already made ?", 120,
                               1200, 4215, 255);
    numPymts_ = MakeBox(this, "NumPymts", kLightYellow, 4440, 1080, 495, 405);
    label1->setBuddy(numPymts_);
    numPymts_->setText("0");
}

QPushButton* RemainingBalance::CreateOkButton() {
    auto* ok = MakeButton(this, "okbutton", "OK", 2040, 1680, 1215, 375);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &RemainingBalance::Confirm);
    return ok;
}

RemainingEntry RemainingBalance::Entry() const { return {numPymts_->text().toStdString()}; }

void RemainingBalance::AsOfToday() {
    // A click has already checked the option; setting it here keeps option and count in step when
    // the method is called directly.
    option1_->setChecked(true);
    numPymts_->setText(
        QString::fromStdString(AsOfTodayPayments(state_.db.CurrentLoan, state_.platform.Today())));
}

void RemainingBalance::UserSpecified() {
    option2_->setChecked(true);
    numPymts_->setText("0");
}

void RemainingBalance::Confirm() {
    // After a refusal only the box gets focus and selection; the chosen option stays as it is.
    Conclude(state_.platform, ValidateRemainingEntry(Entry()), numPymts_);
}

}  // namespace ferrow::ui
