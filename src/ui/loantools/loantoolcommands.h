// The commands that go beyond the reports on one loan: Finance, What If...; Reports, Balance
// Chart; File, Import Loans from CSV.... Each takes what it needs from AppState, calls a builder
// of the core and shows the result; the main window only holds their menu items.
#pragma once

#include <QObject>

namespace ferrow::ui {

struct AppState;
class MainMenu;  // Install only: the menu items to connect

class LoanToolCommands : public QObject {
    Q_OBJECT

  public:
    LoanToolCommands(AppState& state, QWidget& window);

    // Connects the items WhatIf of `mainMenu`.
    static LoanToolCommands* Install(MainMenu& mainMenu, AppState& state);

    // "&What If...": the window, modal, on the active loan.
    void OpenWhatIf();

  signals:
    // A command that ran a window of its own is done: the main window takes the focus back.
    void ReturnFocus();

  private:
    AppState& state_;
    QWidget& window_;
};

}  // namespace ferrow::ui
