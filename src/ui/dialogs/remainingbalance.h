// The remaining balance dialog RemainingBalance: the number of payments made, typed or taken
// "As of Today" from the active loan's start and the system date. Hidden, not destroyed; its
// count starts at "0" when it is created.
#pragma once

#include <QDialog>

#include "reports/reports.h"  // RemainingEntry

class QLineEdit;
class QRadioButton;

namespace ferrow::ui {

struct AppState;

class RemainingBalance : public QDialog {
    Q_OBJECT

  public:
    explicit RemainingBalance(AppState& state, QWidget* parent = nullptr);

    // Called before each showing: the dialog counts as cancelled until "OK" closes it.
    void Prepare();
    bool Confirmed() const { return confirmed_; }
    RemainingEntry Entry() const;

    // "As of Today": the payments due before the current month.
    void AsOfToday();
    // "User Specified": back to "0" for the user to type.
    void UserSpecified();
    // "OK": a count that does not fit the report's 16 bits keeps the dialog open.
    void Confirm();

  private:
    AppState& state_;
    QRadioButton* option1_ = nullptr;
    QRadioButton* option2_ = nullptr;
    QLineEdit* numPymts_ = nullptr;
    bool confirmed_ = false;
};

}  // namespace ferrow::ui
