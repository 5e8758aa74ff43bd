// The data folder named at the start (--dir DIR) when nothing is there yet: the user is asked
// whether to make it, and a No makes nothing.
#pragma once

#include <filesystem>
#include <string>

#include "text/prompter.h"

namespace ferrow {
class FileSystem;
}  // namespace ferrow

namespace ferrow::ui {

class Platform;

// "The folder DIR does not exist. Create it?", No its default button.
Question CreateFolderQuestion(const std::filesystem::path& dir);

// True when `dir`, which FolderIsMissing, has been made on the user's Yes (with the folders
// above it that were missing, each readable by the user only). False after a No, or when it
// could not be made (after a box that says why); `problem` then says so in one line.
bool MakeFolderIfAsked(Platform& platform, FileSystem& fs, const std::filesystem::path& dir,
                       std::string& problem);

}  // namespace ferrow::ui
