// Case-insensitive lookup of data file names over one listing of the directory.
#include "storage/dirnames.h"

#include <system_error>
#include <utility>
#include <vector>

#include "storage/filesystem.h"

namespace ferrow {

namespace {

// ASCII only, as the names the program writes are ASCII: "É" and "é" stay different names.
std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace

DirectoryNames::DirectoryNames(FileSystem& fs, std::filesystem::path dir)
    : fs_(fs), dir_(std::move(dir)) {}

void DirectoryNames::List() {
    if (byLowerCase_) return;
    ++listings_;
    std::error_code ec;
    entries_ = fs_.ListDirectory(dir_, ec);
    auto& map = byLowerCase_.emplace();
    map.reserve(entries_.size());
    for (const std::string& entry : entries_) {
        auto [it, added] = map.try_emplace(LowerAscii(entry), entry);
        if (!added && entry < it->second) it->second = entry;
    }
}

const std::vector<std::string>& DirectoryNames::Entries() {
    List();
    return entries_;
}

std::filesystem::path DirectoryNames::Resolve(std::string_view name) {
    std::filesystem::path exact = dir_ / std::filesystem::path(std::string(name));
    if (name.empty() || fs_.Exists(exact)) return exact;
    List();
    auto it = byLowerCase_->find(LowerAscii(name));
    return it == byLowerCase_->end() ? exact : dir_ / it->second;
}

}  // namespace ferrow
