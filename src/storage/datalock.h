// One program per data directory. While the desktop program runs it holds an exclusive advisory
// lock on Ferrow.lck in its data directory; the system drops the lock when the program ends in
// any way, a crash included, so a lock is never left behind. A second program that finds the
// lock held goes away before it creates, changes or deletes any file there. Readers that change
// nothing (the command line's report, tvm and list) take no lock: Ferrow.dat is only ever
// replaced whole, by a rename.
#pragma once

#include <filesystem>
#include <system_error>

#include "storage/datafiles.h"  // kLockFile
#include "text/prompter.h"

namespace ferrow {

class FileSystem;

// The lock of one data directory while this run holds it. Releasing it (or destroying the
// object) closes the lock file; the file itself stays for the next run, holding at most the
// note of the detail numbers taken (storage/detailnote.h).
class DataLock {
  public:
    DataLock() = default;
    DataLock(FileSystem& fs, int fd) : fs_(&fs), fd_(fd) {}
    DataLock(DataLock&& other) noexcept;
    DataLock& operator=(DataLock&& other) noexcept;
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;
    ~DataLock();

    bool IsHeld() const { return fd_ >= 0; }
    void Release();

  private:
    FileSystem* fs_ = nullptr;
    int fd_ = -1;
};

enum class DataLockStatus {
    Held,         // this run holds the lock
    InUse,        // another program holds it
    ReadOnly,     // the directory cannot be written, so no program can work on its loans
    Unsupported,  // the file system keeps no locks: a second program would go unnoticed
    Failed,       // any other reason the lock file could not be opened or locked
};

struct DataLockResult {
    DataLockStatus status = DataLockStatus::Failed;
    std::error_code ec;
    DataLock lock;  // held when status is Held
};

// Opens (creating it when missing) and locks `dir`/Ferrow.lck, without waiting. A Ferrow.lck that
// is not a regular file (a link, a directory) is not followed: Failed.
DataLockResult LockDataDirectory(FileSystem& fs, const std::filesystem::path& dir);

// Whether a program holds the lock of `dir` now, that is a desktop program has its loans open.
// Found without taking the lock, so a desktop program starting at that moment is never turned
// away. False when there is no lock file (or one that is not a regular file) or it cannot be
// looked at.
bool DataDirectoryLocked(FileSystem& fs, const std::filesystem::path& dir);

// When a lock is asked for: as the program starts (a refusal ends it) or to change to another
// folder (a refusal keeps the folder open now).
enum class LockMoment { Start, ChangeFolder };

// What the user is told when the lock was not taken (nothing for Held). For Unsupported it is
// a Yes/No question whether to go on without the lock, No being the default; every other
// refusal has only OK, and the text says what happens next at `moment`.
Question DataLockRefusal(const DataLockResult& result, const std::filesystem::path& dir,
                         LockMoment moment = LockMoment::Start);

}  // namespace ferrow
