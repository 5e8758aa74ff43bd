// The data folder's rule and its creation.
#include "storage/datafolder.h"

#include <vector>

#include "storage/filesystem.h"

namespace ferrow {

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
    p = p.lexically_normal();
    if (!p.has_filename() && p != p.root_path()) p = p.parent_path();
    return p;
}

DataFolder ResolveDataFolder(FileSystem& fs, const DataFolderSources& sources,
                             CreateFolder create) {
    DataFolder folder;
    const std::filesystem::path chosen = sources.chosen;
    if (!chosen.empty() && chosen.is_absolute()) {
        folder.dir = NormalFolder(chosen);
        folder.origin = DataFolderOrigin::Chosen;
        if (!fs.IsDirectory(folder.dir))
            folder.ec =
                std::make_error_code(fs.Exists(folder.dir) ? std::errc::not_a_directory
                                                           : std::errc::no_such_file_or_directory);
        return folder;
    }
    folder.dir = DefaultDataFolder(sources);
    if (folder.dir.empty()) {
        folder.ec = std::make_error_code(std::errc::no_such_file_or_directory);
        return folder;
    }
    if (fs.IsDirectory(folder.dir)) return folder;
    if (create == CreateFolder::No || fs.Exists(folder.dir)) {
        folder.ec =
            std::make_error_code(fs.Exists(folder.dir) ? std::errc::not_a_directory
                                                       : std::errc::no_such_file_or_directory);
        return folder;
    }
    // The missing folders from the top down: ~/.local, ~/.local/share, then ours.
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path p = folder.dir; !p.empty() && !fs.Exists(p); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        std::error_code ec;
        // Another program may make the same folder at the same moment; that is no failure.
        if (!fs.MakeDirectory(*it, ec) && !(ec == std::errc::file_exists && fs.IsDirectory(*it))) {
            folder.ec = ec;
            return folder;
        }
    }
    folder.created = true;
    return folder;
}

}  // namespace ferrow
