// The seam every storage file operation goes through. The database code never calls the
// operating system itself, so a test can put a file system in its place that fails the n-th
// write, sync, rename, open, delete or read and check what the data files look like after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace ferrow {

// Errors of our own that have no errno: a read that met the end of the file early.
enum class StorageErrc { ShortRead = 1 };
const std::error_category& StorageCategory();
std::error_code make_error_code(StorageErrc e);

enum class OpenMode {
    ReadOnly,   // an existing file, for reading
    ReadWrite,  // for reading and writing, created empty when missing
    Truncate,   // for reading and writing, created or emptied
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
    virtual bool Close(int fd, std::error_code& ec) = 0;
    virtual bool Size(int fd, std::uint64_t& size, std::error_code& ec) = 0;
    virtual bool Truncate(int fd, std::uint64_t size, std::error_code& ec) = 0;
    // Replaces `to` at once when it exists.
    virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to,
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

    // Built on the primitives, so faults injected there reach them too.
    // Reads exactly n bytes; the end of the file before that is StorageErrc::ShortRead.
    bool ReadFully(int fd, char* out, std::size_t n, std::uint64_t offset, std::error_code& ec);
    // Writes all n bytes, going on after short writes; a write that moves nothing is an error.
    bool WriteFully(int fd, const char* data, std::size_t n, std::uint64_t offset,
                    std::error_code& ec);
    // The whole content of an existing file.
    bool ReadWholeFile(const std::filesystem::path& path, std::string& out, std::error_code& ec);
    // Writes `content` to `path` + ".tmp", syncs it, renames it over `path` and syncs the
    // directory, so `path` holds either its old or its new content, never a part. The
    // temporary file is deleted again on failure.
    bool ReplaceFile(const std::filesystem::path& path, std::string_view content,
                     std::error_code& ec);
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
    bool Close(int fd, std::error_code& ec) override;
    bool Size(int fd, std::uint64_t& size, std::error_code& ec) override;
    bool Truncate(int fd, std::uint64_t size, std::error_code& ec) override;
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to,
                std::error_code& ec) override;
    bool Remove(const std::filesystem::path& path, std::error_code& ec) override;
    bool SyncDirectory(const std::filesystem::path& dir, std::error_code& ec) override;
    std::vector<std::string> ListDirectory(const std::filesystem::path& dir,
                                           std::error_code& ec) override;
    bool IsRegularFile(const std::filesystem::path& path) override;
    bool Exists(const std::filesystem::path& path) override;
};

// The operating system's file system, shared by every caller that has no other.
FileSystem& RealFileSystem();

// The temporary name ReplaceFile writes to before the rename.
std::filesystem::path TemporaryFor(const std::filesystem::path& path);

}  // namespace ferrow

template <>
struct std::is_error_code_enum<ferrow::StorageErrc> : std::true_type {};
