// The data folder's rule and its creation.
#include "storage/datafolder.h"

#include <vector>

#include "storage/filesystem.h"

namespace ferrow {

// An unset or relative XDG_DATA_HOME falls through to HOME, which must be absolute itself: "data"
// with HOME "/home/u" gives "/home/u/.local/share/Ferrowick".
std::filesystem::path DefaultDataFolder(const DataFolderSources& sources) {
    std::filesystem::path base = sources.xdgDataHome;
    if (base.empty() || !base.is_absolute()) {
        const std::filesystem::path home = sources.home;
        if (home.empty() || !home.is_absolute()) return {};
        base = home / ".local" / "share";
    }
    return NormalFolder(base / "Ferrowick");
}

std::filesystem::path NormalFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(dir, ec);
    if (ec) p = dir;
    // Works on the text alone: the folder need not exist and links are not followed, so
    // "/a/link/.." becomes "/a" wherever the link leads.
    p = p.lexically_normal();
    // "/a/b/." is now "/a/b/", whose file name is empty, and parent_path() takes off just that
    // slash.
    if (!p.has_filename() && p != p.root_path()) p = p.parent_path();
    return p;
}

namespace {

// Why `dir`, which is no folder, is not one: a file in its place or above it (not_a_directory,
// `blocker` set), something that may not be looked at, or nothing there yet.
std::error_code MissingFolder(FileSystem& fs, const std::filesystem::path& dir,
                              std::filesystem::path& blocker) {
    // Climbs to the nearest thing that exists. With a file at "/a/b", "/a/b/c" is not found, then
    // "/a/b" is and becomes the blocker; a folder found first ends the walk.
    for (std::filesystem::path p = dir; !p.empty(); p = p.parent_path()) {
        if (fs.Exists(p)) {
            if (fs.IsDirectory(p)) break;
            blocker = p;
            return std::make_error_code(std::errc::not_a_directory);
        }
        // parent_path() of the root is the root again, so the loop would not end.
        if (p == p.parent_path()) break;
    }
    FileStatus status;
    std::error_code ec;
    // No blocker was found, so not_a_directory is folded into "not there": callers get that code
    // only together with a blocker.
    if (!fs.PathStatus(dir, status, ec) && ec != std::errc::no_such_file_or_directory &&
        ec != std::errc::not_a_directory)
        return ec;
    return std::make_error_code(std::errc::no_such_file_or_directory);
}

}  // namespace

std::string DataFolderProblem(const DataFolder& folder, const DataFolderSources& sources) {
    if (folder.ec != std::errc::not_a_directory || folder.blocker.empty())
        return folder.ec.message();
    std::string text = folder.blocker.string() + " is a file, not a folder";
    // Both sides are normalised, so XDG_DATA_HOME "/home/u/x/" matches a blocker "/home/u/x". A
    // file higher up gets no hint.
    if (folder.origin == DataFolderOrigin::Default && !sources.xdgDataHome.empty() &&
        NormalFolder(sources.xdgDataHome) == NormalFolder(folder.blocker))
        text += " (XDG_DATA_HOME names it)";
    return text;
}

std::string FolderProblem(FileSystem& fs, const std::filesystem::path& dir) {
    std::filesystem::path blocker;
    const std::error_code ec = MissingFolder(fs, dir, blocker);
    if (!blocker.empty()) return blocker.string() + " is a file, not a folder";
    if (ec == std::errc::no_such_file_or_directory) return "it does not exist";
    return ec.message();
}

DataFolder ResolveDataFolder(FileSystem& fs, const DataFolderSources& sources,
                             CreateFolder create) {
    DataFolder folder;
    const std::filesystem::path chosen = sources.chosen;
    if (!chosen.empty() && chosen.is_absolute()) {
        folder.dir = NormalFolder(chosen);
        folder.origin = DataFolderOrigin::Chosen;
        if (!fs.IsDirectory(folder.dir)) folder.ec = MissingFolder(fs, folder.dir, folder.blocker);
        return folder;
    }
    folder.dir = DefaultDataFolder(sources);
    if (folder.dir.empty()) {
        folder.ec = std::make_error_code(std::errc::no_such_file_or_directory);
        return folder;
    }
    if (fs.IsDirectory(folder.dir)) return folder;
    folder.ec = MissingFolder(fs, folder.dir, folder.blocker);
    // A file in the way or a refused look is returned as found; only a plainly missing folder is
    // made.
    if (create == CreateFolder::No || folder.ec != std::errc::no_such_file_or_directory)
        return folder;
    // ~/.local, ~/.local/share, then ours.
    folder.ec = MakeFolder(fs, folder.dir);
    folder.created = !folder.ec;
    return folder;
}

bool FolderIsMissing(FileSystem& fs, const std::filesystem::path& dir) {
    // Must come first: MissingFolder answers no_such_file_or_directory for an existing folder too.
    if (fs.IsDirectory(dir)) return false;
    std::filesystem::path blocker;
    return MissingFolder(fs, dir, blocker) == std::errc::no_such_file_or_directory;
}

std::error_code MakeFolder(FileSystem& fs, const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> missing;
    // With only ~ there, this gathers Ferrowick, share, .local; the backward walk below then makes
    // each parent before its child. If anything is at `dir` already, nothing is made and the
    // result is success.
    for (std::filesystem::path p = dir; !p.empty() && !fs.Exists(p); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        std::error_code ec;
        // file_exists passes only if a folder is there now. Folders made before a failure stay.
        if (!fs.MakeDirectory(*it, ec) && !(ec == std::errc::file_exists && fs.IsDirectory(*it)))
            return ec;
    }
    return {};
}

}  // namespace ferrow
