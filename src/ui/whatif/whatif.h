// The What If window: boxes for another rate or term, extra monthly payments, a lump sum,
// biweekly payments and refinancing, "Compare" and "Exit". Compare appends the comparison of
// the active loan as stored with the same loan under the filled boxes to the workspace, or
// shows why it cannot. The figures and the block are WhatIfReport's; the window moves texts.
#pragma once

#include <QDialog>

#include "reports/whatif.h"  // WhatIfEntry

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ferrow::ui {

struct AppState;

class WhatIf : public QDialog {
    Q_OBJECT

  public:
    explicit WhatIf(AppState& state, QWidget* parent = nullptr);

    WhatIfEntry Entry() const;
    // "Compare", on the active loan as it is when pressed.
    void Compare();

  private:
    struct Buttons {
        QPushButton* compare = nullptr;
        QPushButton* exit = nullptr;
    };
    void CreateRows();
    void CreateBiweekly();
    void CreateHint();
    Buttons CreateButtons();

    AppState& state_;
    QLineEdit* newRate_ = nullptr;
    QLineEdit* newTerm_ = nullptr;
    QLineEdit* extraMonthly_ = nullptr;
    QLineEdit* extraFrom_ = nullptr;
    QLineEdit* lumpSum_ = nullptr;
    QLineEdit* lumpAt_ = nullptr;
    QCheckBox* biweekly_ = nullptr;
    QLineEdit* refinanceAt_ = nullptr;
    QLineEdit* closingCosts_ = nullptr;
};

}  // namespace ferrow::ui
