// Where the loans live when no --dir is given: the folder last chosen in the desktop program,
// else the user's data folder $XDG_DATA_HOME/Ferrowick (~/.local/share/Ferrowick when the
// variable is unset). The caller supplies the setting and the environment, so the same rule
// serves the desktop program and the command line, and tests can give any values.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace ferrow {

class FileSystem;

// The name of the setting that remembers the folder chosen with Options, Data Folder.
inline constexpr const char* kDataFolderSetting = "dataFolder";

struct DataFolderSources {
    std::string chosen;       // the setting; empty when none is kept
    std::string xdgDataHome;  // $XDG_DATA_HOME; empty when unset
    std::string home;         // $HOME
};

enum class DataFolderOrigin { Chosen, Default };

struct DataFolder {
    std::filesystem::path dir;  // empty when no folder could be named at all
    DataFolderOrigin origin = DataFolderOrigin::Default;
    bool created = false;  // made by this call
    std::error_code ec;    // set when the folder is not there (or is no folder) and was not made
    // With not_a_directory: what stands in the way, the folder itself or a file where one of
    // the folders above it should be ($XDG_DATA_HOME naming a file, say).
    std::filesystem::path blocker;
};

// What is wrong with `folder` (ec set), said so that the user can mend it: "/home/u/x is a file,
// not a folder (XDG_DATA_HOME names it)", or the error's own text.
std::string DataFolderProblem(const DataFolder& folder, const DataFolderSources& sources);
// Why `dir`, which is no folder, cannot be opened as one: "it does not exist", "/a/b is a file,
// not a folder" (it, or a folder above it), or the error that looking at it gave.
std::string FolderProblem(FileSystem& fs, const std::filesystem::path& dir);

// True when nothing is at `dir` and no file stands where a folder above it should be: a folder
// that could be made.
bool FolderIsMissing(FileSystem& fs, const std::filesystem::path& dir);
// Makes `dir` with the folders above it that are missing, from the top down, each readable by
// the user only (0700). Another program making one of them at the same moment is no failure.
std::error_code MakeFolder(FileSystem& fs, const std::filesystem::path& dir);

// $XDG_DATA_HOME/Ferrowick, or $HOME/.local/share/Ferrowick; a relative $XDG_DATA_HOME counts
// as unset, as the XDG rules say. Empty when neither gives an absolute path.
std::filesystem::path DefaultDataFolder(const DataFolderSources& sources);

// `dir` as an absolute path without "." and ".." steps or a trailing slash ("/a/b/." is
// "/a/b"), so a folder is shown, and compared, the same way whichever way it was typed.
std::filesystem::path NormalFolder(const std::filesystem::path& dir);

enum class CreateFolder { No, Yes };

// The data folder for a run without --dir. A chosen folder that is an absolute path is used as
// it is and never created (a folder on a removed disk must not quietly come back empty); any
// other choice counts as none. The default folder is created when `create` says so, with its
// missing parents, each readable by the user only (0700).
DataFolder ResolveDataFolder(FileSystem& fs, const DataFolderSources& sources, CreateFolder create);

}  // namespace ferrow
