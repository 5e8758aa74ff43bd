// The File menu's two CSV exports: the active loan's monthly schedule and every loan. Each asks
// for a file name in the save dialog, takes its text from the same builder as the command line
// and has the storage layer write it (temporary file, sync, rename).
#pragma once

#include <QObject>
#include <string>

namespace ferrow::ui {

struct AppState;
class MainMenu;  // Install only: the menu items to connect

// Asks for a file name in the save dialog, offered in the data folder as `suggestedName`, and has
// the storage layer write `text` there (temporary file, sync, rename); says what happened.
void SaveExportText(AppState& state, const std::string& title, const std::string& suggestedName,
                    const std::string& filter, const std::string& text);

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

    AppState& state_;
};

}  // namespace ferrow::ui
