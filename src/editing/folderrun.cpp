#include "editing/folderrun.h"

#include <utility>

#include "editing/editorstate.h"
#include "storage/datafiles.h"

namespace ferrow {

FolderRun::FolderRun(FileSystem& fs, const std::filesystem::path& dir, Prompter& prompter)
    : db_(UnopenedDatabase(dir, fs)), prompter_(prompter) {}

FolderRunStart FolderRun::Begin() {
    lock_ = LockDataDirectory(*db_.Fs, db_.Dir);
    if (lock_.status == DataLockStatus::InUse) return FolderRunStart::InUse;
    if (lock_.status != DataLockStatus::Held) return FolderRunStart::LockFailed;
    // Changes of a desktop run that did not end normally: only the desktop program asks what
    // to do with them.
    if (db_.Fs->Exists(db_.Dir / kWorkingFile)) {
        lock_.lock.Release();
        lock_.status = DataLockStatus::Failed;
        return FolderRunStart::LeftoverWork;
    }
    return FolderRunStart::Held;
}

FolderImport FolderRun::Import(std::vector<LoanRecord> loans, std::size_t wanted,
                               const std::function<bool()>& stopRequested) {
    ReadPointerFile(db_, prompter_);
    return ImportIntoFolder(db_, std::move(loans), wanted, stopRequested);
}

}  // namespace ferrow
