// The balance chart window BalanceChart: the SVG document of BalanceChartOf drawn by Qt SVG,
// sharp at any size (the window may be resized), with "Copy to Clipboard" (a PNG at the
// screen's pixel ratio), "Save as SVG..." and "Exit". Not modal; a later chart redraws into the
// same window while it is open, and Exit (or closing it) destroys it. Its accessible
// description is the chart's: the payoff date and totals of both lines.
#pragma once

#include <QImage>
#include <QWidget>
#include <string>

#include "reports/balancechart.h"

class QSvgWidget;

namespace ferrow::ui {

struct AppState;

class BalanceChartWindow : public QWidget {
    Q_OBJECT

  public:
    explicit BalanceChartWindow(AppState& state, QWidget* parent = nullptr);

    // Shows `chart` (one without a refusal).
    void Show(const BalanceChart& chart);
    const std::string& Svg() const { return svg_; }
    // The chart as it would go to the clipboard: the picture's size in device pixels.
    QImage Picture() const;

    // "Copy to Clipboard".
    void CopyToClipboard();
    // "Save as SVG...": asks for the name, then the storage layer writes the document.
    void SaveAsSvg();

  private:
    AppState& state_;
    QSvgWidget* picture_ = nullptr;
    std::string svg_;
};

}  // namespace ferrow::ui
