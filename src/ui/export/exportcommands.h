// The File menu's two CSV exports: the active loan's monthly schedule and every loan. Each asks
// for a file name in the save dialog, takes its text from the same builder as the command line
// and has the storage layer write it (temporary file, sync, rename).
#pragma once

#include <QObject>
#include <string>
#include <system_error>

#include "storage/filesystem.h"

namespace ferrow::ui {

struct AppState;
class MainMenu;  // Install only: the menu items to connect

// Asks for a file name in the save dialog, offered in the data folder as `suggestedName`, and has
// the storage layer write `text` there (temporary file, sync, rename); says what happened.
void SaveExportText(AppState& state, const std::string& title, const std::string& suggestedName,
                    const std::string& filter, const std::string& text);
// The same for text made a part at a time; when `produce` failed because the records could not
// be read (`*unreadable`), that is what is said, with `*readEc`.
void SaveExportParts(AppState& state, const std::string& title, const std::string& suggestedName,
                     const std::string& filter, const FileSystem::ContentProducer& produce,
                     const bool* unreadable, const std::error_code* readEc);

class ExportCommands : public QObject {
    Q_OBJECT

  public:
    ExportCommands(AppState& state, QObject* parent);

    // Connects the items FileExportSchedule and FileExportLoans of `mainMenu`, and its
    // StoreVisibleEditor to StoreEditorRequested.
    static ExportCommands* Install(MainMenu& mainMenu, AppState& state);

    // "Export &Schedule as CSV...".
    void ExportSchedule();
    // "Export &Loans as CSV...".
    void ExportLoans();

  signals:
    // Before an export: what is typed into an editor on screen is stored first, so it belongs
    // to what is exported.
    void StoreEditorRequested();

  private:
    // SaveExportText and SaveExportParts with the CSV filter.
    void Save(const std::string& title, const std::string& suggestedName, const std::string& text);
    void Save(const std::string& title, const std::string& suggestedName,
              const FileSystem::ContentProducer& produce, const bool* unreadable,
              const std::error_code* readEc);

    AppState& state_;
};

}  // namespace ferrow::ui
