// One run of a data folder, in its steps: the folder's lock first, then what a run that did not
// end normally left (the command line refuses its Working file, the desktop program offers it
// for recovery while opening), then the Pointer file and the opening, then the operations, and
// the save as at the end of the run. The command line's import and the desktop program's start,
// change of folder and exit all go through it; the callers only word the refusals.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

#include "editing/importloans.h"
#include "storage/database.h"
#include "storage/datalock.h"
#include "storage/loanrecord.h"
#include "text/prompter.h"

namespace ferrow {

enum class FolderRunStart {
    Held,          // the lock is held: the operation may run
    InUse,         // another program holds the folder's lock
    LockFailed,    // the lock could not be taken (Lock() says why)
    LeftoverWork,  // a Working file of a run that did not end normally waits for the desktop
};

class FolderRun {
  public:
    // The run works on `db` (its Dir and Fs name the folder); messages and questions go to
    // `prompter`.
    FolderRun(LoanDatabase& db, Prompter& prompter) : db_(db), prompter_(prompter) {}
    FolderRun(const FolderRun&) = delete;
    FolderRun& operator=(const FolderRun&) = delete;

    // A run without anyone to ask: takes the lock and looks for a leftover Working file;
    // anything but Held lets the lock go again. The lock is held while the run lives.
    FolderRunStart Begin();
    // The attempt at the lock, for the refusal's words (DataLockRefusal).
    const DataLockResult& Lock() const { return lock_; }

    // After Begin gave Held: the Pointer file (which may be written anew: a caller that lets
    // signals stop the import catches them first), then the import of `loans` into the folder
    // as ImportIntoFolder does it, Ferrow.dat replaced in one step.
    FolderImport Import(std::vector<LoanRecord> loans, std::size_t wanted,
                        const std::function<bool()>& stopRequested);

    // A run with someone to ask: takes the lock of `dir` into `lock`, showing the refusal when
    // another program has the folder. Where the file system has no locks the user is asked
    // whether to go on without one; true when the run may work on the folder.
    bool TakeLock(const std::filesystem::path& dir, DataLock& lock, LockMoment moment);
    // The database starts over on `dir` (the same file system): the Pointer file read and the
    // database opened (OpenLoanDatabase: a leftover Working file offered for recovery, the
    // counters set). False when it could not be opened (it has said why).
    bool Open(const std::filesystem::path& dir);
    // The save at the end of the run (SaveDataFile); false after a message, the changes kept in
    // the Working file.
    bool Save();

  private:
    LoanDatabase& db_;
    Prompter& prompter_;
    DataLockResult lock_;
};

}  // namespace ferrow
