// The report selection dialog PrintSelection of the yearly schedule: workspace or printer, one
// year or a run of years, the first year and the number of years. Hidden, not destroyed, so the
// settings stay for the next run; the defaults are set on its first opening only.
#pragma once

#include "reports/yearly.h"  // YearlySelection
#include "text/textconv.h"   // CivilDate
#include "ui/dialogs/entrydialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ferrow::ui {

class PrintSelection : public EntryDialog {
    Q_OBJECT

  public:
    explicit PrintSelection(QWidget* parent = nullptr);

    // Called before each showing. The first time: SYear the current year, NumYears 1, the
    // number of years hidden. The dialog counts as cancelled until "OK" closes it.
    void Prepare(const CivilDate& today);
    YearlySelection Entry() const;

    // OptC shows the number of years, OptS hides it.
    void ShowNumYears(bool show);
    // The year check when the focus leaves SYear.
    void CheckSYear();
    // "OK".
    void Confirm();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateOutputFrame();
    void CreateTypeFrame();
    void CreateYearRows();
    QPushButton* CreateOkButton();

    QRadioButton* optionW_ = nullptr;
    QRadioButton* optionP_ = nullptr;
    QRadioButton* optS_ = nullptr;
    QRadioButton* optC_ = nullptr;
    QLineEdit* sYear_ = nullptr;
    QLabel* label2_ = nullptr;
    QLineEdit* numYears_ = nullptr;
    bool opened_ = false;
};

}  // namespace ferrow::ui
