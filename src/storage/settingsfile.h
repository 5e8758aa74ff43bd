// The desktop program's settings, read without Qt. The desktop program keeps them with
// QSettings("Ferrowick", "Ferrowick"), which on Linux is an INI file in the user's configuration
// folder; the command line reads the same file here, so both agree on the owner name and the
// data folder without the command line loading any part of Qt.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ferrow {

class FileSystem;

// QSettings' organisation and application names, which name the file below.
inline constexpr const char* kSettingsOrganization = "Ferrowick";
inline constexpr const char* kSettingsApplication = "Ferrowick";
// The settings the command line reads too (the data folder's is kDataFolderSetting,
// storage/datafolder.h).
inline constexpr const char* kOwnerSetting = "owner";

// $XDG_CONFIG_HOME/Ferrowick/Ferrowick.conf, or $HOME/.config/Ferrowick/Ferrowick.conf when
// the variable is unset (empty) or not an absolute path. The caller reads the environment.
std::filesystem::path SettingsFilePath(const std::string& xdgConfigHome, const std::string& home);

// The value of `key` in the [General] section of the INI file, decoded as QSettings writes
// texts (quotes around texts with blanks at the ends or ",;=", backslash escapes, "@@" for a
// leading "@", UTF-8). nullopt when the file or the key is absent, the file cannot be read, or
// the value is no text (a list, "@Invalid()", a stored variant).
std::optional<std::string> ReadSettingsValue(FileSystem& fs, const std::filesystem::path& file,
                                             std::string_view key);

}  // namespace ferrow
