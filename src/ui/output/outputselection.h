// The output selection dialog OutputSelection: sends the whole workspace to the clipboard and,
// as chosen, to the printer or a disk file. Hidden, not destroyed, so the choice stays.
#pragma once

#include <QDialog>
#include <string>

class QPushButton;
class QRadioButton;

namespace ferrow::ui {

struct AppState;
class ReportFile;

class OutputSelection : public QDialog {
    Q_OBJECT

  public:
    explicit OutputSelection(AppState& state, QWidget* parent = nullptr);

    enum class Device { Printer, DiskFile };
    // Before each showing: the focus on "OK", so that Return sends the report.
    void Prepare();
    // "OK": sends the workspace to the chosen device, then hides the dialog.
    void Output();
    // The workspace to the clipboard and `device`, as "OK" does; the dialog itself is left as
    // it is (the menu's print and save run this without showing it). False when nothing was
    // sent to the device (no file name, a file error).
    bool Send(Device device);
    // Created on first use.
    ReportFile& ReportFileDialog();

  private:
    // Printer or Disk File.
    void CreateDeviceFrame();
    // OK and Exit; gives Exit.
    QPushButton* CreateButtons();
    // The file step of Send: asks for the name and writes `text` under it. False after saying
    // why nothing was written.
    bool SendToFile(const std::string& text);

    AppState& state_;
    QRadioButton* printerButton_ = nullptr;
    QRadioButton* fileButton_ = nullptr;
    QPushButton* ok_ = nullptr;
    ReportFile* reportFile_ = nullptr;
};

}  // namespace ferrow::ui
