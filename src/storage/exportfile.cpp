#include "storage/exportfile.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "storage/datafiles.h"
#include "storage/filesystem.h"
#include "storage/userfile.h"

namespace ferrow {
namespace {

bool EndsWithNoCase(std::string_view name, std::string_view tail) {
    if (name.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(),
                      name.end() - static_cast<std::ptrdiff_t>(tail.size()), [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// Compared by name only, so that the check itself touches no file.
bool SameDirectory(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec1, ec2;
    const auto na = std::filesystem::absolute(a, ec1).lexically_normal();
    const auto nb = std::filesystem::absolute(b, ec2).lexically_normal();
    return !ec1 && !ec2 && (na == nb || na / "" == nb || na == nb / "");
}

}  // namespace

std::optional<std::vector<LoanRecord>> ReadWorkingRecords(const LoanDatabase& db,
                                                          std::error_code& ec) {
    ec.clear();
    std::vector<LoanRecord> records;
    if (db.RecordCount <= 0) return records;
    std::string bytes(static_cast<std::size_t>(db.RecordCount) * kRecordSize, '\0');
    if (!db.Working.ReadRecords(1, db.RecordCount, bytes.data(), ec)) return std::nullopt;
    records.reserve(static_cast<std::size_t>(db.RecordCount));
    for (std::int32_t k = 0; k < db.RecordCount; ++k) {
        RecordBytes record{};
        std::copy_n(bytes.data() + static_cast<std::size_t>(k) * kRecordSize, kRecordSize,
                    record.data());
        records.push_back(DecodeRecord(record));
    }
    return records;
}

bool WriteExportFile(FileSystem& fs, const std::filesystem::path& dataDir,
                     const std::filesystem::path& path, std::string_view content,
                     std::error_code& ec) {
    ec.clear();
    const std::string name = path.filename().string();
    std::filesystem::path parent = path.parent_path();
    if (parent.empty()) parent = ".";
    if (SameDirectory(parent, dataDir) &&
        (IsOwnFileName(name) || EndsWithNoCase(name, ".dat") || EndsWithNoCase(name, ".tmp"))) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    // The write every file the user names gets: regular files only, old content or new.
    return WriteUserFile(fs, {}, path.string(), content, ec);
}

}  // namespace ferrow
