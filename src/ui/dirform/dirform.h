// The directory window DirForm: the titles of all records, from which one is chosen and shown
// in the record editor. Its list is a view over a model that reads the titles of the rows it
// shows through a buffer of its own, so the active loan in CurrentLoan is left as it was and a
// directory of 1,000,000 records opens at once. The view is a one-column table of rows of one
// height: unlike a list view, it never walks every row to place them.
#pragma once

#include <QDialog>

class QTableView;

namespace ferrow::ui {

struct AppState;
class TitleListModel;

class DirForm : public QDialog {
    Q_OBJECT

  public:
    // Fills the list; with no records it says so first (the window still opens, empty).
    explicit DirForm(AppState& state, QWidget* parent = nullptr);

    QTableView* list() const { return dirList_; }
    // "Display Selected" (and a double click on an entry).
    void DisplaySelected();

  signals:
    // "Display Selected" chose record `number`: the main window shows it in the editor (or
    // hides an editor on screen), and hides this window when it showed the editor.
    void RecordChosen(int number);

  private:
    void CreateCaption();
    void CreateList();
    // "Display Selected" and "Exit".
    void CreateButtons();

    // Reads the titles again and updates the rows in place; the chosen entry stays chosen.
    void FillList();
    // Rows the list could not read when it showed them: asked about record by record; the
    // list ends before a record given up.
    void ReadAgain(int firstRow, int lastRow);

    AppState& state_;
    TitleListModel* titles_ = nullptr;
    QTableView* dirList_ = nullptr;
};

}  // namespace ferrow::ui
