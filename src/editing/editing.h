// Layer `editing`: the editors' rules. It uses `text`, `storage` and `engine`, and the C++
// standard library only; the windows of `ui` call it.
//
// The rules behind the two editing windows, kept out of the widgets: how a Loan record becomes
// the record editor's fields and back, what the editor's store checks and takes, the questions
// before a delete, and how the prepayment detail grid is filled from a detail file and written
// back to it. Which record is active, Add mode and the moves, stores and deletes that change
// them are EditorState's (editing/editorstate.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/database.h"
#include "storage/loanrecord.h"
#include "text/prompter.h"

namespace ferrow {

// --- The record editor ------------------------------------------------------------------

// The year list runs from 1965 to 2099, so StartYearIndex 1..135 (entry 0..134). A stored
// index beyond the list is shown as 1987, as the program always did for unknown years.
inline constexpr int kFirstListYear = 1965;
inline constexpr int kYearEntryCount = 135;
inline constexpr std::int16_t kUnknownYearIndex = 23;

// "Jan" ... "Dec".
const std::vector<std::string>& MonthEntries();
// " 1965" ... " 2099".
const std::vector<std::string>& YearEntries();
// The year list entry to preselect for a calendar year; a year outside the list takes the
// nearest end of it.
int YearEntryFor(int year);

// The three boxes of the recurring monthly prepayment, as typed: the amount (shown with
// "$###,###.00", empty when there is none) and its first and last payment numbers ("###").
struct RecurringFields {
    std::string amount;
    std::string from;
    std::string to;
    friend bool operator==(const RecurringFields&, const RecurringFields&) = default;
};

// What the record editor's boxes hold, as text; the lists by entry (-1: none selected).
struct EditorFields {
    std::string title;
    std::string principal;
    std::string interest;
    std::string term;
    std::string comments;
    std::string paymentAmount;
    int monthEntry = 0;
    int yearEntry = 0;
    // The recurring prepayment's boxes; absent when the caller has none, and the record then
    // keeps its recurring prepayment as it is.
    std::optional<RecurringFields> recurring;
    friend bool operator==(const EditorFields&, const EditorFields&) = default;
};

// A StartYearIndex above the list becomes 23 (1987); true when it was replaced.
bool GuardStartYear(LoanRecord& loan);
// The fields showing `loan` (principal "$###,###.##", rate "##.###", term "###", payment
// "$#,###.##", and the recurring prepayment).
EditorFields FieldsOfRecord(const LoanRecord& loan);
// The recurring prepayment's boxes for `loan`: all empty when its amount is 0.
RecurringFields RecurringFieldsOf(const LoanRecord& loan);
// A single blank in every text box, Jan and 1965 selected; nothing said about the recurring
// prepayment (a window shows its boxes empty).
EditorFields ClearedFields();

// Whether the user typed into a new record's boxes: any text box other than the payment's (the
// recurring prepayment's included) holds more than blanks. The lists do not count, as they only
// start on today's month and year.
bool HasTypedEntries(const EditorFields& fields);

// Takes the fields into `loan` and computes its payment. Amounts keep only "." and the digits
// ("$100,000.00" is 100000, "7.5%" is 7.5); a term below 1 becomes 1 and `fields.term` then
// shows " 1". When the payment could be computed `fields.paymentAmount` shows it; when the
// figures were refused the payment is 0 and the box keeps its text. The recurring prepayment
// is taken when `fields.recurring` is there: no amount (empty or 0) means none, and its boxes are
// then emptied whatever the others hold; a first payment outside 1 to
// the term, or a last one before the first or beyond the term, is not stored - the record keeps
// its recurring prepayment, the boxes are set to show it, and the message saying why comes
// back. Other fields of `loan` (the detail file name) are left as they are.
std::optional<Message> TakeFields(EditorFields& fields, LoanRecord& loan);

// "Payment will be " and the payment with the mask "###,###,##0.00".
std::string PaymentWillBeText(Money payment);

// The store's check of the amounts before anything is taken: a principal beyond the Money range,
// or one whose payment or balances would leave it, is refused with a message saying why.
std::optional<Message> CheckEditorAmounts(const EditorFields& fields, const LoanRecord& loan);

// Whether the interest and balances of `loan`, walked over its term with its recurring
// prepayment, stay within the amounts the program holds: nullopt when they do, else the text
// that completes "Record not stored: " ("the interest and balances of this loan would go beyond
// the largest amount ..."). The store and the import hold loans to it alike.
std::optional<std::string> LoanBeyondRange(const LoanRecord& loan);
// "the payment of this principal, rate and term would be beyond the largest amount ...".
std::string PaymentBeyondRangeText();

enum class SaveResult { Updated, Appended, Failed };

// The store's part before anything is written (EditorState::Store writes): amounts
// CheckEditorAmounts refuses are said and false comes back, nothing taken. Otherwise the fields
// are taken into `loan` (TakeFields); a recurring prepayment that is not stored is said, and a
// new record (`adding`) then has none, its boxes emptied; a record without a payment is said too
// ("Payment not computed: " and why), in the same message when both are.
bool TakeFieldsToStore(EditorFields& fields, LoanRecord& loan, bool adding, Prompter& prompter);

enum class DeleteAction {
    Nothing,           // no record to act on
    DiscardNewRecord,  // a record being added is only on screen: dropping it deletes nothing
    AskPurge,          // the only record: deleting it purges the whole database
    DeleteRecord,      // the last of several, or one followed by others: DeleteQuestion first
};

// The question before a record is deleted, titled "Delete Loan Record": "Delete loan N, "TITLE",
// and its prepayments?" (", and its prepayments" only when it has any), Yes and No, No the
// default, as a delete cannot be undone.
Question DeleteQuestion(std::int32_t recordNo, std::string_view title, bool withPrepayments);
// The question for record ActiveRecNo as it is in the Working file, whatever CurrentLoan holds
// (which is left as it was), with its prepayments as its detail file holds them; a detail file
// that is there but cannot be read counts as holding some. nullopt when the record could not be
// read (the failure was shown).
std::optional<Question> DeleteQuestion(LoanDatabase& db, Prompter& prompter);

// How the user leaves the record on screen.
enum class LeaveBy {
    Moving,         // " Add New  Record", "* OK *", the scroll bar, Next, Previous, Go To, the
                    // directory: the store comes first, as it always did
    ClosingWindow,  // the window's close button or Escape
};
enum class LeaveAction {
    Store,       // store the fields first
    Drop,        // a new record nothing was typed into: nothing to store, nothing lost
    AskToStore,  // a typed new record whose window is closed: StoreNewRecordQuestion decides
};
// "Store the new loan record?" with Yes, No and Cancel (Yes the default: Enter loses nothing).
Question StoreNewRecordQuestion();

// Title, text and buttons of the question before the only record is deleted.
Question OnlyRecordQuestion();

// --- The prepayment detail editor ----------------------------------------------------------

// One grid row: payment number ("001"), date (" 3- 1993"), amount ("$250.00"), comment.
struct DetailRow {
    std::string number;
    std::string date;
    std::string amount;
    std::string comment;
    friend bool operator==(const DetailRow&, const DetailRow&) = default;
};

// " 3- 1993": the month and the year, each with its leading blank.
std::string PaymentDateText(int month, int year);
// The dates of payments 1..DetailLineCount (the grid's rows), a month apart from StartMonth
// of the start year.
std::vector<std::string> PaymentDates(const LoanRecord& loan);
// "001" for payment 1.
std::string PaymentNumberText(int payment);
// The amount box's check before a row takes it: whole units beyond the prepayment table's
// 32 bits are refused with a message.
std::optional<Message> CheckDetailAmount(std::string_view typed);
// An amount as typed ("$1,500") as the grid shows it ("$1,500.00").
std::string DetailAmountText(std::string_view typed);

// The grid for `loan`: its dates, and what its detail file holds for each payment. Lines that
// name a payment beyond the term are left out (a shortened term keeps its other entries). A
// line that cannot be read (one naming no payment, or far too long) is skipped and the others
// are shown; `message` then names the lines skipped. A file that is missing gives every row
// $.00 and "-" without a message; one that is there but cannot be read (not permitted, an I/O
// error, not a regular file) gives `readable` false and a message: the editor must not open,
// or its "Exit" would write empty rows over the file.
struct DetailGrid {
    std::vector<DetailRow> rows;
    std::optional<Message> message;
    bool readable = true;
};
DetailGrid ReadDetailGrid(FileSystem& fs, const std::filesystem::path& dir, const LoanRecord& loan);
// The rows of ReadDetailGrid alone.
std::vector<DetailRow> ReadDetailRows(FileSystem& fs, const std::filesystem::path& dir,
                                      const LoanRecord& loan);

// Writes the grid as the detail file of CurrentLoan (one line per row, in the form that reads
// back as written) and reloads Prepayments. On failure shows the error text and returns
// false; nothing else changes then.
bool SaveDetailRows(LoanDatabase& db, Prompter& prompter, const std::vector<DetailRow>& rows);

}  // namespace ferrow
