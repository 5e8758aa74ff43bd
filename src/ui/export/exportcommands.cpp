#include "ui/export/exportcommands.h"

#include <QAction>
#include <optional>
#include <system_error>
#include <vector>

#include "reports/csv.h"
#include "storage/exportfile.h"
#include "storage/prepayments.h"
#include "ui/appstate.h"
#include "ui/mainmenu/mainmenu.h"

namespace ferrow::ui {
namespace {

constexpr const char* kCsvFilter = "CSV files (*.csv);;All files (*)";
constexpr const char* kNoRecords = "No Active Records on File!";

}  // namespace

ExportCommands::ExportCommands(AppState& state, MainMenu& mainMenu)
    : QObject(&mainMenu), state_(state), mainMenu_(mainMenu) {
    setObjectName("ExportCommands");
}

ExportCommands* ExportCommands::Install(MainMenu& mainMenu, AppState& state) {
    auto* commands = new ExportCommands(state, mainMenu);
    if (QAction* a = mainMenu.Action("FileExportSchedule"))
        connect(a, &QAction::triggered, commands, &ExportCommands::ExportSchedule);
    if (QAction* a = mainMenu.Action("FileExportLoans"))
        connect(a, &QAction::triggered, commands, &ExportCommands::ExportLoans);
    return commands;
}

void ExportCommands::ExportSchedule() {
    // Changes typed into an editor on screen belong to the loan being exported.
    mainMenu_.StoreVisibleEditor();
    LoanDatabase& db = state_.db;
    if (db.RecordCount <= 0 || db.ActiveRecNo <= 0) {
        state_.platform.ShowInformation(kNoRecords, "Attention");
        return;
    }
    const PrepaymentLoad prepayments = LoadPrepayments(*db.Fs, db.Dir, db.CurrentLoan);
    db.Prepayments = prepayments.table;
    if (prepayments.message) state_.platform.Show(*prepayments.message);
    Save("Export Schedule as CSV", "schedule.csv", ScheduleCsv(db.CurrentLoan, prepayments.table));
}

void ExportCommands::ExportLoans() {
    mainMenu_.StoreVisibleEditor();
    std::error_code ec;
    const std::optional<std::vector<LoanRecord>> records = ReadWorkingRecords(state_.db, ec);
    if (!records) {
        state_.platform.ShowStop("The loans could not be read: " + ec.message(), "ERROR");
        return;
    }
    Save("Export Loans as CSV", "loans.csv", LoansCsv(*records));
}

void ExportCommands::Save(const std::string& title, const std::string& suggestedName,
                          const std::string& text) {
    const std::optional<std::string> name =
        state_.platform.SaveFileName(title, (state_.db.Dir / suggestedName).string(), kCsvFilter);
    if (!name || name->empty()) return;
    std::error_code ec;
    bool written = false;
    {
        HourglassScope hourglass(state_.platform);
        written = WriteExportFile(*state_.db.Fs, state_.db.Dir, *name, text, ec);
    }
    if (!written) {
        state_.platform.ShowStop(
            "File Error attempting to create " + *name + "..ABORTED (" + ec.message() + ")",
            "ERROR");
        return;
    }
    state_.platform.ShowPlain(*name + "  has been created!");
}

}  // namespace ferrow::ui
