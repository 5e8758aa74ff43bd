#include "ui/export/exportcommands.h"

#include <optional>
#include <system_error>
#include <vector>

#include "reports/csv.h"
#include "storage/exportfile.h"
#include "storage/prepayments.h"
#include "ui/appstate.h"
#include "ui/mainmenu/mainmenu.h"
#include "ui/menuitems.h"

namespace ferrow::ui {
namespace {

constexpr const char* kCsvFilter = "CSV files (*.csv);;All files (*)";

}  // namespace

ExportCommands::ExportCommands(AppState& state, QObject* parent) : QObject(parent), state_(state) {
    setObjectName("ExportCommands");
}

ExportCommands* ExportCommands::Install(MainMenu& mainMenu, AppState& state) {
    auto* commands = new ExportCommands(state, &mainMenu);
    connect(commands, &ExportCommands::StoreEditorRequested, &mainMenu,
            &MainMenu::StoreVisibleEditor);
    ConnectMenuItems<ExportCommands>(mainMenu, commands,
                                     {
                                         {"FileExportSchedule", &ExportCommands::ExportSchedule},
                                         {"FileExportLoans", &ExportCommands::ExportLoans},
                                     });
    return commands;
}

void ExportCommands::ExportSchedule() {
    // Changes typed into an editor on screen belong to the loan being exported.
    emit StoreEditorRequested();
    LoanDatabase& db = state_.db;
    // The loan the reports use ("No Active Records on File!" when there is none).
    const std::optional<LoanRecord> loan = ActiveLoan(db, state_.platform);
    if (!loan) return;
    const PrepaymentLoad prepayments = LoadPrepayments(*db.Fs, db.Dir, *loan);
    if (prepayments.message) state_.platform.Show(*prepayments.message);
    Save("Export Schedule as CSV", "schedule.csv", ScheduleCsv(*loan, prepayments.table));
}

void ExportCommands::ExportLoans() {
    emit StoreEditorRequested();
    std::error_code ec;
    const std::optional<std::vector<LoanRecord>> records = ReadWorkingRecords(state_.db, ec);
    if (!records) {
        state_.platform.ShowStop("The loans could not be read: " + ec.message(), "ERROR");
        return;
    }
    Save("Export Loans as CSV", "loans.csv", LoansCsv(*records));
}

void SaveExportText(AppState& state, const std::string& title, const std::string& suggestedName,
                    const std::string& filter, const std::string& text) {
    const std::optional<std::string> name =
        state.platform.SaveFileName(title, (state.db.Dir / suggestedName).string(), filter);
    if (!name || name->empty()) return;
    std::error_code ec;
    bool written = false;
    {
        HourglassScope hourglass(state.platform);
        written = WriteExportFile(*state.db.Fs, state.db.Dir, *name, text, ec);
    }
    if (!written) {
        state.platform.ShowStop(
            "File Error attempting to create " + *name + "..ABORTED (" + ec.message() + ")",
            "ERROR");
        return;
    }
    state.platform.ShowPlain(*name + "  has been created!");
}

void ExportCommands::Save(const std::string& title, const std::string& suggestedName,
                          const std::string& text) {
    SaveExportText(state_, title, suggestedName, kCsvFilter, text);
}

}  // namespace ferrow::ui
