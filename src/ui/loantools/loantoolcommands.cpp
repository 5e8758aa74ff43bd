#include "ui/loantools/loantoolcommands.h"

#include "ui/appstate.h"
#include "ui/mainmenu/mainmenu.h"
#include "ui/menuitems.h"
#include "ui/whatif/whatif.h"

namespace ferrow::ui {

LoanToolCommands::LoanToolCommands(AppState& state, QWidget& window)
    : QObject(&window), state_(state), window_(window) {
    setObjectName("LoanToolCommands");
}

LoanToolCommands* LoanToolCommands::Install(MainMenu& mainMenu, AppState& state) {
    auto* commands = new LoanToolCommands(state, mainMenu);
    ConnectMenuItems<LoanToolCommands>(mainMenu, commands,
                                       {
                                           {"WhatIf", &LoanToolCommands::OpenWhatIf},
                                       });
    return commands;
}

// The window keeps its boxes only while it is open, like the loan solver.
void LoanToolCommands::OpenWhatIf() {
    WhatIf window(state_, &window_);
    state_.platform.RunModal(window);
    emit ReturnFocus();
}

}  // namespace ferrow::ui
