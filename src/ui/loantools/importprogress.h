// The window of an import while its detail files are made: a bar of the loans done and Cancel.
// The files are made a slice at a time from the event loop, so the program's windows repaint
// and Cancel answers at once; the records are appended when the last file is made.
#pragma once

#include <QElapsedTimer>
#include <QProgressDialog>
#include <functional>

namespace ferrow {
class LoanAppend;
}

namespace ferrow::ui {

class ImportProgress : public QProgressDialog {
    Q_OBJECT

  public:
    // `ending` tells whether the run is ending meanwhile (a signal, a logout): the import then
    // stops as if cancelled.
    ImportProgress(LoanAppend& append, std::function<bool()> ending, QWidget* parent);

    // How the window ended: the loans appended, cancelled (by the user or the run's end), or
    // failed (said already).
    enum class Outcome { Running, Appended, Cancelled, Failed };
    Outcome Result() const { return outcome_; }

  private:
    void Slice();
    void Stop(Outcome outcome);

    LoanAppend& append_;
    std::function<bool()> ending_;
    Outcome outcome_ = Outcome::Running;
};

}  // namespace ferrow::ui
