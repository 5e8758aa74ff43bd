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
    // Asks for the name and writes `text`; says what happened.
    void Save(const std::string& title, const std::string& suggestedName, const std::string& text);
    // The same for text made a part at a time; when `produce` failed because the records
    // could not be read (`*unreadable`), that is what is said, with `*readEc`.
    void Save(const std::string& title, const std::string& suggestedName,
              const FileSystem::ContentProducer& produce, const bool* unreadable,
              const std::error_code* readEc);

    AppState& state_;
};

}  // namespace ferrow::ui
