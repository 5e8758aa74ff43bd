// Equity's controls and its OK checks (ValidateEquityEntry holds the rules and texts).
#include "ui/dialogs/equity.h"

#include "ui/dialogs/dialogparts.h"
#include "ui/platform/platform.h"

namespace ferrow::ui {

using namespace dialogparts;

Equity::Equity(Platform& platform, QWidget* parent) : QDialog(parent), platform_(platform) {
    DesignDialog(this, "Equity", "Estimated Value", 2505, 945, 5820, 2835);

    QLabel* label1 =
        MakeLabel(this, "Label1", "How many Payments have you already made ?", 720, 360, 4215, 255);
    pymts_ = MakeBox(this, "pymts", kLightYellow, 2400, 720, 615, 285);
    label1->setBuddy(pymts_);
    QLabel* label2 =
        MakeLabel(this, "Label2", "What is your Estimated value of the Loan Property ?", 720, 1200,
                  4815, 375);
    value_ = MakeBox(this, "value", kLightYellow, 2160, 1560, 1335, 285);
    label2->setBuddy(value_);
    auto* ok = MakeButton(this, "Command1", "OK", 2280, 2280, 1095, 375);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &Equity::Confirm);

    setTabOrder(pymts_, value_);
    setTabOrder(value_, ok);
}

void Equity::Prepare() {
    confirmed_ = false;
    pymts_->setFocus();
}

EquityEntry Equity::Entry() const {
    return {pymts_->text().toStdString(), value_->text().toStdString()};
}

void Equity::Confirm() {
    const std::vector<Message> refusals = ValidateEquityEntry(Entry());
    if (!refusals.empty()) {
        ShowAll(platform_, refusals);
        return;
    }
    confirmed_ = true;
    accept();
}

}  // namespace ferrow::ui
