// The platform layer on Qt: message boxes, input box, override cursor, system clipboard,
// QPrinter behind a print preview, outside programs through QProcess and QDesktopServices (the
// manual in a viewer of its own when the desktop has none), QSettings, and QApplication's event
// loops. Boxes open over the window that asked: the modal one, else the active one, else the
// window of ours shown or activated last.
#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "ui/platform/platform.h"

class QPagedPaintDevice;
class QPaintDevice;
class QPrinter;

namespace ferrow {
struct LoanDatabase;
}

namespace ferrow::ui {

// A setting as the last run saved it (kOwnerSetting, ...); needs no QtPlatform, so the
// command line reads the owner name the same way.
std::string SavedSetting(std::string_view key, std::string_view defaultValue = {});

class QtPlatform : public Platform {
  public:
    QtPlatform();
    ~QtPlatform() override;

    void Show(const Message& message) override;
    Answer Ask(const Question& question) override;
    std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override;
    std::optional<std::string> ChooseFolder(const std::string& title,
                                            const std::string& start) override;

    void SetPointer(Pointer pointer) override;
    CivilDate Today() override;

    void ClipboardClear() override;
    void ClipboardSetText(const std::string& text) override;
    std::string ClipboardText() override;
    void ClipboardSetImage(const QImage& image) override;

    void PrinterSetFont(const std::string& name, double pointSize) override;
    void PrinterPrint(const std::string& text) override;
    void PrinterNewPage() override;
    void PrinterEndDoc() override;

    void StartCalculator() override;
    void OpenManual() override;

    std::optional<std::string> SaveFileName(const std::string& title, const std::string& suggested,
                                            const std::string& filter) override;
    std::optional<std::string> OpenFileName(const std::string& title, const std::string& start,
                                            const std::string& filter) override;

    std::string Setting(std::string_view key, std::string_view defaultValue) override;
    void SetSetting(std::string_view key, std::string_view value) override;

    void RunModal(QWidget& window) override;
    void EndProgram(int status) override;

    // The database whose file system a PDF saved from the print preview is written through,
    // and whose folder's own files it may not replace; it must outlive every print job.
    void UseStorage(const LoanDatabase& db) { db_ = &db; }

    // The manual `manual` (an HTML file) in the program's own viewer, which closes with Escape
    // and Ctrl+W; the viewer while it is open.
    void OpenManualViewer(const QString& manual);
    QWidget* ManualViewer() const { return manualViewer_; }

    // The window a box of this moment belongs to; nullptr when none of ours is on screen.
    QWidget* AskingWindow() const;

    // One thing the printer was told; a job is kept until its end and then previewed.
    struct PrintItem {
        enum class Kind { Font, Text, NewPage } kind;
        QString text;  // Font: the face; Text: one print item
        double pointSize = 0;
    };
    // Paints a job on a printer or PDF writer: lines top to bottom, a new page where the job
    // says so or where a line would not fit. Returns the number of pages.
    static int RenderJob(const std::vector<PrintItem>& job, QPagedPaintDevice& printer);

    // Where each piece of a job's text goes on a page `width` by `height` device pixels of
    // `device`. The fixed-width face prints at the largest size, in half points from the one
    // asked for down to kSmallestFittedPoints, at which the job's longest line in that face fits
    // the width; a line that still does not fit, in any face, goes on over as many lines as it
    // needs, broken after a blank where it has one, so nothing is cut off at the right edge.
    struct PlacedLine {
        int page = 0;    // from 0
        double top = 0;  // of the line, in device pixels
        QString text;
        QFont font;  // for `device`
    };
    static constexpr double kSmallestFittedPoints = 7;
    struct PrintLayout {
        std::vector<PlacedLine> lines;
        int pages = 1;
    };
    static PrintLayout LayOutJob(const std::vector<PrintItem>& job, QPaintDevice& device,
                                 double width, double height);

  private:
    // Remembers the last of our windows shown or activated, for AskingWindow.
    class WindowTracker : public QObject {
      public:
        bool eventFilter(QObject* watched, QEvent* event) override;
        QPointer<QWidget> last;
    };
    void PreviewJob();
    // "Save as PDF...": the job as laid out on `layout`, written by the storage layer.
    void SavePdf(const std::vector<PrintItem>& job, const QPrinter& layout);

    bool hourglass_ = false;
    const LoanDatabase* db_ = nullptr;
    std::vector<PrintItem> job_;
    WindowTracker tracker_;
    QPointer<QWidget> manualViewer_;
};

// Shrinks `window` to the available area of its screen when it is larger, and moves it onto
// that area; every window of the program goes through this as it is shown.
void FitInAvailableArea(QWidget* window);

// The desktop calculators tried in order when no calculator is set.
QStringList DefaultCalculators();
// Where the manual may be, nearest first, for a program at `executable`: an installed
// ../share/doc/ferrowick (also from a folder below bin, such as libexec/ferrowick), else the
// docs folder of a build or source tree.
std::vector<std::filesystem::path> ManualCandidates(const std::filesystem::path& executable);
// The user manual of this program (found from /proc/self/exe); nullopt when it is nowhere.
std::optional<QString> FindManual();
// True when the desktop can show a web page: xdg-open and a browser it would hand it to.
bool DesktopHasBrowser();

}  // namespace ferrow::ui
