// The time value of money calculator ValueOfMoney: five rows of a label and a box, Calculate,
// Clear WorkSpace and Exit. The opening command hides the rows its question does not use, shows
// the window modally and destroys it afterwards, so each opening starts from the design state.
#pragma once

#include <QDialog>
#include <initializer_list>

#include "reports/tvm.h"             // TvmEntry
#include "ui/dialogs/dialogparts.h"  // RowControls

namespace ferrow::ui {

struct AppState;

class ValueOfMoney : public QDialog {
    Q_OBJECT

  public:
    // The rows of the window, top to bottom.
    enum class Row { PresentValue, InterestRate, NumPeriods, FutureValue, MonthlyPayment };

    explicit ValueOfMoney(AppState& state, QWidget* parent = nullptr);

    // The caption "Find " + title, and the rows that stay out of sight.
    void SetMode(const QString& title, std::initializer_list<Row> hidden);
    // The texts of the boxes; a hidden box gives "".
    TvmEntry Entry() const;

    // "Calculate": appends one block to the workspace, or shows why it cannot.
    void Calculate();
    // "Clear WorkSpace".
    void ClearWorkspace();

  private:
    struct Buttons {
        QPushButton* clear = nullptr;
        QPushButton* calculate = nullptr;
        QPushButton* exit = nullptr;
    };
    void CreateRows();
    Buttons CreateButtons();

    using RowControls = dialogparts::RowControls;
    RowControls& Controls(Row r) { return rows_[static_cast<int>(r)]; }
    std::string BoxText(Row r) const;

    AppState& state_;
    RowControls rows_[5];
};

}  // namespace ferrow::ui
