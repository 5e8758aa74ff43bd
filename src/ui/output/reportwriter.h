// Writing the report disk file: the whole workspace text and CR LF, replacing any file of
// that name, through the storage layer's atomic write so that a failed attempt leaves the old
// file as it was and no partial one.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "storage/filesystem.h"

namespace ferrow::ui {

// `name` as the user typed it; a relative name lives in `dataDir`. False with `ec` set on
// any failure.
bool WriteReportFile(FileSystem& fs, const std::filesystem::path& dataDir, const std::string& name,
                     const std::string& text, std::error_code& ec);

}  // namespace ferrow::ui
