// The desktop program's settings file, read without the toolkit that writes it: the command
// line takes the saved owner name from it. The desktop program keeps writing it with QSettings,
// whose native format on Linux is an INI file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ferrow {

class FileSystem;

// Where QSettings("Ferrowick", "Ferrowick") keeps its file: $XDG_CONFIG_HOME/Ferrowick/
// Ferrowick.conf, or ~/.config/Ferrowick/Ferrowick.conf when XDG_CONFIG_HOME is unset or not
// an absolute path.
std::filesystem::path SettingsFilePath();

// The text of `key` in the [General] section of an INI file as QSettings writes it: quotes,
// backslash escapes (\n, \t, \x41, ...), "@@" for a leading "@" and the %XX escapes of key
// names are undone. nullopt when the file or the key is absent, the file cannot be read, or the
// value is no single text (a list or another type), as QSettings would give no text either.
std::optional<std::string> ReadSettingsValue(FileSystem& fs, const std::filesystem::path& file,
                                             std::string_view key);

}  // namespace ferrow
