// The file name dialog ReportFile: one text box for the report file's name. Hidden, not
// destroyed, so the name typed last is offered again. "OK" refuses the names of the program's
// own files in the data folder, and the dialog then stays open for another name.
#pragma once

#include <string>

#include "ui/dialogs/entrydialog.h"

class QLineEdit;

namespace ferrow::ui {

struct AppState;

class ReportFile : public EntryDialog {
    Q_OBJECT

  public:
    explicit ReportFile(AppState& state, QWidget* parent = nullptr);

    // Before each showing (EntryDialog::Prepare): the name offered again is selected, so that
    // the first key typed replaces it.
    void Prepare();
    // The name as typed.
    std::string FileName() const;

  private:
    void CreateNameFrame();
    void CreateOkButton();
    void Confirm();

    AppState& state_;
    QLineEdit* fileName_ = nullptr;
};

}  // namespace ferrow::ui
