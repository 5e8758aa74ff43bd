// One run of a data folder by a program without windows: the folder's lock first, then a
// refusal when a desktop run left changes there that only the desktop program recovers, then
// the Pointer file, then the one operation. The caller words the refusals; it takes no step of
// the sequence itself.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

#include "editing/importloans.h"
#include "storage/database.h"
#include "storage/datalock.h"
#include "storage/filesystem.h"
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
    FolderRun(FileSystem& fs, const std::filesystem::path& dir, Prompter& prompter);
    FolderRun(const FolderRun&) = delete;
    FolderRun& operator=(const FolderRun&) = delete;

    // Takes the lock and looks for a leftover Working file; anything but Held releases the
    // lock again.
    FolderRunStart Begin();
    // The attempt at the lock, for the refusal's words (DataLockRefusal).
    const DataLockResult& Lock() const { return lock_; }

    // After Begin gave Held: the Pointer file (which may be written anew: a caller that lets
    // signals stop the import catches them first), then the import of `loans` into the folder
    // as ImportIntoFolder does it, Ferrow.dat replaced in one step.
    FolderImport Import(std::vector<LoanRecord> loans, std::size_t wanted,
                        const std::function<bool()>& stopRequested);

  private:
    LoanDatabase db_;
    Prompter& prompter_;
    DataLockResult lock_;
};

}  // namespace ferrow
