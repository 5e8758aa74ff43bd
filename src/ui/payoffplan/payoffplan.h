// The Payoff Plan window (Finance, Payoff Plan...): Budget, Order, Own Order (record numbers,
// for "Your own order"), Start (MM-YYYY, the current month when opened) and the folder's loans
// with check boxes, all checked. "Plan", the default button, appends the plan of the checked
// loans to the workspace (the main window shows the new text); "Chart" opens their chart in
// its own window; "Exit" or Escape closes the window. The figures are the builders'
// (reports/payoffplan.h); the window moves texts and reads the loans of the Working file.
#pragma once

#include <QDialog>
#include <QPointer>
#include <optional>

#include "reports/payoffplan.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ferrow::ui {

struct AppState;
class PayoffChartWindow;

class PayoffPlanWindow : public QDialog {
    Q_OBJECT

  public:
    // `chartParent` owns the chart window, so that it outlives this one.
    PayoffPlanWindow(AppState& state, QWidget* chartParent, QWidget* parent = nullptr);

    // The loans of the folder as they are now, every one checked, and the start month today's.
    void Reload();
    PayoffPlanEntry Entry() const;
    // "Plan" and "Chart", on the checked loans as they are when pressed.
    void Plan();
    void Chart();
    // The open chart window, or nullptr.
    PayoffChartWindow* ChartWindow() const;

  private:
    void CreateBoxes();
    void CreateButtons();
    // "Your own order" needs its record numbers: false after a message when the box is blank.
    bool OwnOrderTyped();
    // The checked loans with their prepayments, and the report date, owner and workspace;
    // nullopt after a message when the loans could not be read.
    std::optional<PayoffPlanContext> Context();

    AppState& state_;
    QWidget* chartParent_;
    QLineEdit* budget_ = nullptr;
    QComboBox* order_ = nullptr;
    QLineEdit* ownOrder_ = nullptr;
    QLineEdit* start_ = nullptr;
    QListWidget* loans_ = nullptr;
    QPushButton* plan_ = nullptr;
    QPushButton* chartButton_ = nullptr;
    QPushButton* exit_ = nullptr;
    QPointer<PayoffChartWindow> chart_;
};

}  // namespace ferrow::ui
