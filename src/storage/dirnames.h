// Names in the data directory looked up without regard to letter case, with at most one
// listing of the directory per operation.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ferrow {

class FileSystem;

// One operation's view of the names in a data directory. A name that exists as spelt costs one
// lookup; the first name that does not makes it list the directory, and every later lookup of
// the same operation uses that listing. With 32,767 detail files, sorting and scanning the whole
// directory for every name made each report several times slower.
//
// Make one for an operation and drop it after: a file created or deleted by someone else
// meanwhile is not seen by a listing already taken.
class DirectoryNames {
  public:
    DirectoryNames(FileSystem& fs, std::filesystem::path dir);

    FileSystem& Fs() const { return fs_; }
    const std::filesystem::path& Dir() const { return dir_; }

    // The file meant by `name`: dir / name when that exists, else an entry whose name matches
    // without regard to letter case (FERROW.DAT for Ferrow.dat; the first in byte order when
    // several do, so it is the same file every time), else dir / name as spelt.
    std::filesystem::path Resolve(std::string_view name);
    // Every name of the directory (none when it cannot be listed), from the same one listing.
    const std::vector<std::string>& Entries();

    // How often the directory was listed; at most once.
    int Listings() const { return listings_; }

  private:
    void List();

    FileSystem& fs_;
    std::filesystem::path dir_;
    // Lower-case name -> the entry it resolves to, filled by the first listing.
    std::optional<std::unordered_map<std::string, std::string>> byLowerCase_;
    std::vector<std::string> entries_;
    int listings_ = 0;
};

}  // namespace ferrow
