// The file name dialog ReportFile: one text box for the report file's name. Hidden, not
// destroyed, so the name typed last is offered again. "OK" refuses the names of the program's
// own files in the data folder, and the dialog then stays open for another name.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace ferrow::ui {

struct AppState;

class ReportFile : public QDialog {
    Q_OBJECT

  public:
    explicit ReportFile(AppState& state, QWidget* parent = nullptr);

    // Empties the cancelled state; called before each showing.
    void Prepare();
    // The name as typed.
    std::string FileName() const;
    // True when the dialog was closed by its close command or Escape instead of "OK".
    bool Cancelled() const { return cancelled_; }

  protected:
    void reject() override;

  private:
    void CreateNameFrame();
    void CreateOkButton();
    void Confirm();

    AppState& state_;
    QLineEdit* fileName_ = nullptr;
    bool cancelled_ = false;
};

}  // namespace ferrow::ui
