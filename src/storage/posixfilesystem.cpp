// The POSIX file system behind the storage seam: the primitives and the folder's lock.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "storage/filesystem.h"

namespace ferrow {

namespace {

// Carries out the storage seam's file operations with direct system calls and turns errno into an
// std::error_code. Open hands out a descriptor only for a regular file; reading, writing, syncing
// and locking then work on that descriptor until Close. A call that takes an ec sets it when it
// fails and clears it when it succeeds, so callers can test ec alone. LastError has to run before
// another system call, such as the close on an error path, can change errno. Whether a file is
// locked is answered from the kernel's own lock list, which the helpers near the end parse.
std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

}  // namespace

int PosixFileSystem::Open(const std::filesystem::path& path, OpenMode mode, std::error_code& ec) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; the file is checked to be a
    // regular one before anything is read, and the flag is dropped again.
    int flags = O_CLOEXEC | O_NONBLOCK;
    // ReadOnly and Existing lack O_CREAT, so a missing file fails with ENOENT, which
    // OpenDataFileForCopy relies on to notice an empty database. CreateNew fails when the name is
    // taken, even by a dangling symbolic link. Existing refuses a link as the last part of the
    // path, while ReadOnly, ReadWrite and Truncate follow one.
    switch (mode) {
        case OpenMode::ReadOnly:
            flags |= O_RDONLY;
            break;
        case OpenMode::ReadWrite:
            flags |= O_RDWR | O_CREAT;
            break;
        case OpenMode::Truncate:
            flags |= O_RDWR | O_CREAT | O_TRUNC;
            break;
        case OpenMode::CreateNew:
            flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
            break;
        case OpenMode::Existing:
            flags |= O_RDWR | O_NOFOLLOW;
            break;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        ec = LastError();
        return -1;
    }
    // A directory opens read-only without complaint, a FIFO or a device at all; none is a data
    // file.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // The error is taken before the close, which could overwrite errno.
        ec = LastError();
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        // Two distinct codes, because DataFileIsUsable tells the user whether a folder or some
        // other special file is in the way.
        ec = S_ISDIR(st.st_mode) ? std::make_error_code(std::errc::is_a_directory)
                                 : make_error_code(StorageErrc::NotRegularFile);
        return -1;
    }
    // The flags are read first because F_SETFL replaces the whole set; only O_NONBLOCK is to go.
    // If they cannot be read, the descriptor is still handed out.
    const int fileFlags = ::fcntl(fd, F_GETFL);
    if (fileFlags >= 0) ::fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK);
    ec.clear();
    return fd;
}

// One positioned read, which leaves the descriptor's own offset alone. It may give fewer than n
// bytes, and 0 with ec clear means the end of the file; 0 with ec set is a failure.
std::size_t PosixFileSystem::ReadAt(int fd, char* out, std::size_t n, std::uint64_t offset,
                                    std::error_code& ec) {
    ssize_t got;
    do {
        got = ::pread(fd, out, n, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        ec = LastError();
        return 0;
    }
    ec.clear();
    return static_cast<std::size_t>(got);
}

// One positioned write, retried only when interrupted before anything was written. It may put
// fewer than n bytes, so the caller has to compare the result with n and go on from there.
std::size_t PosixFileSystem::WriteAt(int fd, const char* data, std::size_t n, std::uint64_t offset,
                                     std::error_code& ec) {
    ssize_t put;
    do {
        put = ::pwrite(fd, data, n, static_cast<off_t>(offset));
    } while (put < 0 && errno == EINTR);
    if (put < 0) {
        ec = LastError();
        return 0;
    }
    ec.clear();
    return static_cast<std::size_t>(put);
}

// Success of WriteAt only means the kernel has the bytes; this waits until they are handed to the
// device. The name of a new or renamed file needs SyncDirectory as well.
bool PosixFileSystem::Sync(int fd, std::error_code& ec) {
    if (::fsync(fd) != 0) {
        ec = LastError();
        return false;
    }
    ec.clear();
    return true;
}

bool PosixFileSystem::Close(int fd, std::error_code& ec) {
    // No retry on EINTR: the descriptor is gone either way on Linux.
    if (::close(fd) != 0) {
        ec = LastError();
        return false;
    }
    ec.clear();
    return true;
}

bool PosixFileSystem::Size(int fd, std::uint64_t& size, std::error_code& ec) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ec = LastError();
        return false;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    ec.clear();
    return true;
}

namespace {

void Fill(const struct stat& st, FileStatus& status) {
    status.size = static_cast<std::uint64_t>(st.st_size);
    // Whole seconds only: two changes within the same second give the same value.
    status.modified = static_cast<std::int64_t>(st.st_mtime);
    // Device and inode together identify a file whatever its name; an inode number alone can recur
    // on another device.
    status.device = static_cast<std::uint64_t>(st.st_dev);
    status.inode = static_cast<std::uint64_t>(st.st_ino);
}

}  // namespace

bool PosixFileSystem::Status(int fd, FileStatus& status, std::error_code& ec) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ec = LastError();
        return false;
    }
    Fill(st, status);
    ec.clear();
    return true;
}

// Follows symbolic links, so the status is that of the target, and a dangling link fails.
bool PosixFileSystem::PathStatus(const std::filesystem::path& path, FileStatus& status,
                                 std::error_code& ec) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        ec = LastError();
        return false;
    }
    Fill(st, status);
    ec.clear();
    return true;
}

std::filesystem::path PosixFileSystem::ReadLink(const std::filesystem::path& path,
                                                std::error_code& ec) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) {
            ec = LastError();
            return {};
        }
        // readlink cuts a long target short without an error, so only a result smaller than the
        // buffer is known to be whole. A target of 300 bytes fills the first 256, the buffer
        // doubles to 512, and the second call returns 300. One of exactly 256 also takes a second
        // round.
        if (static_cast<std::size_t>(n) < target.size()) {
            target.resize(static_cast<std::size_t>(n));
            ec.clear();
            return target;
        }
        // Doubling from 256 reaches 65536 exactly; a target that fills even that is given up,
        // which bounds the loop.
        if (target.size() >= 65536) {
            ec = std::make_error_code(std::errc::filename_too_long);
            return {};
        }
        target.resize(target.size() * 2);
    }
}

// Sets the length either way: a shorter size drops the tail, a longer one adds zero bytes.
bool PosixFileSystem::Truncate(int fd, std::uint64_t size, std::error_code& ec) {
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        ec = LastError();
        return false;
    }
    ec.clear();
    return true;
}

// An existing `to` is replaced in one step, so its name refers to either the old file or the new
// one. Both paths must be on the same file system.
bool PosixFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to,
                             std::error_code& ec) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        ec = LastError();
        return false;
    }
    ec.clear();
    return true;
}

bool PosixFileSystem::RenameNoReplace(const std::filesystem::path& from,
                                      const std::filesystem::path& to, std::error_code& ec) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        ec.clear();
        return true;
    }
    // Only these two codes can mean that the flag or the call is not supported. Any other, EEXIST
    // for a taken name included, is the real answer and goes to the caller.
    if (errno != EINVAL && errno != ENOSYS) {
        ec = LastError();
        return false;
    }
    // A file system without RENAME_NOREPLACE: a hard link fails when `to` exists.
    if (::link(from.c_str(), to.c_str()) != 0) {
        ec = LastError();
        return false;
    }
    ::unlink(from.c_str());
    ec.clear();
    return true;
}

bool PosixFileSystem::Remove(const std::filesystem::path& path, std::error_code& ec) {
    // A folder on a network or user-space file system, or a tracer, may interrupt the call;
    // the file is still there then, and the delete is simply asked for again.
    int rc = 0;
    do {
        rc = ::unlink(path.c_str());
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ec = LastError();
        return false;
    }
    ec.clear();
    return true;
}

void PosixFileSystem::StartWriteback(int fd, std::uint64_t offset, std::uint64_t length) {
#ifdef __linux__
    // Advice only: a failure here leaves the writing to Sync.
    ::sync_file_range(fd, static_cast<off64_t>(offset), static_cast<off64_t>(length),
                      SYNC_FILE_RANGE_WRITE);
#else
    (void)fd, (void)offset, (void)length;
#endif
}

bool PosixFileSystem::SyncDirectory(const std::filesystem::path& dir, std::error_code& ec) {
    // O_DIRECTORY makes the open fail when the path is not a folder.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        ec = LastError();
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    // Some file systems cannot sync a directory; the rename is then as durable as it gets.
    if (!ok && (errno == EINVAL || errno == ENOTSUP)) ok = true;
    // Read before the close, while errno still belongs to the fsync.
    if (!ok) ec = LastError();
    ::close(fd);
    if (ok) ec.clear();
    return ok;
}

std::vector<std::string> PosixFileSystem::ListDirectory(const std::filesystem::path& dir,
                                                        std::error_code& ec) {
    std::vector<std::string> names;
    std::filesystem::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) names.push_back(it->path().filename().string());
    // An error part way drops the names already gathered, so a caller does not take a partial
    // listing for the whole folder.
    if (ec) names.clear();
    return names;
}

// Looks at the name itself: a symbolic link to a regular file gives false. So does any failure of
// lstat.
bool PosixFileSystem::IsRegularFile(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A dangling symbolic link counts as existing, since its name is taken.
bool PosixFileSystem::Exists(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Unlike the two checks above, this follows links, so a link to a folder counts as one.
bool PosixFileSystem::IsDirectory(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Open to the owner alone. A folder already there is a failure (EEXIST), and missing parents are
// not made.
bool PosixFileSystem::MakeDirectory(const std::filesystem::path& path, std::error_code& ec) {
    if (::mkdir(path.c_str(), 0700) != 0) {
        ec = LastError();
        return false;
    }
    ec.clear();
    return true;
}

// Does not wait: when another open file holds the lock, it returns false with EWOULDBLOCK in ec.
// The lock lasts until the descriptor and its duplicates are closed.
bool PosixFileSystem::TryLock(int fd, std::error_code& ec) {
    // flock rather than fcntl: its lock belongs to this open file, so no other descriptor of
    // the same file that the process closes can drop it by the way.
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ec = LastError();
        return false;
    }
    ec.clear();
    return true;
}

namespace {

// The system's list of file locks: one line per lock, a few dozen bytes each.
constexpr const char* kLockList = "/proc/locks";
constexpr std::size_t kMaxLockListBytes = 64u << 20;

// Splits at runs of blanks and tabs, so padded columns give no empty words. The views point into
// the text behind `line`, which must outlive them.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) break;
        std::size_t end = line.find_first_of(" \t", start);
        if (end == std::string_view::npos) end = line.size();
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

template <typename T>
bool ParseWhole(std::string_view text, T& value, int base) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text has to be the number: "fe" in base 16 gives 254, while "fe:" stops early and
    // is refused, as is a value too large for T.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "fe:00:10953105": the device's major and minor number in hex, the inode in decimal.
bool NamesFile(std::string_view word, unsigned major, unsigned minor, std::uint64_t inode) {
    const std::size_t first = word.find(':');
    // A missing first colon is passed on as npos, so one test covers both. In "fe:00:10953105" the
    // colons are at 2 and 5.
    const std::size_t second = first == std::string_view::npos ? first : word.find(':', first + 1);
    if (second == std::string_view::npos) return false;
    unsigned ma = 0, mi = 0;
    std::uint64_t in = 0;
    return ParseWhole(word.substr(0, first), ma, 16) &&
           ParseWhole(word.substr(first + 1, second - first - 1), mi, 16) &&
           ParseWhole(word.substr(second + 1), in, 10) && ma == major && mi == minor && in == inode;
}

}  // namespace

// Shared and exclusive flock locks both count, whichever process holds them, this one included. A
// last line without a newline is still examined.
bool LockListHolds(std::string_view locks, unsigned major, unsigned minor, std::uint64_t inode) {
    while (!locks.empty()) {
        const std::size_t nl = locks.find('\n');
        const std::string_view line = locks.substr(0, nl);
        locks = nl == std::string_view::npos ? std::string_view() : locks.substr(nl + 1);
        // "1: FLOCK  ADVISORY  WRITE 26258 fe:00:10953105 0 EOF"; a process waiting for the
        // lock has "->" after the number and holds nothing.
        const std::vector<std::string_view> words = Words(line);
        // The sample line splits into "1:", "FLOCK", "ADVISORY", "WRITE", "26258" and
        // "fe:00:10953105", so the file is word 5. A waiting line has "->" as word 1 and falls out
        // here, as do fcntl locks, listed as POSIX.
        if (words.size() < 6 || words[1] != "FLOCK") continue;
        if (NamesFile(words[5], major, minor, inode)) return true;
    }
    return false;
}

// The return value says whether the question could be answered; `locked` means something only when
// it is true. Nothing is locked in order to ask, so a TryLock elsewhere is not disturbed.
bool PosixFileSystem::IsLocked(int fd, bool& locked, std::error_code& ec) {
    locked = false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ec = LastError();
        return false;
    }
    int list;
    do {
        list = ::open(kLockList, O_RDONLY | O_CLOEXEC);
    } while (list < 0 && errno == EINTR);
    if (list < 0) {
        ec = LastError();
        return false;
    }
    std::string text;
    char buffer[65536];
    bool ok = true;
    // Files under /proc report a size of 0, so the list is read until a read returns nothing
    // rather than by its length.
    while (text.size() < kMaxLockListBytes) {
        const ssize_t n = ::read(list, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ec = LastError();
            ok = false;
        }
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(list);
    if (!ok) return false;
    locked = LockListHolds(text, major(st.st_dev), minor(st.st_dev), st.st_ino);
    ec.clear();
    return true;
}

}  // namespace ferrow
