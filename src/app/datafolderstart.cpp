/*
 * Finds the folder a run without --dir works in, from the saved setting and the environment.
 * SavedDataFolderSources gathers the candidates without judging them, and FindDesktopFolder
 * resolves them, trying a second time without the saved choice if that one fails. Failures of the
 * remaining candidates end in a line on the error stream and no folder.
 */
#include "app/datafolderstart.h"

#include <cstdlib>
#include <ostream>

#include "storage/filesystem.h"
#include "storage/settingsfile.h"
#include "text/quoting.h"

namespace ferrow::app {
namespace {

// An unset variable and an empty one both come back as an empty string.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::filesystem::path UsersSettingsFile() {
    return SettingsFilePath(Env("XDG_CONFIG_HOME"), Env("HOME"));
}

DataFolderSources SavedDataFolderSources() {
    DataFolderSources sources;
    sources.chosen =
        ReadSettingsValue(RealFileSystem(), UsersSettingsFile(), kDataFolderSetting).value_or("");
    sources.xdgDataHome = Env("XDG_DATA_HOME");
    sources.home = Env("HOME");
    return sources;
}

std::optional<DesktopFolder> FindDesktopFolder(const DataFolderSources& given, std::ostream& err) {
    FileSystem& fs = RealFileSystem();
    DataFolderSources sources = given;
    DataFolder folder = ResolveDataFolder(fs, sources, CreateFolder::Yes);
    DesktopFolder start;
    if (folder.origin == DataFolderOrigin::Chosen && folder.ec) {
        start.notice = "The folder " + Excerpt(folder.dir.string()) +
                       ", where the loans were kept last, cannot be " +
                       (folder.ec == std::errc::no_such_file_or_directory ? "found" : "used") +
                       " (" + DataFolderProblem(folder, sources) +
                       ").\n\nFerrowick opens its own folder instead; "
                       "Options, Data Folder... opens another one.";
        // Only the local copy is cleared, so the second attempt cannot pick the same folder again.
        // The notice has to be built before this, because it draws on both `folder` and `sources`.
        sources.chosen.clear();
        folder = ResolveDataFolder(fs, sources, CreateFolder::Yes);
    }
    if (folder.dir.empty()) {
        err << "ferrowick: no data folder (neither XDG_DATA_HOME nor HOME names one); use --dir "
               "DIR\n";
        return std::nullopt;
    }
    if (folder.ec) {
        err << "ferrowick: cannot create the data folder " << folder.dir << ": "
            << DataFolderProblem(folder, sources) << "; use --dir DIR\n";
        return std::nullopt;
    }
    start.dir = folder.dir;
    return start;
}

}  // namespace ferrow::app
