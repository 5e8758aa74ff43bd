// The data folder of a run without --dir, as both executables find it: the command line for
// its reports, the desktop program for its start (where it is created on first use). Neither
// needs Qt for it: the folder chosen last is read from the settings file itself.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "storage/datafolder.h"

namespace ferrow::app {

// The desktop program's settings file for this user (XDG_CONFIG_HOME, HOME).
std::filesystem::path UsersSettingsFile();

// The setting and the environment (XDG_DATA_HOME, HOME) that name the folder.
DataFolderSources SavedDataFolderSources();

struct DesktopFolder {
    std::filesystem::path dir;
    // Told in a box before the loans are opened: the folder chosen last could not be found and
    // the default folder is opened instead. Empty when there is nothing to tell.
    std::string notice;
};

// The desktop program's folder without --dir: the one chosen last, else the default folder,
// created on first use. A chosen folder that is gone (a disk not mounted) gives way to the
// default for this run, and the user is told; the choice itself is kept for the next start.
// nullopt after a line on `err` when no folder can be named or made.
std::optional<DesktopFolder> FindDesktopFolder(const DataFolderSources& sources, std::ostream& err);

}  // namespace ferrow::app
