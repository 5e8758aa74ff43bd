// EntryDialog: what every option dialog of a command shares. The command prepares it, shows it
// modally and reads its entry only when "OK" closed it (AskEntry); "OK" closes it when the entry
// has no refusal and otherwise shows the refusals and keeps it open. Hidden, not destroyed, so
// the texts typed last are offered again.
#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "ui/platform/platform.h"

class QLineEdit;

namespace ferrow::ui {

class EntryDialog : public QDialog {
    Q_OBJECT

  public:
    // Called before each showing: the dialog counts as cancelled until "OK" closes it, and the
    // focus is on the box set by FocusAtOpening.
    void Prepare();
    // True when "OK" closed it with an entry the command can use.
    bool Confirmed() const { return confirmed_; }

  protected:
    explicit EntryDialog(QWidget* parent);

    // The box that has the focus when the dialog is shown.
    void FocusAtOpening(QWidget* box) { firstBox_ = box; }
    // "OK" with the entry's refusals: none closes the dialog, confirmed; otherwise each is shown
    // in order and the dialog stays open as it is.
    void Conclude(Platform& platform, const std::vector<Message>& refusals);
    // "OK" with the entry's one refusal: none closes the dialog, confirmed; otherwise it is shown
    // and the dialog stays open, `retry` focused and selected for the correction (RefuseBox).
    void Conclude(Platform& platform, const std::optional<Message>& refusal, QLineEdit* retry);
    // "OK" with an entry that nothing refuses.
    void AcceptEntry();

  private:
    QWidget* firstBox_ = nullptr;
    bool confirmed_ = false;
};

// Shows a refusal of what `box` holds, then puts the focus back in the box with its text
// selected, so that the next key typed replaces it.
void RefuseBox(Platform& platform, const Message& refusal, QLineEdit* box);

// Prepares `dialog` (with `prepare`, as its Prepare takes them) and shows it modally; its entry
// when "OK" closed it, nullopt when it was cancelled.
template <class Dialog, class... PrepareArgs>
auto AskEntry(Platform& platform, Dialog& dialog, const PrepareArgs&... prepare)
    -> std::optional<decltype(dialog.Entry())> {
    dialog.Prepare(prepare...);
    platform.RunModal(dialog);
    if (!dialog.Confirmed()) return std::nullopt;
    return dialog.Entry();
}

}  // namespace ferrow::ui
