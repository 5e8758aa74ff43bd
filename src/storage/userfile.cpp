// The checks of a typed name; the write itself is the seam's ReplaceFile, as for every data
// file.
#include "storage/userfile.h"

namespace ferrow {

bool WriteUserFile(FileSystem& fs, const std::filesystem::path& dir, const std::string& name,
                   std::string_view content, std::error_code& ec) {
    return WriteUserFile(
        fs, dir, name,
        [content](const FileSystem::PartWriter& write, std::error_code&) { return write(content); },
        ec);
}

bool WriteUserFile(FileSystem& fs, const std::filesystem::path& dir, const std::string& name,
                   const FileSystem::ContentProducer& produce, std::error_code& ec) {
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
    return fs.ReplaceFileFrom(target, produce, ec);
}

}  // namespace ferrow
