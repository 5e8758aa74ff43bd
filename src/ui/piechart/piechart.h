// The pie chart window PieChart: the title, the picture box P that keeps its drawing as an
// image (so it can be drawn before the window is shown and copied afterwards), Copy to
// Clipboard and Exit. Not modal; a later chart redraws into the same window while it is open,
// and Exit (or closing it) destroys it.
#pragma once

#include <QImage>
#include <QWidget>

#include "reports/piechart.h"

class QLineEdit;
class QPushButton;

namespace ferrow::ui {

class Platform;

class PieChart : public QWidget {
    Q_OBJECT

  public:
    explicit PieChart(Platform& platform, QWidget* parent = nullptr);

    // The inner size of P in twips and the height of a legend text in its font, in twips:
    // what DrawPieChart lays the drawing out on.
    static double PictureWidth();
    static double PictureHeight();
    static double LegendTextHeight();

    // Clears P and draws `drawing` (laid out by DrawPieChart for `chart`) with the title.
    void Draw(const PieChartData& chart, const PieDrawing& drawing);
    // The picture of P: the pie and the legend, without the title.
    const QImage& Picture() const { return picture_; }

    // "Copy to Clipboard".
    void CopyToClipboard();

  private:
    void CreateTitle();
    void CreatePicture();
    // Copy to Clipboard and Exit; gives the first.
    QPushButton* CreateButtons();

    Platform& platform_;
    QLineEdit* title_ = nullptr;
    QWidget* p_ = nullptr;
    QPushButton* pieExit_ = nullptr;
    QImage picture_;
};

}  // namespace ferrow::ui
