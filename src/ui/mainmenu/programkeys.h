// Keys that work the same in every window of the program, watched for the whole application:
// Ctrl+Q ends the run from any window (a modal one first closes as its close button would, so
// what it holds is stored or cancelled as there); Ctrl+Y redoes in a text box, as Ctrl+Shift+Z
// does; and an Alt chord that names no menu or button types nothing into a text box.
#pragma once

#include <QObject>
#include <functional>

namespace ferrow::ui {

class ProgramKeys : public QObject {
  public:
    // `end` is the File, Exit of the main window; it runs once the modal windows are closed.
    ProgramKeys(std::function<void()> end, QObject* parent);
    ~ProgramKeys() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void()> end_;
};

}  // namespace ferrow::ui
