// Finance, Payoff Plan...: the command that shows the Payoff Plan window, made at its first use
// and kept (hidden between uses) as long as the main window; each opening lists the folder's
// loans afresh.
#pragma once

#include <QObject>
#include <QPointer>

namespace ferrow::ui {

struct AppState;
class PayoffPlanWindow;

class PayoffPlanCommand : public QObject {
    Q_OBJECT

  public:
    PayoffPlanCommand(AppState& state, QWidget& window);

    // Connects the item PayoffPlan of `window`; the command lives as long as the window.
    static PayoffPlanCommand* Install(QWidget& window, AppState& state);

    void Open();
    // The window while it exists, or nullptr.
    PayoffPlanWindow* Window() const;

  private:
    AppState& state_;
    QWidget& mainWindow_;
    QPointer<PayoffPlanWindow> window_;
};

}  // namespace ferrow::ui
