// The start-up window Welcome: it greets the user while the loan database is opened, and the
// main window goes on when the user presses "Continue".
#pragma once

#include <QDialog>

namespace ferrow::ui {

struct AppState;

class Welcome : public QDialog {
    Q_OBJECT

  public:
    explicit Welcome(AppState& state, QWidget* parent = nullptr);

    // The opening step, before the window is drawn: the data folder opened under the hourglass
    // as the run opens any folder (FolderRun::Open: the Pointer file, then the database). False
    // when the Working file could not be opened.
    bool OpenDatabase();

  private:
    // The light green panel: the product name, its picture and the line below them.
    void CreateNameFrame();
    void CreateCredits();
    void CreateGreeting();
    void CreateContinueButton();

    AppState& state_;
};

}  // namespace ferrow::ui
