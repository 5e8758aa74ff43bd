// The prepayment detail window DETAIL: one grid row per payment of the loan in CurrentLoan with
// its date, amount and comment. The grid is the only copy of the entries while the window is
// open; "Exit" writes the whole detail file and reloads Prepayments. Closed by its close button
// or Escape after rows changed, it asks whether to save them; unchanged, it just closes. Reading
// and writing the file are in editing/editing.h.
#pragma once

#include <QDialog>
#include <vector>

class QComboBox;
class QLayout;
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
    // Closes without asking and without writing: the detail file was built anew under it.
    void Discard();
    // The close button and Escape: "Save the changes to the prepayments?" when rows changed.
    void reject() override;

  private:
    void BuildControls();
    void CreateGrid();
    void CreateHint();
    void CreateEntryBoxes();
    void CreateButtons();
    QLayout* CreateEntryLayout();
    QLayout* CreateButtonLayout();
    void SetRows(const std::vector<DetailRow>& rows);
    std::vector<DetailRow> Rows() const;
    void FitColumns();

    void RowDoubleClicked(int row);
    void UpdateRow();
    void WriteAndClose();

    AppState& state_;
    std::vector<DetailRow> opened_;  // the rows as the window opened with them
    QTableWidget* grid_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QComboBox* dateBox_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QLineEdit* comments_ = nullptr;
    QPushButton* update_ = nullptr;
    QPushButton* exit_ = nullptr;
};

}  // namespace ferrow::ui
