// The loan solver window LoanSolver: five boxes (amount, annual rate, number of months, monthly
// payment, final balance), "Calculate" and "Exit". The user leaves one of the first four empty;
// Calculate appends the solved block to the workspace, or shows why it cannot. The arithmetic
// and the block's text are LoanSolverReport's; the window only moves texts.
#pragma once

#include <QDialog>

#include "reports/loansolver.h"  // LoanSolverEntry

class QLineEdit;
class QPushButton;

namespace ferrow::ui {

struct AppState;

class LoanSolver : public QDialog {
    Q_OBJECT

  public:
    explicit LoanSolver(AppState& state, QWidget* parent = nullptr);

    LoanSolverEntry Entry() const;
    // "Calculate".
    void Calculate();

  private:
    struct Buttons {
        QPushButton* calculate = nullptr;
        QPushButton* exit = nullptr;
    };
    void CreateRows();
    Buttons CreateButtons();

    AppState& state_;
    QLineEdit* amount_ = nullptr;
    QLineEdit* rate_ = nullptr;
    QLineEdit* months_ = nullptr;
    QLineEdit* payment_ = nullptr;
    QLineEdit* balance_ = nullptr;
};

}  // namespace ferrow::ui
