// The record editor's state over the LoanDatabase: which record is active (the one the reports
// use and the main window's panel names), which one the editor has loaded, and whether a new
// record is being added. The windows call it and read it, and never set ActiveRecNo,
// LoadedRecNo or AddMode themselves; besides EditorState only the database's opening and purge
// (storage, as at start-up) and the import into an empty database (importloans.h) set them.
//
// Its rules: whatever leaves the record on screen stores it first, and nothing moves when that
// store failed; a stored record the editor loads ends Add mode (the new record is abandoned, or
// the next store would append a copy of the record shown); a new record's counters move only
// once it is in the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "editing/editing.h"
#include "storage/database.h"
#include "storage/filesystem.h"
#include "text/prompter.h"

namespace ferrow {

// The steps of navigation, from the active record.
enum class Step { First, Previous, Next, Last };

enum class MoveResult {
    Moved,        // another record is active now; LoadActive reads it, as the editor shows it
    Stayed,       // there is nowhere to go from the active record (an end, or no records)
    StoreFailed,  // the store before the move failed and has said why: nothing moved
};

// A database on `dir` of `fs`, not yet opened: no records, nothing active.
LoanDatabase UnopenedDatabase(const std::filesystem::path& dir, FileSystem& fs = RealFileSystem());

class EditorState {
  public:
    // What the caller does before the active record changes: it stores the record on screen
    // (what the user typed is in the window's boxes). False when that store failed.
    using StoreFirst = std::function<bool()>;

    EditorState(LoanDatabase& db, Prompter& prompter) : db_(db), prompter_(prompter) {}

    std::int32_t ActiveRecord() const { return db_.ActiveRecNo; }
    std::int32_t LoadedRecord() const { return db_.LoadedRecNo; }
    std::int32_t RecordCount() const { return db_.RecordCount; }
    bool Adding() const { return db_.AddMode; }
    // Whether a record on file is active (not so in an empty or purged database).
    bool HasActiveRecord() const { return db_.ActiveRecNo > 0 && db_.RecordCount > 0; }
    // The loan record the editor works on.
    const LoanRecord& Loan() const { return db_.CurrentLoan; }

    // The record `step` leads to from the active one; nullopt when it leads nowhere: Previous
    // from the first record, Next from the last, First and Last when already there, any step
    // when there are no records.
    std::optional<std::int32_t> Target(Step step) const;
    // Store-then-move: nothing happens when the step leads nowhere; otherwise `store` runs, and
    // when it succeeded the record the step leads to from the active record as it is then (a
    // store may have appended one) becomes the active one.
    MoveResult Go(Step step, const StoreFirst& store);
    // The same for record `n`, kept within 1..RecordCount; Stayed when there are no records.
    MoveResult GoTo(std::int32_t n, const StoreFirst& store);

    // Reads record ActiveRecNo into the editor: LoadedRecNo follows it, Add mode ends and a
    // start year beyond the list is shown as 1987 (GuardStartYear). A record that cannot be read
    // has said so and leaves the rest as it is. False when there are no records (nothing read).
    bool LoadActive();

    // " Add New  Record": `store` first, then Add mode, the record buffer naming no detail file
    // yet. False, and not adding, when the store failed.
    bool StartAdding(const StoreFirst& store);

    // How the record on screen is left: outside Add mode it is always stored; a new record only
    // when something was typed into it (HasTypedEntries), and one closed with its window only
    // when the user says so.
    LeaveAction PlanLeave(const EditorFields& fields, LeaveBy how) const;

    // The editor's store (TakeFieldsToStore first): outside Add mode CurrentLoan is written back,
    // synced, as record LoadedRecNo; in Add mode it is appended. An append takes a new detail
    // file number (TakeDetailNumber), builds its fresh detail file and only then appends the
    // record, so no record names a file that is not there; `onBuilding` runs just before the
    // build (the editor shows its status line). Only once the record is in the file does it
    // become the active one and Add mode end; an append that failed changes no counter but
    // LastDetailNo and leaves the database still adding (Failed).
    SaveResult Store(EditorFields& fields, const std::function<void()>& onBuilding = {});

    // What "Delete Record" does with the active record.
    DeleteAction PlanDelete() const;
    // Deletes record ActiveRecNo, one of several, in one step (DeleteWorkingRecord): later
    // records move one place forward, RecordCount drops by 1 and ActiveRecNo stays, or becomes
    // the new last record when the last was deleted; LoadActive then shows it. The detail file
    // stays until the save finds no record naming it. False when nothing was deleted.
    bool DeleteActive();

    // Another data folder: the database starts over on `dir` (the same file system), its
    // Pointer file read and the database opened as at start-up (OpenLoanDatabase, which sets
    // the counters). False when it could not be opened (it has said why).
    bool OpenFolder(const std::filesystem::path& dir);

  private:
    SaveResult Append(const std::function<void()>& onBuilding);

    LoanDatabase& db_;
    Prompter& prompter_;
};

}  // namespace ferrow
