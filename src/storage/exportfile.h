// What the CSV export needs from storage: the live records of the Working file without touching
// CurrentLoan, and writing an export file the user named so that it is either all there or not
// there at all.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "storage/database.h"
#include "storage/filesystem.h"
#include "storage/loanrecord.h"

namespace ferrow {

// Records 1..RecordCount of the open Working file, read in one go; nullopt with `ec` set when
// they cannot be read.
std::optional<std::vector<LoanRecord>> ReadWorkingRecords(const LoanDatabase& db,
                                                          std::error_code& ec);

// Writes `content` as `path` through a temporary file beside it that is synced and renamed over
// it, and syncs the directory. Refused for anything but a regular file (a directory, a link)
// and, inside the data directory `dataDir` (invalid_argument), for the program's own files and
// every *.dat or *.tmp name, which the detail files and a purge claim. A failed attempt leaves
// an existing file as it was.
bool WriteExportFile(FileSystem& fs, const std::filesystem::path& dataDir,
                     const std::filesystem::path& path, std::string_view content,
                     std::error_code& ec);
// The same for content made a part at a time (FileSystem::ReplaceFileFrom).
bool WriteExportFile(FileSystem& fs, const std::filesystem::path& dataDir,
                     const std::filesystem::path& path, const FileSystem::ContentProducer& produce,
                     std::error_code& ec);

}  // namespace ferrow
