// The balloon payment dialog BalloonPymt: the number of payments before the balloon and the
// balloon amount. Hidden, not destroyed, so both texts are offered again during the run.
#pragma once

#include "reports/reports.h"  // BalloonEntry
#include "ui/dialogs/entrydialog.h"

class QLineEdit;
class QPushButton;

namespace ferrow::ui {

class BalloonPymt : public EntryDialog {
    Q_OBJECT

  public:
    explicit BalloonPymt(Platform& platform, QWidget* parent = nullptr);

    BalloonEntry Entry() const;

    // "OK": a count that does not fit the report's 16 bits keeps the dialog open.
    void Confirm();

  private:
    void CreateQuestions();
    QPushButton* CreateOkButton();

    Platform& platform_;
    QLineEdit* numPymts_ = nullptr;
    QLineEdit* balloonAmount_ = nullptr;
};

}  // namespace ferrow::ui
