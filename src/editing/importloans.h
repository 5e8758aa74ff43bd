// Loans brought in from a CSV file with the columns the loans export writes: the text is read
// and every row checked as the record editor checks its fields before anything is stored, so a
// file with one bad row imports nothing; then the loans are appended as new records, each with
// an empty detail file of its own, as the editor appends one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "storage/database.h"
#include "storage/loanrecord.h"
#include "storage/newdetailfiles.h"
#include "text/prompter.h"

namespace ferrow {

struct LoanImport {
    // The rows, in order, when the whole file is good: all of them, or the first `keepAtMost`.
    std::vector<LoanRecord> loans;
    std::size_t rows = 0;  // the loans the file holds (all-empty rows are none)
    // Empty when the file is good; otherwise "Nothing was imported: ..." naming each bad row
    // (numbered as a spreadsheet numbers them, the header being row 1) and its column, the
    // first 20 of them.
    std::string error;
    bool windows1252 = false;  // the file is not UTF-8 and was read as Windows-1252
    char separator = ',';      // found from the header line
};

// Reads `csv` (RFC 4180 as spreadsheets write it): UTF-8 with or without a byte order mark, or
// Windows-1252 when it is not valid UTF-8; fields separated by commas or by semicolons, which
// the header line shows; CR LF, LF or CR line ends. A header row names the columns in any order,
// in any letter case and with blanks around (title, comment, principal, annual_rate,
// term_months, start_month, start_year, payment, recurring_prepayment, recurring_from,
// recurring_to; number and detail_file are ignored, and so is a trailing column without a
// name whose cells are empty), then one loan per row; rows whose cells are all empty are
// skipped. title, principal, annual_rate, term_months, start_month and start_year are
// required. Numbers are read exactly as typed; in a semicolon file an amount or rate may have a
// decimal comma and dots or blanks between its thousands ("1.234,56"). An empty payment is
// computed as the editor computes it. A row whose figures are all 0 is the blank record older
// versions stored. Loans whose interest or balances would leave the amounts the program holds
// are refused as the editor refuses them. The detail file names are left blank. A file that is
// not text (NUL bytes, a spreadsheet workbook) is refused in one line naming `name`.
LoanImport ReadLoanImport(std::string_view csv, std::size_t keepAtMost = SIZE_MAX,
                          std::string_view name = "The file");

// The same for the file at `path`, read a piece at a time so that memory holds the loans and a
// piece of the file, whatever its size. `readError` is set (and nothing read) when the file
// cannot be read, or is no regular file (a FIFO or a device would make the import wait).
LoanImport ReadLoanImportFile(FileSystem& fs, const std::filesystem::path& path,
                              std::size_t keepAtMost, std::error_code& readError);

// The most loans one import can bring: every loan takes a detail number of its own.
inline constexpr std::size_t kMostImportLoans = 32767;

// Why ReadLoanImportFile could not read the file: "not a regular file", "no such file" or the
// system's words.
std::string ImportReadFailure(const std::error_code& readError);

// Why the import cannot go on now, or nullopt: a new record in the record editor on screen
// (`editorOpen`) is stored or cancelled first, as the import takes the record numbers it would
// get. Add mode with no editor open is no record being typed: an empty database opens in it,
// waiting for the editor's first store, and is imported into like any other.
std::optional<std::string> ImportRefusal(const LoanDatabase& db, bool editorOpen);

// Appends `loans` after the last record of the open database, a step at a time so that a window
// can show the progress and offer Cancel: Start takes a detail number for every loan at once
// (refused when the folder has fewer free, saying how many loans it still has room for), Step
// makes the next empty detail files, and Finish appends all the records to the Working file in
// one synced write. CurrentLoan and the prepayment table are as before afterwards, except in a
// database that was empty: there record 1 becomes the active and loaded one and Add mode ends,
// as when a folder with records is opened. A failure is said through the prompter and takes
// back the detail files made; so does Cancel, and the end of an append never finished. The
// numbers taken stay taken (Qfen.Ptr is only ever raised).
class LoanAppend {
  public:
    // `wanted` is the loans the file holds, of which `loans` may be the first only (more than a
    // folder can take are never all kept): Start refuses more than the folder has room for.
    LoanAppend(LoanDatabase& db, Prompter& prompter, std::vector<LoanRecord> loans,
               std::size_t wanted);
    LoanAppend(const LoanAppend&) = delete;
    LoanAppend& operator=(const LoanAppend&) = delete;
    ~LoanAppend();

    bool Start();
    // Makes up to `count` more detail files; false after a failure (said, all taken back).
    bool Step(std::size_t count);
    std::size_t Done() const { return files_.Made(); }
    std::size_t Total() const { return loans_.size(); }
    bool Finish();
    void Cancel();

  private:
    bool Fail(const std::string& what);

    LoanDatabase& db_;
    Prompter& prompter_;
    std::vector<LoanRecord> loans_;
    std::size_t wanted_;
    NewDetailFiles files_;
    bool failed_ = false;
};

// Start, every Step and Finish at once.
bool AppendLoans(LoanDatabase& db, Prompter& prompter, const std::vector<LoanRecord>& loans);

// The command line's import into the folder `db.Dir`, whose lock the caller holds; nothing of the
// folder is open (no Working file is made). One listing of the folder; what killed runs left
// there goes; the numbers are taken at once; the detail files are made and synced, the folder
// synced once; then Ferrow.dat is replaced in one step by its records and the new ones
// (docs/design/saving.md, section 4.10). Until that replacement the import can be stopped
// (`stopRequested`, looked at between files) and leaves the folder as it was, but for a higher
// Qfen.Ptr. The result is empty when the loans
// were imported; otherwise what happened, ending ": nothing was imported.".
struct FolderImport {
    bool imported = false;
    bool stopped = false;  // stopRequested said so
    std::string message;   // the failure, or a warning after an import
};
// `wanted` is the loans the file holds, of which `loans` may be the first only: more than the
// folder has room for are refused.
FolderImport ImportIntoFolder(LoanDatabase& db, std::vector<LoanRecord> loans, std::size_t wanted,
                              const std::function<bool()>& stopRequested);

// The refusal of an import of `count` loans into a folder with room for `room` more.
std::string NoRoomText(std::size_t count, std::size_t room);

// "1 loan imported." / "3 loans imported."; read as Windows-1252, it says so.
std::string ImportedText(std::size_t count, bool windows1252 = false);

}  // namespace ferrow
