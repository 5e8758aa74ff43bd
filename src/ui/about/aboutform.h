// The about box AboutForm: modeless, one at a time; "Continue" destroys it.
#pragma once

#include <QDialog>

namespace ferrow::ui {

class AboutForm : public QDialog {
    Q_OBJECT

  public:
    explicit AboutForm(QWidget* parent = nullptr);

  private:
    void CreateLabels();
    void CreateContinueButton();
};

}  // namespace ferrow::ui
