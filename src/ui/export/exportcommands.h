// The File menu's two CSV exports: the active loan's monthly schedule and every loan. Each asks
// for a file name in the save dialog, takes its text from the same builder as the command line
// and has the storage layer write it (temporary file, sync, rename).
#pragma once

#include <QObject>
#include <string>

namespace ferrow::ui {

struct AppState;
class MainMenu;

class ExportCommands : public QObject {
    Q_OBJECT

  public:
    ExportCommands(AppState& state, MainMenu& mainMenu);

    // Connects the items FileExportSchedule and FileExportLoans of `mainMenu`.
    static ExportCommands* Install(MainMenu& mainMenu, AppState& state);

    // "Export &Schedule as CSV...".
    void ExportSchedule();
    // "Export &Loans as CSV...".
    void ExportLoans();

  private:
    // Asks for the name and writes `text`; says what happened.
    void Save(const std::string& title, const std::string& suggestedName, const std::string& text);

    AppState& state_;
    MainMenu& mainMenu_;
};

}  // namespace ferrow::ui
