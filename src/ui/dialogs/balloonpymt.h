// The balloon payment dialog BalloonPymt: the number of payments before the balloon and the
// balloon amount. Hidden, not destroyed, so both texts are offered again during the run.
#pragma once

#include <QDialog>

#include "reports/reports.h"  // BalloonEntry

class QLineEdit;

namespace ferrow::ui {

class Platform;

class BalloonPymt : public QDialog {
    Q_OBJECT

  public:
    explicit BalloonPymt(Platform& platform, QWidget* parent = nullptr);

    // Called before each showing: the dialog counts as cancelled until "OK" closes it.
    void Prepare();
    // True when "OK" closed it with an entry the report can use.
    bool Confirmed() const { return confirmed_; }
    BalloonEntry Entry() const;

    // "OK": a count that does not fit the report's 16 bits keeps the dialog open.
    void Confirm();

  private:
    Platform& platform_;
    QLineEdit* numPymts_ = nullptr;
    QLineEdit* balloonAmount_ = nullptr;
    bool confirmed_ = false;
};

}  // namespace ferrow::ui
