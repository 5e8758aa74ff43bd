/*
 * Shows a payoff plan chart in a window of its own and passes it on as a picture or as SVG text.
 * Show stores the document and draws it; the clipboard then gets a rendering of the picture
 * widget, while saving writes the stored text, so both follow the latest Show.
 */
#include "ui/payoffplan/payoffchart.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QSvgWidget>

#include "ui/appstate.h"
#include "ui/export/exportcommands.h"
#include "ui/svgchart/svgchartparts.h"
#include "ui/twips.h"

namespace ferrow::ui {

PayoffChartWindow::PayoffChartWindow(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
    setObjectName("PayoffChart");
    setWindowTitle("Payoff Plan Chart");
    // Closing deletes the object, so whoever keeps a pointer to it needs one that notices, as the
    // QPointer in PayoffPlanWindow does.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(Px(12000), Px(8700));
    picture_ = svgchart::CreatePicture(this, "PayoffChartPicture", "Payoff plan chart",
                                       QSize(Px(6000), Px(4200)));
    QBoxLayout* buttons = svgchart::CreateButtonRow(
        this, {"CopyPlanChart", "SavePlanChart", "PlanChartExit"}, [this] { CopyToClipboard(); },
        [this] { SaveAsSvg(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture_, 1);
    layout->addLayout(buttons);
}

void PayoffChartWindow::keyPressEvent(QKeyEvent* event) {
    // Only a bare Escape closes; with a modifier held it goes to QWidget like the other keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PayoffChartWindow::Show(const std::string& svg, const std::string& description) {
    svg_ = svg;
    svgchart::ShowSvg(this, picture_, svg_, description);
}

QImage PayoffChartWindow::Picture() const { return svgchart::Render(this, picture_); }

void PayoffChartWindow::CopyToClipboard() { state_.platform.ClipboardSetImage(Picture()); }

void PayoffChartWindow::SaveAsSvg() {
    SaveExportText(state_, "Save Payoff Plan Chart as SVG", "payoff-plan.svg",
                   "SVG files (*.svg);;All files (*)", svg_);
}

}  // namespace ferrow::ui
