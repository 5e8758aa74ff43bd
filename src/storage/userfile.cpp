// The temporary file is hidden (".name.XXXXXX") beside its target, so the rename stays in one
// file system and the user's folder shows no half-written report while it runs.
#include "storage/userfile.h"

#include <random>

namespace ferrow {
namespace {

constexpr int kTemporaryAttempts = 100;

// A name in `folder` that nothing holds yet, for the temporary copy of `leaf`.
std::filesystem::path FreeTemporaryName(FileSystem& fs, const std::filesystem::path& folder,
                                        const std::string& leaf, std::error_code& ec) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        std::string name = "." + leaf + ".";
        for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
        std::filesystem::path candidate = folder / name;
        if (!fs.Exists(candidate)) return candidate;
    }
    ec = std::make_error_code(std::errc::file_exists);
    return {};
}

}  // namespace

bool WriteUserFile(FileSystem& fs, const std::filesystem::path& dir, const std::string& name,
                   std::string_view content, std::error_code& ec) {
    ec.clear();
    if (name.empty() || name.find('\0') != std::string::npos) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    const std::filesystem::path typed(name);
    const std::filesystem::path target = typed.is_absolute() ? typed : dir / typed;
    const std::string leaf = target.filename().string();
    if (leaf.empty() || leaf == "." || leaf == "..") {
        ec = std::make_error_code(std::errc::is_a_directory);
        return false;
    }
    // Only a regular file is replaced: a rename over a link would cut it off from its target,
    // and a folder is never a report.
    if (fs.Exists(target) && !fs.IsRegularFile(target)) {
        ec = std::make_error_code(std::errc::operation_not_permitted);
        return false;
    }

    const std::filesystem::path folder = target.parent_path();
    const std::filesystem::path temp = FreeTemporaryName(fs, folder, leaf, ec);
    if (temp.empty()) return false;
    const int fd = fs.Open(temp, OpenMode::Truncate, ec);
    if (fd < 0) return false;
    bool ok = fs.WriteFully(fd, content.data(), content.size(), 0, ec) && fs.Sync(fd, ec);
    std::error_code closeEc;
    if (!fs.Close(fd, closeEc) && ok) {
        ec = closeEc;
        ok = false;
    }
    if (ok) ok = fs.Rename(temp, target, ec);
    if (!ok) {
        std::error_code ignored;
        fs.Remove(temp, ignored);
        return false;
    }
    return fs.SyncDirectory(folder.empty() ? std::filesystem::path(".") : folder, ec);
}

}  // namespace ferrow
