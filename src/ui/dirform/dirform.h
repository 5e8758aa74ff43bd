// The directory window DirForm: the titles of all records, from which one is chosen and shown
// in the record editor. Its list is read through a record buffer of its own, so the active loan
// in CurrentLoan is left as it was.
#pragma once

#include <QDialog>

class QListWidget;

namespace ferrow::ui {

struct AppState;

class DirForm : public QDialog {
    Q_OBJECT

  public:
    // Fills the list; with no records it says so first (the window still opens, empty).
    explicit DirForm(AppState& state, QWidget* parent = nullptr);

    QListWidget* list() const { return dirList_; }
    // "Display Selected" (and a double click on an entry).
    void DisplaySelected();

  signals:
    // "Display Selected" chose record `number`: the main window shows it in the editor (or
    // hides an editor on screen), and hides this window when it showed the editor.
    void RecordChosen(int number);

  private:
    void FillList();

    AppState& state_;
    QListWidget* dirList_ = nullptr;
};

}  // namespace ferrow::ui
