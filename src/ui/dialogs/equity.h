// The estimated value dialog Equity: the payments made and the property's estimated value, for
// the equity report and the estimated value chart. OK refuses counts and values below 1 (and a
// count beyond 16 bits) and stays open; hidden, not destroyed, so both texts come back.
#pragma once

#include <QDialog>

#include "reports/reports.h"  // EquityEntry

class QLineEdit;

namespace ferrow::ui {

class Platform;

class Equity : public QDialog {
    Q_OBJECT

  public:
    explicit Equity(Platform& platform, QWidget* parent = nullptr);

    // Called before each showing: the dialog counts as cancelled until "OK" closes it.
    void Prepare();
    bool Confirmed() const { return confirmed_; }
    EquityEntry Entry() const;

    // "OK": every refusal is shown, in order; the dialog closes only when there is none.
    void Confirm();

  private:
    Platform& platform_;
    QLineEdit* pymts_ = nullptr;
    QLineEdit* value_ = nullptr;
    bool confirmed_ = false;
};

}  // namespace ferrow::ui
