// Loans brought in from a CSV file with the columns the loans export writes: the text is read
// and every row checked as the record editor checks its fields before anything is stored, so a
// file with one bad row imports nothing; then the loans are appended as new records, each with
// an empty detail file of its own, as the editor appends one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/database.h"
#include "storage/loanrecord.h"
#include "text/prompter.h"

namespace ferrow {

struct LoanImport {
    std::vector<LoanRecord> loans;  // every row, in order, when the whole file is good
    // Empty when the file is good; otherwise "Nothing was imported: ..." naming each bad row
    // (numbered as a spreadsheet numbers them, the header being row 1) and its column, the
    // first 20 of them.
    std::string error;
};

// Reads `csv` (RFC 4180, UTF-8, CR LF or LF): a header row naming the columns in any order
// (title, comment, principal, annual_rate, term_months, start_month, start_year, payment,
// recurring_prepayment, recurring_from, recurring_to; number and detail_file are ignored), then
// one loan per row. title, principal, annual_rate, term_months, start_month and start_year are
// required. Numbers are read exactly as typed; an empty payment is computed as the editor
// computes it. The detail file names are left blank.
LoanImport ReadLoanImport(std::string_view csv);

// Why the import cannot go on now, or nullopt: a new record in the record editor on screen
// (`editorOpen`) is stored or cancelled first, as the import takes the record numbers it would
// get. Add mode with no editor open is no record being typed: an empty database opens in it,
// waiting for the editor's first store, and is imported into like any other.
std::optional<std::string> ImportRefusal(const LoanDatabase& db, bool editorOpen);

// Appends `loans` after the last record of the open database: each gets the next free detail
// file number and an empty detail file, then the Pointer file is written. CurrentLoan and the
// prepayment table are as before afterwards, except in a database that was empty: there record
// 1 becomes the active and loaded one and Add mode ends, as when a folder with records is
// opened. On a failure (said through `prompter`) the records and detail files this call added
// are taken back and the result is false.
bool AppendLoans(LoanDatabase& db, Prompter& prompter, const std::vector<LoanRecord>& loans);

// "1 loan imported." / "3 loans imported."
std::string ImportedText(std::size_t count);

}  // namespace ferrow
