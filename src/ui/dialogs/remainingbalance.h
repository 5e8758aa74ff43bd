// The remaining balance dialog RemainingBalance: the number of payments made, typed or taken
// "As of Today" from the active loan's start and the system date. Hidden, not destroyed; its
// count starts at "0" when it is created.
#pragma once

#include "reports/reports.h"  // RemainingEntry
#include "ui/dialogs/entrydialog.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ferrow::ui {

struct AppState;

class RemainingBalance : public EntryDialog {
    Q_OBJECT

  public:
    explicit RemainingBalance(AppState& state, QWidget* parent = nullptr);

    RemainingEntry Entry() const;

    // "As of Today": the payments due before the current month.
    void AsOfToday();
    // "User Specified": back to "0" for the user to type.
    void UserSpecified();
    // "OK": a count that does not fit the report's 16 bits keeps the dialog open.
    void Confirm();

  private:
    void CreateOptionsFrame();
    void CreateQuestion();
    QPushButton* CreateOkButton();

    AppState& state_;
    QRadioButton* option1_ = nullptr;
    QRadioButton* option2_ = nullptr;
    QLineEdit* numPymts_ = nullptr;
};

}  // namespace ferrow::ui
