// Files the user names (the report disk file): written whole and atomically, through the
// FileSystem seam like every data file, so that a failure at any step leaves the file of that
// name as it was and no partial file beside it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "storage/filesystem.h"

namespace ferrow {

// Writes `content` as the file `name` (as the user typed it; a relative name lives in `dir`),
// replacing a regular file of that name: through a new temporary file of a fresh name in the
// same folder (FileSystem::ReplaceFile), synced, renamed over the name and the folder synced. A
// name that ends in a folder, or that is a folder, a link or any other non-regular file, is refused
// with `ec` set, as is an empty name. The temporary file is gone again whatever fails.
bool WriteUserFile(FileSystem& fs, const std::filesystem::path& dir, const std::string& name,
                   std::string_view content, std::error_code& ec);
// The same for content made a part at a time (FileSystem::ReplaceFileFrom).
bool WriteUserFile(FileSystem& fs, const std::filesystem::path& dir, const std::string& name,
                   const FileSystem::ContentProducer& produce, std::error_code& ec);

}  // namespace ferrow
