/*
 * Exports the active loan's schedule or all loans to a CSV file chosen by the user. Both commands
 * first have the editor's contents stored, then check that there is something readable to export,
 * and only then ask for a file name. Each hands a producer to SaveExportParts, which asks for the
 * name, lets WriteExportFile run the producer and reports the outcome in one message. The
 * schedule's data is loaded before the dialog opens, while the loans are read during the writing,
 * so a read error can still turn up there and is passed back through two variables shared with the
 * producer.
 */
#include "ui/export/exportcommands.h"

#include <optional>
#include <string>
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
    // The main menu is the parent, so Qt deletes the commands together with it.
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
    // A message from loading the prepayments does not stop the export: it is shown, and the table
    // that came with it is used.
    const PrepaymentLoad prepayments = LoadPrepayments(*db.Fs, db.Dir, *loan);
    if (prepayments.message) state_.platform.Show(*prepayments.message);
    // The loan and its prepayments are already in memory, so this producer reads no records. The
    // two null pointers say so, and a failure is then reported as a file error.
    Save(
        "Export Schedule as CSV", "schedule.csv",
        [&](const FileSystem::PartWriter& write, std::error_code&) {
            return WriteScheduleCsv(*loan, prepayments.table, write);
        },
        nullptr, nullptr);
}

void ExportCommands::ExportLoans() {
    emit StoreEditorRequested();
    const LoanDatabase& db = state_.db;
    // The rows go to the file in blocks as the records are read, so a large database never
    // sits in memory as text.
    bool unreadable = false;
    std::error_code readEc;
    // Runs only inside Save, after the name is chosen. A failed read is recorded in unreadable and
    // readEc, which outlive the lambda, so that SaveExportParts can tell it from a failure to
    // write the file.
    const auto produce = [&](const FileSystem::PartWriter& write, std::error_code& ec) {
        LoansCsvWriter csv(write);
        if (!ReadWorkingBlocks(
                db, [&csv](const RecordBlock& block) { return csv.Add(block); }, ec)) {
            unreadable = true;
            readEc = ec;
            return false;
        }
        return csv.Finish();
    };
    // A file that cannot be read at all is said before the name is asked for.
    if (!ForEachWorkingRecord(
            db, [](const LoanRecord&) { return false; }, readEc)) {
        state_.platform.ShowStop("The loans could not be read: " + readEc.message(), "ERROR");
        return;
    }
    Save("Export Loans as CSV", "loans.csv", produce, &unreadable, &readEc);
}

// Wraps finished text as a producer of a single part. The text is captured by reference, which is
// enough because it is written before this call returns.
void SaveExportText(AppState& state, const std::string& title, const std::string& suggestedName,
                    const std::string& filter, const std::string& text) {
    SaveExportParts(
        state, title, suggestedName, filter,
        [&text](const FileSystem::PartWriter& write, std::error_code&) { return write(text); },
        nullptr, nullptr);
}

void SaveExportParts(AppState& state, const std::string& title, const std::string& suggestedName,
                     const std::string& filter, const FileSystem::ContentProducer& produce,
                     const bool* unreadable, const std::error_code* readEc) {
    const std::optional<std::string> name =
        state.platform.SaveFileName(title, (state.db.Dir / suggestedName).string(), filter);
    // No name or an empty one ends the export without a message, and nothing has been written by
    // then.
    if (!name || name->empty()) return;
    std::error_code ec;
    bool written = false;
    {
        // The inner block ends the hourglass before one of the messages below is shown.
        HourglassScope hourglass(state.platform);
        written = WriteExportFile(*state.db.Fs, state.db.Dir, *name, produce, ec);
    }
    // Tested before the general failure, since written is false in both cases and the file error
    // text would blame the chosen file. readEc is dereferenced without a check of its own, so a
    // caller that passes unreadable must pass readEc too.
    if (!written && unreadable != nullptr && *unreadable) {
        state.platform.ShowStop("The loans could not be read: " + readEc->message(), "ERROR");
        return;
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

void ExportCommands::Save(const std::string& title, const std::string& suggestedName,
                          const FileSystem::ContentProducer& produce, const bool* unreadable,
                          const std::error_code* readEc) {
    SaveExportParts(state_, title, suggestedName, kCsvFilter, produce, unreadable, readEc);
}

}  // namespace ferrow::ui
