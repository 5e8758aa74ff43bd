// The storage seam: its error category, temporary names and the helpers built on its primitives.
#include "storage/filesystem.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <random>

namespace ferrow {

namespace {

// Builds whole-file reads and all-or-nothing replacement out of primitives that may move fewer
// bytes than asked. ReplaceFileFrom takes a new file from CreateTemporary, sends the producer's
// parts through WriteFully at a running offset, then syncs, closes, renames and syncs the
// directory, in that order. ReplaceFile takes the same path with one part, and ReadWholeFile rests
// on ReadFully. TemporaryName and TemporaryTarget undo each other, so both must agree on the digit
// count and the ending.
class StorageCategoryImpl : public std::error_category {
  public:
    const char* name() const noexcept override { return "ferrow.storage"; }
    std::string message(int value) const override {
        switch (static_cast<StorageErrc>(value)) {
            case StorageErrc::ShortRead:
                return "read past the end of the file";
            case StorageErrc::NotRegularFile:
                return "not a regular file";
        }
        return "storage error";
    }
};

}  // namespace

// Error codes compare their categories by address, so every storage code must refer to this one
// static object.
const std::error_category& StorageCategory() {
    static const StorageCategoryImpl category;
    return category;
}

std::error_code make_error_code(StorageErrc e) {
    return std::error_code(static_cast<int>(e), StorageCategory());
}

FileSystem& RealFileSystem() {
    static PosixFileSystem fs;
    return fs;
}

namespace {

constexpr std::size_t kUniqueDigits = 8;
constexpr const char* kTemporaryEnding = ".tmp";
constexpr int kTemporaryAttempts = 64;
constexpr int kMaxLinks = 32;

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

std::string TemporaryName(std::string_view name, std::uint32_t unique) {
    char digits[kUniqueDigits + 1];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(unique));
    std::string temp(name);
    temp += '.';
    temp += digits;
    temp += kTemporaryEnding;
    return temp;
}

std::string TemporaryTarget(std::string_view name) {
    // 1 + 8 + 4 = 13 characters: the 23 of "Ferrow.dat.3f9a1c2e.tmp" leave the first 10,
    // "Ferrow.dat". A name of 13 or fewer has no target in front of the tail and gives an empty
    // result.
    const std::size_t tail = 1 + kUniqueDigits + 4;  // ".3f9a1c2e.tmp"
    if (name.size() <= tail) return {};
    const std::string_view end = name.substr(name.size() - tail);
    if (end[0] != '.') return {};
    for (std::size_t i = 1; i <= kUniqueDigits; ++i)
        if (!IsHexDigit(end[i])) return {};
    const std::string_view ending = end.substr(1 + kUniqueDigits);
    for (std::size_t i = 0; i < ending.size(); ++i) {
        // The cast matters: tolower is undefined for a negative char, which a non-ASCII name can
        // hold.
        if (std::tolower(static_cast<unsigned char>(ending[i])) != kTemporaryEnding[i]) return {};
    }
    return std::string(name.substr(0, name.size() - tail));
}

// --- Helpers on the primitives -------------------------------------------------------------

bool FileSystem::ReadFully(int fd, char* out, std::size_t n, std::uint64_t offset,
                           std::error_code& ec) {
    std::size_t done = 0;
    while (done < n) {
        // A short read continues where it stopped: if 4 of 10 bytes arrive, the next call asks for
        // 6 at offset + 4.
        std::size_t got = ReadAt(fd, out + done, n - done, offset + done, ec);
        if (ec) return false;
        if (got == 0) {
            ec = StorageErrc::ShortRead;
            return false;
        }
        done += got;
    }
    ec.clear();
    return true;
}

bool FileSystem::WriteFully(int fd, const char* data, std::size_t n, std::uint64_t offset,
                            std::error_code& ec) {
    std::size_t done = 0;
    while (done < n) {
        std::size_t put = WriteAt(fd, data + done, n - done, offset + done, ec);
        if (ec) return false;
        if (put == 0) {  // no progress and no error: treat as a full device rather than spin
            ec = std::make_error_code(std::errc::no_space_on_device);
            return false;
        }
        done += put;
    }
    ec.clear();
    return true;
}

bool FileSystem::ReadWholeFile(const std::filesystem::path& path, std::string& out,
                               std::error_code& ec, std::uint64_t maxBytes) {
    out.clear();
    int fd = Open(path, OpenMode::ReadOnly, ec);
    if (fd < 0) return false;
    std::uint64_t size = 0;
    bool ok = Size(fd, size, ec);
    if (ok && size > maxBytes) {
        ec = std::make_error_code(std::errc::file_too_large);
        ok = false;
    }
    if (ok) {
        out.resize(static_cast<std::size_t>(size));
        // The size was taken beforehand, so a file that shrinks in between ends in ShortRead, and
        // bytes added since are not read.
        ok = ReadFully(fd, out.data(), out.size(), 0, ec);
    }
    // The close gets its own code so that it cannot overwrite the reason for an earlier failure in
    // `ec`.
    std::error_code closeEc;
    Close(fd, closeEc);
    if (!ok) out.clear();
    return ok;
}

int FileSystem::CreateTemporary(const std::filesystem::path& path, std::filesystem::path& temp,
                                std::error_code& ec) {
    std::random_device random;
    const std::string name = path.filename().string();
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        temp = path.parent_path() / TemporaryName(name, random());
        int fd = Open(temp, OpenMode::CreateNew, ec);
        // Only a taken name is worth another random number; other errors, such as a missing
        // directory, would come back on each attempt.
        if (fd >= 0 || ec != std::errc::file_exists) return fd;
    }
    return -1;  // file_exists: every name tried was taken
}

std::filesystem::path FileSystem::FinalTarget(const std::filesystem::path& path,
                                              std::error_code& ec) {
    std::filesystem::path at = path;
    // The loop makes up to 33 ReadLink calls: 32 links can be followed, and the last call confirms
    // that the end is no link.
    for (int links = 0; links <= kMaxLinks; ++links) {
        std::filesystem::path target = ReadLink(at, ec);
        if (ec == std::errc::invalid_argument || ec == std::errc::no_such_file_or_directory) {
            ec.clear();  // no link (or nothing there yet): this is the file
            return at;
        }
        if (ec) return {};
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return {};
}

bool FileSystem::ReplaceFile(const std::filesystem::path& path, std::string_view content,
                             std::error_code& ec) {
    return ReplaceFileFrom(
        path, [content](const PartWriter& write, std::error_code&) { return write(content); }, ec);
}

bool FileSystem::ReplaceFileFrom(const std::filesystem::path& path, const ContentProducer& produce,
                                 std::error_code& ec) {
    std::filesystem::path temp;
    int fd = CreateTemporary(path, temp, ec);
    if (fd < 0) return false;
    std::uint64_t offset = 0;
    std::error_code writeEc;
    // Keeps write errors apart from `ec`, which the producer may set itself; `offset` moves on
    // only after a part is completely written.
    const PartWriter write = [&](std::string_view part) {
        if (!WriteFully(fd, part.data(), part.size(), offset, writeEc)) return false;
        offset += part.size();
        return true;
    };
    bool ok = produce(write, ec);
    // A recorded write error fails the replacement even when the producer returned true, and takes
    // precedence over its own code.
    if (writeEc) {
        ec = writeEc;
        ok = false;
    }
    // Must come before the rename, or a crash could leave `path` naming content that never reached
    // the disk.
    if (ok) ok = Sync(fd, ec);
    std::error_code closeEc;
    // Closes on failure too, so the descriptor is not leaked; a close error counts only if nothing
    // failed earlier.
    if (!Close(fd, closeEc) && ok) {
        ec = closeEc;
        ok = false;
    }
    if (ok) ok = Rename(temp, path, ec);
    if (!ok) {
        std::error_code ignored;
        Remove(temp, ignored);
        return false;
    }
    // A bare file name has an empty parent path, which stands for the current directory.
    std::filesystem::path dir = path.parent_path();
    return SyncDirectory(dir.empty() ? std::filesystem::path(".") : dir, ec);
}

}  // namespace ferrow
