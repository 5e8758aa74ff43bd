// The program's pictures, drawn in code so that no resource file is needed: the program icon
// (also installed as data/ferrowick.svg, the same design) and the small calculator picture.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace ferrow::ui {

QPixmap ProgramPixmap(int size);
QIcon ProgramIcon();
QPixmap CalculatorPixmap(int width, int height);

}  // namespace ferrow::ui
