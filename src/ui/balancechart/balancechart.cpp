/*
 * Puts the shared SVG chart parts together into one window around a single stored document. Show
 * keeps the SVG text and draws it, and the two export commands work from what it left.
 */
#include "ui/balancechart/balancechart.h"

#include <QBoxLayout>
#include <QSvgWidget>

#include "ui/appstate.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/export/exportcommands.h"
#include "ui/svgchart/svgchartparts.h"
#include "ui/twips.h"

namespace ferrow::ui {

using namespace dialogparts;

BalanceChartWindow::BalanceChartWindow(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
    setObjectName("BalanceChart");
    setWindowTitle("Balance Chart");
    // Closing deletes the object, so it must be created with new, and a plain pointer kept to it
    // dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    new CloseOnEscape(this);
    resize(Px(12000), Px(9900));
    picture_ = svgchart::CreatePicture(this, "BalanceChartPicture", "Balance chart",
                                       QSize(Px(6000), Px(4650)));
    QBoxLayout* buttons = svgchart::CreateButtonRow(
        this, {"CopyChart", "SaveChart", "ChartExit"}, [this] { CopyToClipboard(); },
        [this] { SaveAsSvg(); });
    auto* layout = new QVBoxLayout(this);
    // Stretch 1 gives the picture the extra height when the window grows.
    layout->addWidget(picture_, 1);
    layout->addLayout(buttons);
}

void BalanceChartWindow::Show(const BalanceChart& chart) {
    svg_ = chart.svg;
    svgchart::ShowSvg(this, picture_, svg_, chart.description);
}

QImage BalanceChartWindow::Picture() const { return svgchart::Render(this, picture_); }

void BalanceChartWindow::CopyToClipboard() { state_.platform.ClipboardSetImage(Picture()); }

void BalanceChartWindow::SaveAsSvg() {
    // Writes the kept text, not a rendering, so resizing the window alters the copied image but
    // not this document.
    SaveExportText(state_, "Save Balance Chart as SVG", "balance.svg",
                   "SVG files (*.svg);;All files (*)", svg_);
}

}  // namespace ferrow::ui
