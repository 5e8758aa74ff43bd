// The prepayment detail window DETAIL: one grid row per payment of the loan in CurrentLoan with
// its date, amount and comment. The grid is the only copy of the entries while the window is
// open; "Exit" writes the whole detail file and reloads Prepayments, any other way of closing
// writes nothing. Reading and writing the file are in storage/editing.h.
#pragma once

#include <QDialog>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ferrow {
struct DetailRow;
}

namespace ferrow::ui {

struct AppState;

class Detail : public QDialog {
    Q_OBJECT

  public:
    explicit Detail(AppState& state, QWidget* parent = nullptr);
    ~Detail() override;

    // The window's opening: the grid for CurrentLoan, filled from its detail file, after a
    // message naming any line that had to be skipped. False (after a message) when the file is
    // there but cannot be read: the window must not be shown then.
    bool Open();

  private:
    void BuildControls();
    void SetRows(const std::vector<DetailRow>& rows);
    std::vector<DetailRow> Rows() const;
    void FitColumns();

    void RowDoubleClicked(int row);
    void UpdateRow();
    void WriteAndClose();

    AppState& state_;
    QTableWidget* grid_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QComboBox* dateBox_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QLineEdit* comments_ = nullptr;
    QPushButton* update_ = nullptr;
    QPushButton* exit_ = nullptr;
};

}  // namespace ferrow::ui
