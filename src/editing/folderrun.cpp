#include "editing/folderrun.h"

#include <utility>

#include "editing/editorstate.h"
#include "storage/datafiles.h"
#include "storage/filesystem.h"

namespace ferrow {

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

bool FolderRun::TakeLock(const std::filesystem::path& dir, DataLock& lock, LockMoment moment) {
    DataLockResult result = LockDataDirectory(*db_.Fs, dir);
    if (result.status == DataLockStatus::Held) {
        lock = std::move(result.lock);
        return true;
    }
    const Question refusal = DataLockRefusal(result, dir, moment);
    if (refusal.buttons == Buttons::Ok) {
        prompter_.Show(Message{refusal.text, refusal.title, refusal.icon});
        return false;
    }
    // A file system without locks: the user may go on, unprotected, knowing it.
    return prompter_.Ask(refusal) == Answer::Yes;
}

bool FolderRun::Open(const std::filesystem::path& dir) {
    db_ = UnopenedDatabase(dir, *db_.Fs);
    ReadPointerFile(db_, prompter_);
    return OpenLoanDatabase(db_, prompter_);
}

bool FolderRun::Save() { return SaveDataFile(db_, prompter_); }

}  // namespace ferrow
