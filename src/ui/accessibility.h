// What screen readers get beyond the toolkit's own readings. On Linux a drop-down list reads as
// its current entry (" 1994") whatever its name, and a window made of a plain widget reads as a
// "filler" rather than a window, as does a drawing rather than a picture; the interfaces
// installed here read a list by its name (its entry being its value), such a window as a frame
// and a drawing as a picture. A push button pressed through the accessibility interface is
// otherwise clicked a tenth of a second later, after whatever the tool sends next (the text of
// a box, another press); an ActionButton's press is acted on before anything sent after it.
#pragma once

#include <QPushButton>
#include <QString>
#include <vector>

class QComboBox;

namespace ferrow::ui {

// Installs the readings above for the whole program; later calls do nothing.
void InstallAccessibility();

// `list` reads as `name`, its drop-down as `entries` ("Years the loan may start in").
void NameList(QComboBox* list, const QString& name, const QString& entries);

// A push button that reads as the toolkit's own. A press by an assistive tool is answered at
// once and acted on from the event loop, the tool not kept waiting for the message boxes the
// click may bring up; whatever the user sends meanwhile waits for it (ActOnPendingPresses).
class ActionButton : public QPushButton {
    Q_OBJECT

  public:
    ActionButton(const QString& caption, QWidget* parent);

    // A tool's press, to be acted on before anything sent after it.
    void PressLater();
    // Whether some button's press is still to be acted on.
    static bool AnyPressPending();
    // Acts on every press still pending: called before anything else the user sent is taken
    // (a box's text set by the tool or typed).
    static void ActOnPendingPresses();

  private:
    static std::vector<ActionButton*> Pending();
    void ActNow();

    bool pending_ = false;
};

}  // namespace ferrow::ui
