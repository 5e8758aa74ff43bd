// The payoff plan's chart window PayoffChart: the SVG document of PayoffPlanChart drawn by Qt
// SVG, sharp at any size, with "Copy to Clipboard" (a PNG at the screen's pixel ratio), "Save
// as SVG..." and "Exit" as the balance chart has. Not modal; a later chart redraws into the
// same window while it is open; Exit, Escape or closing it destroys it. Its accessible
// description is the chart's: the debt-free month and each loan's payoff.
#pragma once

#include <QImage>
#include <QWidget>
#include <string>

class QKeyEvent;
class QSvgWidget;

namespace ferrow::ui {

struct AppState;

class PayoffChartWindow : public QWidget {
    Q_OBJECT

  public:
    explicit PayoffChartWindow(AppState& state, QWidget* parent = nullptr);

    void Show(const std::string& svg, const std::string& description);
    const std::string& Svg() const { return svg_; }
    // The chart as it goes to the clipboard, in device pixels.
    QImage Picture() const;

    void CopyToClipboard();
    void SaveAsSvg();

  protected:
    // Escape closes the window, as it closes a dialog.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    AppState& state_;
    QSvgWidget* picture_ = nullptr;
    std::string svg_;
};

}  // namespace ferrow::ui
