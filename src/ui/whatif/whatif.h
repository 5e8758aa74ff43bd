// The What If window "What If – TITLE": boxes for another rate or term, extra monthly
// payments, a lump sum, biweekly payments and refinancing, "Compare" (the default button) and
// "Exit". Compare appends the comparison of the active loan as stored with the same loan under
// the filled boxes to the workspace and shows it in the window's read-only block, in the
// workspace's face, or shows why it cannot. The figures and the block are WhatIfReport's; the
// window moves texts.
#pragma once

#include <QDialog>

#include "reports/whatif.h"  // WhatIfEntry

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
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
    // Moves the window beside `window` (the main window with the workspace), right of it or
    // else left of it where the screen has room, else to the screen's right edge.
    void PlaceBeside(const QWidget& window);
    // The block of the last comparison, as the window shows it.
    QString Result() const;

  private:
    struct Buttons {
        QPushButton* compare = nullptr;
        QPushButton* exit = nullptr;
    };
    void CreateRows();
    void CreateBiweekly();
    void CreateHint();
    void CreateResult();
    Buttons CreateButtons();
    void ShowTitle(const std::string& title);
    void ShowResult(const QString& block);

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
    QPlainTextEdit* result_ = nullptr;
};

}  // namespace ferrow::ui
