// The output selection dialog OutputSelection: sends the whole workspace to the clipboard and,
// as chosen, to the printer or a disk file. Hidden, not destroyed, so the choice stays.
#pragma once

#include <QDialog>

class QRadioButton;

namespace ferrow::ui {

struct AppState;
class ReportFile;

class OutputSelection : public QDialog {
    Q_OBJECT

  public:
    explicit OutputSelection(AppState& state, QWidget* parent = nullptr);

    // "OK".
    void Output();
    // Created on first use.
    ReportFile& ReportFileDialog();

  private:
    AppState& state_;
    QRadioButton* printerButton_ = nullptr;
    QRadioButton* fileButton_ = nullptr;
    ReportFile* reportFile_ = nullptr;
};

}  // namespace ferrow::ui
