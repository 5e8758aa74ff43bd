// The parts the SVG chart windows share: the picture drawn by Qt SVG, sharp at any size, and the
// row of "Copy to Clipboard", "Save as SVG..." and "Exit".
#pragma once

#include <QImage>
#include <QSize>
#include <functional>
#include <string>

class QBoxLayout;
class QSvgWidget;
class QWidget;

namespace ferrow::ui::svgchart {

// The picture of `window`; the drawing keeps its proportions however the window is shaped.
QSvgWidget* CreatePicture(QWidget* window, const char* objectName, const char* accessibleName,
                          QSize minimum);

// The objectNames of the three buttons.
struct ButtonNames {
    const char* copy;
    const char* save;
    const char* exit;
};
// Copy, Save and Exit at the right, in that tab order; Exit closes `window`.
QBoxLayout* CreateButtonRow(QWidget* window, const ButtonNames& names,
                            const std::function<void()>& copy, const std::function<void()>& save);

// Draws `svg` and gives `window` and its picture the chart's accessible description.
void ShowSvg(QWidget* window, QSvgWidget* picture, const std::string& svg,
             const std::string& description);

// The picture as it goes to the clipboard: its size in device pixels of `window`, on white.
QImage Render(const QWidget* window, QSvgWidget* picture);

}  // namespace ferrow::ui::svgchart
