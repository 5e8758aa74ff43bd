// The CSV export: the live records of the Working file, and the export file written whole.
#include "storage/exportfile.h"

#include <algorithm>
#include <string>

#include "storage/datafiles.h"
#include "storage/filesystem.h"
#include "storage/userfile.h"

namespace ferrow {

std::optional<std::vector<LoanRecord>> ReadWorkingRecords(const LoanDatabase& db,
                                                          std::error_code& ec) {
    std::vector<LoanRecord> records;
    records.reserve(static_cast<std::size_t>(std::max<std::int32_t>(db.RecordCount, 0)));
    const auto keep = [&records](const LoanRecord& loan) {
        records.push_back(loan);
        return true;
    };
    if (!ForEachWorkingRecord(db, keep, ec)) return std::nullopt;
    return records;
}

bool WriteExportFile(FileSystem& fs, const std::filesystem::path& dataDir,
                     const std::filesystem::path& path, std::string_view content,
                     std::error_code& ec) {
    return WriteExportFile(
        fs, dataDir, path,
        [content](const FileSystem::PartWriter& write, std::error_code&) { return write(content); },
        ec);
}

bool WriteExportFile(FileSystem& fs, const std::filesystem::path& dataDir,
                     const std::filesystem::path& path, const FileSystem::ContentProducer& produce,
                     std::error_code& ec) {
    ec.clear();
    const std::string name = path.filename().string();
    if (IsInDataFolder(fs, dataDir, path) &&
        (IsOwnFileName(name) || EndsWithNoCase(name, ".dat") || EndsWithNoCase(name, ".tmp"))) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    // The write every file the user names gets: regular files only, old content or new.
    return WriteUserFile(fs, {}, path.string(), produce, ec);
}

}  // namespace ferrow
