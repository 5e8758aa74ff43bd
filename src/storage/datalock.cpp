// The data directory's lock file and the texts of its refusals.
#include "storage/datalock.h"

#include <cerrno>
#include <utility>

#include "storage/filesystem.h"
#include "text/quoting.h"

namespace ferrow {

namespace {

// These errors send LockDataDirectory to its second try with a reading descriptor; other open
// errors end as Failed.
bool IsReadOnlyError(const std::error_code& ec) {
    return ec == std::errc::permission_denied || ec == std::errc::read_only_file_system ||
           ec == std::errc::operation_not_permitted;
}

// Errors that mean locking itself is not available here. The distinction matters to the user:
// Unsupported may be overridden with Yes, Failed may not. POSIX lets a file that cannot be locked
// answer with invalid_argument.
bool IsNoLocksError(const std::error_code& ec) {
    return ec == std::errc::no_lock_available || ec == std::errc::not_supported ||
           ec == std::errc::operation_not_supported || ec == std::errc::function_not_supported ||
           ec == std::errc::invalid_argument;
}

// For results without a lock: `lock` stays default-made and holds nothing.
DataLockResult Outcome(DataLockStatus status, std::error_code ec) {
    DataLockResult result;
    result.status = status;
    result.ec = ec;
    return result;
}

}  // namespace

// The source is left with -1, so its destructor closes nothing. Two owners would close the
// descriptor twice, and the second close could hit an unrelated file that had been given the same
// number.
DataLock::DataLock(DataLock&& other) noexcept : fs_(other.fs_), fd_(std::exchange(other.fd_, -1)) {}

DataLock& DataLock::operator=(DataLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far is given up first, or its descriptor would stay open and its folder
        // locked. The self-check above keeps a self-move from dropping the lock.
        Release();
        fs_ = other.fs_;
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

DataLock::~DataLock() { Release(); }

void DataLock::Release() {
    // Makes a second call harmless, and keeps a default-made lock from using its null fs_. The
    // FileSystem must outlive a held lock, since the destructor comes through here.
    if (fd_ < 0) return;
    std::error_code ignored;
    fs_->Close(fd_, ignored);
    fd_ = -1;
}

DataLockResult LockDataDirectory(FileSystem& fs, const std::filesystem::path& dir) {
    const std::filesystem::path path = dir / kLockFile;
    if (fs.Exists(path) && !fs.IsRegularFile(path))
        return Outcome(DataLockStatus::Failed,
                       std::make_error_code(std::errc::too_many_symbolic_link_levels));
    std::error_code ec;
    int fd = fs.Open(path, OpenMode::ReadWrite, ec);
    if (fd < 0 && IsReadOnlyError(ec)) {
        // The directory, or the file, cannot be written. A lock file that is there can still
        // be locked through a reading descriptor, which tells a running program apart from a
        // folder that is read-only for everybody.
        std::error_code readEc;
        fd = fs.Open(path, OpenMode::ReadOnly, readEc);
        // The first error is reported, not readEc, because the refusal text gives the reason the
        // folder cannot be written.
        if (fd < 0) return Outcome(DataLockStatus::ReadOnly, ec);
        std::error_code lockEc;
        // Only a probe: the descriptor is closed at once, and even a lock that was obtained ends
        // as ReadOnly. Just a lock held elsewhere turns the answer into InUse.
        const bool locked = fs.TryLock(fd, lockEc);
        std::error_code closeEc;
        fs.Close(fd, closeEc);
        if (!locked && (lockEc == std::errc::resource_unavailable_try_again ||
                        lockEc == std::errc::operation_would_block))
            return Outcome(DataLockStatus::InUse, lockEc);
        return Outcome(DataLockStatus::ReadOnly, ec);
    }
    if (fd < 0) return Outcome(DataLockStatus::Failed, ec);
    if (!fs.TryLock(fd, ec)) {
        // A separate code for the close keeps the lock's own error in `ec`, which the tests below
        // choose the status by.
        std::error_code closeEc;
        fs.Close(fd, closeEc);
        if (ec == std::errc::resource_unavailable_try_again ||
            ec == std::errc::operation_would_block)
            return Outcome(DataLockStatus::InUse, ec);
        if (IsNoLocksError(ec)) return Outcome(DataLockStatus::Unsupported, ec);
        return Outcome(DataLockStatus::Failed, ec);
    }
    DataLockResult result;
    result.status = DataLockStatus::Held;
    // From here the DataLock owns the descriptor; the failing paths above had to close it
    // themselves.
    result.lock = DataLock(fs, fd);
    return result;
}

bool DataDirectoryLocked(FileSystem& fs, const std::filesystem::path& dir) {
    const std::filesystem::path path = dir / kLockFile;
    if (!fs.IsRegularFile(path)) return false;
    std::error_code ec;
    const int fd = fs.Open(path, OpenMode::ReadOnly, ec);
    if (fd < 0) return false;
    bool locked = false;
    const bool known = fs.IsLocked(fd, locked, ec);
    std::error_code closeEc;
    fs.Close(fd, closeEc);
    // A failed query counts as not locked, so false does not prove that the folder is free.
    return known && locked;
}

Question DataLockRefusal(const DataLockResult& result, const std::filesystem::path& dir,
                         LockMoment moment) {
    const std::string folder = Excerpt(dir.string());
    const bool start = moment == LockMoment::Start;
    // What this window does instead of opening them.
    const std::string instead = start ? "This one closes without touching them."
                                      : "This window goes on with the loans it has open.";
    Question q;
    q.title = "Ferrowick";
    q.buttons = Buttons::Ok;
    q.icon = MessageIcon::Stop;
    switch (result.status) {
        case DataLockStatus::Held:
            // A fresh Question, dropping the title, button and icon set above.
            return Question{};
        case DataLockStatus::InUse:
            q.icon = MessageIcon::Information;
            q.text = "The loans in " + folder +
                     " are open in another Ferrowick window.\n\nWork on them there, or end that "
                     "window first. " +
                     instead;
            return q;
        case DataLockStatus::ReadOnly:
            q.text = "The folder " + folder + " cannot be written (" + result.ec.message() +
                     "), so Ferrowick cannot work on the loans kept there.\n\nCopy them to a "
                     "folder of your own and open that one, or read them with the command line "
                     "(ferrowick list, ferrowick report), which changes nothing.";
            return q;
        case DataLockStatus::Unsupported:
            // The one refusal the user can override. After Yes the run goes on with result.lock
            // still not held.
            q.buttons = Buttons::YesNo;
            q.icon = MessageIcon::Exclamation;
            q.defaultButton = Answer::No;
            q.text = "The folder " + folder + " cannot be locked (" + result.ec.message() +
                     "): a second Ferrowick window on the same folder would not be noticed, and "
                     "the one that ends last would undo the other's changes.\n\nOpen the loans "
                     "anyway? Choose Yes only when no other Ferrowick window uses this folder.";
            return q;
        case DataLockStatus::Failed:
            // Leaves the switch for the general text below, which has its own closing sentence for
            // Start: "This one" would have no other window to stand against.
            break;
    }
    q.text = "The lock file " + std::string(kLockFile) + " in " + folder +
             " could not be opened (" + result.ec.message() +
             "), so Ferrowick cannot make sure that no other window works on these loans. " +
             (start ? "This window closes without touching them." : instead);
    return q;
}

}  // namespace ferrow
