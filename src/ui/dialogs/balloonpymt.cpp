// BalloonPymt's controls and its OK check; the report itself is built by BalloonReport.
#include "ui/dialogs/balloonpymt.h"

#include "ui/dialogs/dialogparts.h"

namespace ferrow::ui {

using namespace dialogparts;

// Gathers two typed texts and hands them on unconverted. The constructor's order matters: the tab
// order and the opening focus take box pointers that are null until CreateQuestions has set them.
// OK runs Confirm, which passes Entry to ValidateBalloonEntry and lets Conclude either hide the
// dialog or keep it open.
BalloonPymt::BalloonPymt(Platform& platform, QWidget* parent)
    : EntryDialog(parent), platform_(platform) {
    DesignDialog(this, "BalloonPymt", "Balloon Payment Information", 4155, 1200, 5745, 3165);
    CreateQuestions();
    QPushButton* ok = CreateOkButton();
    TabOrder({numPymts_, balloonAmount_, ok});
    FocusAtOpening(numPymts_);
}

void BalloonPymt::CreateQuestions() {
    QLabel* label1 = MakeLabel(
        this, "Label1", "How many payments are required before the final Balloon Payment is due ?",
        720, 120, 4215, 375);
    numPymts_ = MakeBox(this, "NumPymts", Qt::white, 2280, 720, 615, 285);
    label1->setBuddy(numPymts_);
    QLabel* label2 = MakeLabel(this, "Label2", "What is the Final Balloon Payment Amount ?", 720,
                               1200, 4215, 255);
    balloonAmount_ = MakeBox(this, "BalloonAmount", Qt::white, 1920, 1560, 1455, 285);
    label2->setBuddy(balloonAmount_);
    MakeLabel(this, "Label3",
              "(Note:  If you do not know the Final Balloon Payment Amount, then enter 0.00 to "
              "calculate!)",
              720, 2160, 4215, 375);
}

QPushButton* BalloonPymt::CreateOkButton() {
    auto* ok = MakeButton(this, "Command1", "OK", 2280, 2640, 615, 495);
    // Enter pressed in either box triggers the default button, so it runs Confirm just as a click
    // does.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &BalloonPymt::Confirm);
    return ok;
}

BalloonEntry BalloonPymt::Entry() const {
    return {numPymts_->text().toStdString(), balloonAmount_->text().toStdString()};
}

// A refusal returns to numPymts_ with its text selected, even when the focus was in the balloon
// amount.
void BalloonPymt::Confirm() { Conclude(platform_, ValidateBalloonEntry(Entry()), numPymts_); }

}  // namespace ferrow::ui
