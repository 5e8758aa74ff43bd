/*
 * Opens the Payoff Plan window from the menu and brings the same window back at later uses.
 * Install ties the command to the main window, which owns it; Open creates the plan window or
 * refreshes a hidden one, then raises it.
 */
#include "ui/payoffplan/payoffplancommand.h"

#include "ui/menuitems.h"
#include "ui/payoffplan/payoffplan.h"

namespace ferrow::ui {

PayoffPlanCommand::PayoffPlanCommand(AppState& state, QWidget& window)
    : QObject(&window), state_(state), mainWindow_(window) {
    setObjectName("PayoffPlanCommand");
}

PayoffPlanCommand* PayoffPlanCommand::Install(QWidget& window, AppState& state) {
    auto* command = new PayoffPlanCommand(state, window);
    ConnectMenuItems<PayoffPlanCommand>(window, command,
                                        {{"PayoffPlan", &PayoffPlanCommand::Open}});
    return command;
}

PayoffPlanWindow* PayoffPlanCommand::Window() const { return window_.data(); }

void PayoffPlanCommand::Open() {
    if (!window_) {
        window_ = new PayoffPlanWindow(state_, &mainWindow_, &mainWindow_);
        // Beside the main window, so the plans it appends stay in view.
        window_->move(mainWindow_.frameGeometry().topRight() + QPoint(8, 0));
    } else if (!window_->isVisible()) {
        // A window still on screen is not listed afresh, so its checks and typed month survive
        // choosing the item again.
        window_->Reload();
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

}  // namespace ferrow::ui
