// The platform layer on Qt: message boxes, input box, override cursor, system clipboard,
// QPrinter with the print dialog, outside programs through QProcess and QDesktopServices,
// QSettings, and QApplication's event loops.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "ui/platform/platform.h"

class QPainter;
class QPrinter;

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

    std::string Setting(std::string_view key, std::string_view defaultValue) override;
    void SetSetting(std::string_view key, std::string_view value) override;

    void RunModal(QWidget& window) override;
    void EndProgram(int status) override;

  private:
    // Starts a job on first use: the print dialog; false while the job is cancelled.
    bool EnsureJob();
    void PrintLine(const QString& line);

    bool hourglass_ = false;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    bool jobStarted_ = false;
    bool jobCancelled_ = false;
    QString fontName_ = "Times New Roman";
    double fontSize_ = 12;
    double y_ = 0;  // baseline of the next line, in device pixels
};

// The desktop calculators tried in order when no calculator is set.
QStringList DefaultCalculators();
// The user manual: installed, else beside the sources; nullopt when neither exists.
std::optional<QString> FindManual();

}  // namespace ferrow::ui
