// The estimated value dialog Equity: the payments made and the property's estimated value, for
// the equity report and the estimated value chart. OK refuses counts and values below 1 (and a
// count beyond 16 bits) and stays open; hidden, not destroyed, so both texts come back.
#pragma once

#include "reports/reports.h"  // EquityEntry
#include "ui/dialogs/entrydialog.h"

class QLineEdit;
class QPushButton;

namespace ferrow::ui {

class Equity : public EntryDialog {
    Q_OBJECT

  public:
    explicit Equity(Platform& platform, QWidget* parent = nullptr);

    EquityEntry Entry() const;

    // "OK": every refusal is shown, in order; the dialog closes only when there is none.
    void Confirm();

  private:
    void CreateQuestions();
    QPushButton* CreateOkButton();

    Platform& platform_;
    QLineEdit* pymts_ = nullptr;
    QLineEdit* value_ = nullptr;
};

}  // namespace ferrow::ui
