// Equity's controls and its OK checks (ValidateEquityEntry holds the rules and texts).
#include "ui/dialogs/equity.h"

#include "ui/dialogs/dialogparts.h"

namespace ferrow::ui {

using namespace dialogparts;

// Collects two texts and leaves their checking to ValidateEquityEntry. The boxes must be created
// before the tab order and the opening focus are set, as both use the pointers CreateQuestions
// fills. A click on OK runs Confirm, and the dialog hides only when the list of refusals comes
// back empty.
Equity::Equity(Platform& platform, QWidget* parent) : EntryDialog(parent), platform_(platform) {
    DesignDialog(this, "Equity", "Estimated Value", 2505, 945, 5820, 2835);
    CreateQuestions();
    QPushButton* ok = CreateOkButton();
    TabOrder({pymts_, value_, ok});
    FocusAtOpening(pymts_);
}

void Equity::CreateQuestions() {
    QLabel* label1 =
        MakeLabel(this, "Label1", "How many Payments have you already made ?", 720, 360, 4215, 255);
    pymts_ = MakeBox(this, "pymts", kLightYellow, 2400, 720, 615, 285);
    label1->setBuddy(pymts_);
    QLabel* label2 =
        MakeLabel(this, "Label2", "What is your Estimated value of the Loan Property ?", 720, 1200,
                  4815, 375);
    value_ = MakeBox(this, "value", kLightYellow, 2160, 1560, 1335, 285);
    label2->setBuddy(value_);
}

QPushButton* Equity::CreateOkButton() {
    auto* ok = MakeButton(this, "Command1", "OK", 2280, 2280, 1095, 375);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &Equity::Confirm);
    return ok;
}

EquityEntry Equity::Entry() const {
    return {pymts_->text().toStdString(), value_->text().toStdString()};
}

// The list form of Conclude takes no retry box, so after the messages no text is selected for
// correction.
void Equity::Confirm() { Conclude(platform_, ValidateEquityEntry(Entry())); }

}  // namespace ferrow::ui
