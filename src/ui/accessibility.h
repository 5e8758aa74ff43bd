// What screen readers get beyond the toolkit's own readings. On Linux a drop-down list reads as
// its current entry (" 1994") whatever its name, and a window made of a plain widget reads as a
// "filler" rather than a window, as does a drawing rather than a picture; the interfaces
// installed here read a list by its name (its entry being its value), such a window as a frame
// and a drawing as a picture. A push button pressed through the accessibility interface is
// otherwise clicked a tenth of a second later, after whatever the tool sends next (the text of
// a box, another press); an ActionButton acts at once, in the order the tool's requests come.
#pragma once

#include <QPushButton>
#include <QString>

class QComboBox;

namespace ferrow::ui {

// Installs the readings above for the whole program; later calls do nothing.
void InstallAccessibility();

// `list` reads as `name`, its drop-down as `entries` ("Years the loan may start in").
void NameList(QComboBox* list, const QString& name, const QString& entries);

// A push button that reads as the toolkit's own but is clicked at once when an assistive tool
// presses it.
class ActionButton : public QPushButton {
    Q_OBJECT

  public:
    ActionButton(const QString& caption, QWidget* parent);
};

}  // namespace ferrow::ui
