// The seam every storage file operation goes through. The database code never calls the
// operating system itself, so a test can put a file system in its place that fails the n-th
// write, sync, rename, open, delete or read and check what the data files look like after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace ferrow {

// Errors of our own that have no errno: a read that met the end of the file early, and a name
// that is a FIFO, a device or a socket where a data file was expected (reading one could wait
// for ever).
enum class StorageErrc { ShortRead = 1, NotRegularFile };
const std::error_category& StorageCategory();
std::error_code make_error_code(StorageErrc e);

// Every mode opens regular files only: anything else is closed again at once and reported
// (a directory as is_a_directory, others as StorageErrc::NotRegularFile), never read from.
enum class OpenMode {
    ReadOnly,   // an existing file, for reading
    ReadWrite,  // for reading and writing, created empty when missing
    Truncate,   // for reading and writing, created or emptied
    CreateNew,  // a file that must not exist yet, not even as a link (temporary files)
    Existing,   // an existing file for reading and writing, never reached through a link
};

// What fstat or stat tells about a file.
struct FileStatus {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // seconds since 1970
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // The primitives. Each reports failure through `ec` (errno values in the generic
    // category); a transfer may move fewer bytes than asked, as the system calls do.
    virtual int Open(const std::filesystem::path& path, OpenMode mode, std::error_code& ec) = 0;
    virtual std::size_t ReadAt(int fd, char* out, std::size_t n, std::uint64_t offset,
                               std::error_code& ec) = 0;
    virtual std::size_t WriteAt(int fd, const char* data, std::size_t n, std::uint64_t offset,
                                std::error_code& ec) = 0;
    virtual bool Sync(int fd, std::error_code& ec) = 0;
    // Starts writing bytes [offset, offset + length) of the file to the disk without waiting,
    // so that a later Sync has less left to wait for. Only Sync makes anything durable; where
    // the system offers no such call this does nothing.
    virtual void StartWriteback(int /*fd*/, std::uint64_t /*offset*/, std::uint64_t /*length*/) {}
    virtual bool Close(int fd, std::error_code& ec) = 0;
    virtual bool Size(int fd, std::uint64_t& size, std::error_code& ec) = 0;
    virtual bool Status(int fd, FileStatus& status, std::error_code& ec) = 0;
    // The file a path names, links followed.
    virtual bool PathStatus(const std::filesystem::path& path, FileStatus& status,
                            std::error_code& ec) = 0;
    // The target a symbolic link holds, as written in it; invalid_argument when `path` is no
    // link.
    virtual std::filesystem::path ReadLink(const std::filesystem::path& path,
                                           std::error_code& ec) = 0;
    virtual bool Truncate(int fd, std::uint64_t size, std::error_code& ec) = 0;
    // Replaces `to` at once when it exists.
    virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::error_code& ec) = 0;
    // Fails with file_exists instead of replacing `to`.
    virtual bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                                 std::error_code& ec) = 0;
    // Deletes a file (never a directory).
    virtual bool Remove(const std::filesystem::path& path, std::error_code& ec) = 0;
    // Makes a rename or delete in `dir` durable.
    virtual bool SyncDirectory(const std::filesystem::path& dir, std::error_code& ec) = 0;
    // The names (not paths) of the entries of `dir`.
    virtual std::vector<std::string> ListDirectory(const std::filesystem::path& dir,
                                                   std::error_code& ec) = 0;
    // Without following a symbolic link: a link is neither a regular file nor missing.
    virtual bool IsRegularFile(const std::filesystem::path& path) = 0;
    virtual bool Exists(const std::filesystem::path& path) = 0;
    // Following links: a link to a directory is one.
    virtual bool IsDirectory(const std::filesystem::path& path) = 0;
    // Creates one directory readable by its owner only (mode 0700); false with `ec` set when
    // it could not be made (EEXIST when something of that name is there).
    virtual bool MakeDirectory(const std::filesystem::path& path, std::error_code& ec) = 0;
    // An exclusive advisory lock on the open file, without waiting; the system drops it when
    // the descriptor is closed or the process ends. EWOULDBLOCK when another holds it.
    virtual bool TryLock(int fd, std::error_code& ec) = 0;
    // Whether some process holds a TryLock lock on the open file, found without taking one: a
    // lock taken only to look would turn away a program locking the file at that moment. Only
    // locks the system lists to this process are seen (not those of another PID namespace).
    virtual bool IsLocked(int fd, bool& locked, std::error_code& ec) = 0;

    // Built on the primitives, so faults injected there reach them too.
    // Reads exactly n bytes; the end of the file before that is StorageErrc::ShortRead.
    bool ReadFully(int fd, char* out, std::size_t n, std::uint64_t offset, std::error_code& ec);
    // Writes all n bytes, going on after short writes; a write that moves nothing is an error.
    bool WriteFully(int fd, const char* data, std::size_t n, std::uint64_t offset,
                    std::error_code& ec);
    // The whole content of an existing file; a file longer than `maxBytes` is refused with
    // file_too_large before anything is read.
    bool ReadWholeFile(const std::filesystem::path& path, std::string& out, std::error_code& ec,
                       std::uint64_t maxBytes = UINT64_MAX);
    // Creates a new, empty temporary file beside `path` (in the same directory, named
    // TemporaryName(path's name, ...)) under a name nobody used before: a file or link already
    // there is never opened, so it cannot bend the write elsewhere. Returns the descriptor (open
    // for reading and writing) and the name in `temp`.
    int CreateTemporary(const std::filesystem::path& path, std::filesystem::path& temp,
                        std::error_code& ec);
    // Writes `content` to a new temporary file beside `path`, syncs it, renames it over `path`
    // and syncs the directory, so `path` holds either its old or its new content, never a part
    // (docs/design/saving.md, section 2.1). The temporary file is deleted again on failure.
    bool ReplaceFile(const std::filesystem::path& path, std::string_view content,
                     std::error_code& ec);
    // The same for content made a part at a time, so a large file never sits in memory whole:
    // `produce` hands each part in turn to the writer it is given (which returns false after a
    // failed write) and returns false, with `ec` set, when it cannot go on.
    using PartWriter = std::function<bool(std::string_view part)>;
    using ContentProducer = std::function<bool(const PartWriter& write, std::error_code& ec)>;
    bool ReplaceFileFrom(const std::filesystem::path& path, const ContentProducer& produce,
                         std::error_code& ec);
    // The file `path` finally names when it is a symbolic link (links of links followed, a
    // relative target taken from the link's directory); `path` itself when it is no link.
    // too_many_symbolic_link_levels after 32 links.
    std::filesystem::path FinalTarget(const std::filesystem::path& path, std::error_code& ec);
};

// The operating system's file system, without state of its own.
class PosixFileSystem : public FileSystem {
  public:
    int Open(const std::filesystem::path& path, OpenMode mode, std::error_code& ec) override;
    std::size_t ReadAt(int fd, char* out, std::size_t n, std::uint64_t offset,
                       std::error_code& ec) override;
    std::size_t WriteAt(int fd, const char* data, std::size_t n, std::uint64_t offset,
                        std::error_code& ec) override;
    bool Sync(int fd, std::error_code& ec) override;
    void StartWriteback(int fd, std::uint64_t offset, std::uint64_t length) override;
    bool Close(int fd, std::error_code& ec) override;
    bool Size(int fd, std::uint64_t& size, std::error_code& ec) override;
    bool Status(int fd, FileStatus& status, std::error_code& ec) override;
    bool PathStatus(const std::filesystem::path& path, FileStatus& status,
                    std::error_code& ec) override;
    std::filesystem::path ReadLink(const std::filesystem::path& path, std::error_code& ec) override;
    bool Truncate(int fd, std::uint64_t size, std::error_code& ec) override;
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to,
                std::error_code& ec) override;
    bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                         std::error_code& ec) override;
    bool Remove(const std::filesystem::path& path, std::error_code& ec) override;
    bool SyncDirectory(const std::filesystem::path& dir, std::error_code& ec) override;
    std::vector<std::string> ListDirectory(const std::filesystem::path& dir,
                                           std::error_code& ec) override;
    bool IsRegularFile(const std::filesystem::path& path) override;
    bool Exists(const std::filesystem::path& path) override;
    bool IsDirectory(const std::filesystem::path& path) override;
    bool MakeDirectory(const std::filesystem::path& path, std::error_code& ec) override;
    bool TryLock(int fd, std::error_code& ec) override;
    bool IsLocked(int fd, bool& locked, std::error_code& ec) override;
};

// Whether the system's list of file locks (the text of /proc/locks) holds a lock of TryLock's
// kind, taken and not only waited for, on the file `inode` of the device `major`:`minor`.
bool LockListHolds(std::string_view locks, unsigned major, unsigned minor, std::uint64_t inode);

// The operating system's file system, shared by every caller that has no other.
FileSystem& RealFileSystem();

// The name of a temporary file for `name`: "Ferrow.dat" and 0x3f9a1c2e give
// "Ferrow.dat.3f9a1c2e.tmp". The ending .tmp lets a purge find one left by a killed run.
std::string TemporaryName(std::string_view name, std::uint32_t unique);
// The name a temporary file was made for ("Ferrow.dat" for "Ferrow.dat.3f9a1c2e.tmp", in any
// letter case); empty when `name` is no such temporary name.
std::string TemporaryTarget(std::string_view name);

}  // namespace ferrow

template <>
struct std::is_error_code_enum<ferrow::StorageErrc> : std::true_type {};
