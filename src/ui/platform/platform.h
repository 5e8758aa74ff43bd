// The platform layer: everything the windows need from the desktop beyond their own widgets -
// message, question and input boxes, the mouse pointer, the date, the clipboard, the printer,
// outside programs, settings, modal display and the end of the program. The windows talk only
// to this interface; QtPlatform (qtplatform.h) is the real one, tests use a scripted fake that
// never blocks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "storage/settingsfile.h"  // the settings' names and file
#include "text/prompter.h"
#include "text/textconv.h"  // CivilDate

class QImage;
class QWidget;

namespace ferrow::ui {

enum class Pointer { Default, Hourglass };

class Platform : public Prompter {
  public:
    ~Platform() override = default;

    // --- Prompter: Show(Message), Ask(Question), Input(prompt, title, default) ---------------

    // The three message box forms: plain (titled "QFEN"), stop icon, information icon.
    void ShowPlain(const std::string& text) { Show(Message::Plain(text)); }
    void ShowStop(const std::string& text, const std::string& title) {
        Show(Message::Stop(text, title));
    }
    void ShowInformation(const std::string& text, const std::string& title) {
        Show(Message::Information(text, title));
    }

    // A folder chooser opened on `start`; nullopt when it was cancelled.
    virtual std::optional<std::string> ChooseFolder(const std::string& title,
                                                    const std::string& start) = 0;

    // --- Pointer and date ------------------------------------------------------------------

    virtual void SetPointer(Pointer pointer) = 0;
    // The system date (reports print it; tests fix it).
    virtual CivilDate Today() = 0;

    // --- Clipboard ---------------------------------------------------------------------------

    virtual void ClipboardClear() = 0;
    virtual void ClipboardSetText(const std::string& text) = 0;
    // Empty when the clipboard holds no text.
    virtual std::string ClipboardText() = 0;
    virtual void ClipboardSetImage(const QImage& image) = 0;

    // --- Printer -----------------------------------------------------------------------------
    // A job is everything told between two PrinterEndDoc calls. At its end the user sees it in
    // a print preview, from where it is printed or saved as a PDF file, or closed unprinted;
    // either way the command goes on.

    // Applies to the text printed after it.
    virtual void PrinterSetFont(const std::string& name, double pointSize) = 0;
    // One print item: each CR LF (or LF) inside it starts a new line, and the item ends its
    // own line. A line that does not fit on the page continues on a new one.
    virtual void PrinterPrint(const std::string& text) = 0;
    virtual void PrinterNewPage() = 0;
    virtual void PrinterEndDoc() = 0;

    // --- Outside programs, started without waiting -------------------------------------------

    // The desktop calculator; when none can be started, a message says what was tried.
    virtual void StartCalculator() = 0;
    // The user manual in the desktop's web browser, or in a viewer of the program's own when
    // the desktop has none.
    virtual void OpenManual() = 0;

    // --- Files ---------------------------------------------------------------------------------

    // The save-file dialog, starting at `suggested` and offering `filter` ("CSV files (*.csv)");
    // the path the user chose, or nullopt when the dialog was cancelled. It asks itself before
    // an existing file is replaced.
    virtual std::optional<std::string> SaveFileName(const std::string& title,
                                                    const std::string& suggested,
                                                    const std::string& filter) = 0;
    // The open-file dialog, starting at `start` and offering `filter`; the path of the existing
    // file the user chose, or nullopt when the dialog was cancelled.
    virtual std::optional<std::string> OpenFileName(const std::string& title,
                                                    const std::string& start,
                                                    const std::string& filter) = 0;

    // --- Settings (kept between runs) ----------------------------------------------------------

    virtual std::string Setting(std::string_view key, std::string_view defaultValue = {}) = 0;
    virtual void SetSetting(std::string_view key, std::string_view value) = 0;

    // --- Windows -----------------------------------------------------------------------------

    // Shows one of our windows modally and returns once it is hidden or closed (a QDialog's
    // accept/reject/hide, or hide() on any other widget).
    virtual void RunModal(QWidget& window) = 0;
    // Ends the program at once: no further window events of ours run.
    virtual void EndProgram(int status) = 0;
};

// Shows the hourglass for one scope and restores the default pointer however the scope ends.
class HourglassScope {
  public:
    explicit HourglassScope(Platform& platform) : platform_(platform) {
        platform_.SetPointer(Pointer::Hourglass);
    }
    ~HourglassScope() { platform_.SetPointer(Pointer::Default); }
    HourglassScope(const HourglassScope&) = delete;
    HourglassScope& operator=(const HourglassScope&) = delete;

  private:
    Platform& platform_;
};

// Names of the settings kept only by the desktop program; those the command line reads too
// (the owner, the data folder) and where the file lives are in storage/settingsfile.h.
inline constexpr const char* kCalculatorSetting = "calculator";
inline constexpr const char* kFixedWidthSetting = "fixedWidthWorkspace";  // "1" or "0"

}  // namespace ferrow::ui
