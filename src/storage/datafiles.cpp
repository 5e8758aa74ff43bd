// The data folder's names: found, checked and compared, and the detail names records hold.
#include "storage/datafiles.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "storage/database_internal.h"
#include "storage/datalock.h"  // kLockFile
#include "storage/dirnames.h"
#include "storage/filesystem.h"
#include "storage/recordfile.h"
#include "text/cp1252.h"
#include "text/textfields.h"

namespace ferrow {

namespace detail {

// ASCII only, whatever the locale: names are compared byte for byte otherwise.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::filesystem::path Resolve(const LoanDatabase& db, std::string_view name) {
    return ResolveDataFile(*db.Fs, db.Dir, name);
}

// `operation` has to be a past participle that reads after "could not be", and `ec` must still
// hold the error of the failed step when this is called.
std::string FailureText(const Failure& f) {
    return f.file + " could not be " + f.operation + " (" + f.ec.message() + ").";
}

std::string LeafOf(const std::filesystem::path& path) { return path.filename().string(); }

// Works byte by byte through Lower, so the length stays the same and the bytes of a UTF-8 sequence
// pass through unchanged.
std::string LowerCase(std::string_view name) {
    std::string lower;
    lower.reserve(name.size());
    for (char c : name) lower += Lower(c);
    return lower;
}

// `records` must point at `count` records lying back to back. The index is widened before the
// multiplication so that the byte offset is not computed in 32 bits.
void AddDetailNameKeys(const char* records, std::int32_t count, NameSet& out) {
    for (std::int32_t i = 0; i < count; ++i)
        out.AddStored(
            RecordView(records + static_cast<std::size_t>(i) * kRecordSize).PrepayFileName());
}

int DetailNumberOf(std::string_view name) {
    // "Det" and ".Dat" take 7 characters, so 8 to 12 leaves one to five digits. The upper bound
    // also keeps `n` from overflowing: it can reach 99999 at most, which is more than the 32767 a
    // detail number may have.
    if (name.size() < 8 || name.size() > 12 || !EqualsNoCase(name.substr(0, 3), "Det") ||
        !EndsWithNoCase(name, ".Dat"))
        return 0;
    int n = 0;
    // For "Det12.Dat" the size is 9, so this takes 2 characters from position 3, and `n` goes 1,
    // then 12. "Det012.Dat" gives 12 as well, and "Det0.Dat" gives the same 0 as a name that does
    // not match.
    for (char c : name.substr(3, name.size() - 7)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Names are added to `out` block by block, so after a false result it may hold part of them and
// must not be taken as the full list.
bool ReadDetailNameKeys(FileSystem& fs, const std::filesystem::path& path, NameSet& out) {
    std::error_code ec;
    const int fd = fs.Open(path, OpenMode::ReadOnly, ec);
    if (fd < 0) return false;
    const RecordFile file(fs, fd, path);
    const std::int32_t count = file.RecordCount(ec);
    if (ec) return false;
    return ReadRecordBlocks(
        file, 1, count,
        [&out](const RecordBlock& block) {
            AddDetailNameKeys(block.Bytes(), block.Count(), out);
            // True asks for the next block. Stopping early would leave names out, and a file still
            // in use would then look unnamed.
            return true;
        },
        ec);
}

// The names of all copies gather in `out`, on top of what it already holds. With no kept copy
// among `entries` it stays as it was and the result is true.
bool KeptCopyNameKeys(FileSystem& fs, const std::filesystem::path& dir,
                      const std::vector<std::string>& entries, NameSet& out) {
    for (const std::string& name : entries) {
        if (!IsKeptCopyName(name)) continue;
        const std::filesystem::path path = dir / name;
        if (!fs.IsRegularFile(path))
            continue;  // a link or a folder of that name is no copy of ours
        if (!ReadDetailNameKeys(fs, path, out)) return false;
    }
    return true;
}

}  // namespace detail

using namespace detail;

namespace {

// The number of a lower-case "det<n>.dat" whose digits have no leading zero, the one spelling
// of each number the program makes; 0 for any other name ("det012.dat" is another file).
int GeneratedNumberOf(std::string_view key) {
    // A key that passes both affix tests has at least 7 characters, so key[3] exists; the order of
    // the tests matters. They are case-sensitive, hence the need for a lower-case key.
    if (!key.starts_with("det") || !key.ends_with(".dat") || key[3] == '0') return 0;
    return DetailNumberOf(key);
}

}  // namespace

// `key` must already be lower case: "det40.dat" sets entry 40 of `numbers_`, while "Det40.Dat"
// would land in `others_` as a different name.
void NameSet::Add(std::string_view key) {
    const int n = GeneratedNumberOf(key);
    if (n == 0) {
        others_.emplace(key);
        return;
    }
    const auto bit = static_cast<std::size_t>(n);  // a detail number is never negative
    // Only ever grows the vector; the entries added are false and those set before are kept.
    if (numbers_.size() <= bit) numbers_.resize(bit + 1);
    numbers_[bit] = true;
}

// Reads exactly 12 bytes with no terminator expected. An all-blank field ends up as the empty name
// in `others_`.
void NameSet::AddStored(const char* bytes) {
    std::size_t end = 12;
    while (end > 0 && bytes[end - 1] == ' ') --end;
    char lower[12];
    bool ascii = true;
    for (std::size_t i = 0; i < end; ++i) {
        const char c = bytes[i];
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        lower[i] = Lower(c);
    }
    // Bytes above 127 are code page 1252 text, kept as the folder spells it: in UTF-8.
    if (ascii)
        Add(std::string_view(lower, end));
    else
        Add(LowerCase(Cp1252ToUtf8(std::string_view(bytes, end))));
}

// Splits names the same way as Add, so each is looked up where Add put it. A number beyond the end
// of `numbers_` was never added, and the size test must come before the index.
bool NameSet::Contains(std::string_view key) const {
    const int n = GeneratedNumberOf(key);
    if (n == 0) return others_.count(std::string(key)) != 0;
    const auto bit = static_cast<std::size_t>(n);
    return bit < numbers_.size() && numbers_[bit];
}

void NameSet::clear() {
    numbers_.clear();
    others_.clear();
}

std::filesystem::path ResolveDataFile(FileSystem& fs, const std::filesystem::path& dir,
                                      std::string_view name) {
    return DirectoryNames(fs, dir).Resolve(name);
}

// Two dots in a row are refused anywhere, so "a..b" fails too. The unsigned cast lets bytes above
// 127 through; as negative chars they would count as control bytes.
bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        // A colon makes a drive letter ("C:x") or a stream name; control bytes (NUL above all)
        // would cut or bend the name on its way to the system.
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

bool IsUnsavedCopyName(std::string_view name) {
    const std::string_view prefix = kUnsavedPrefix;
    return name.size() > prefix.size() && EqualsNoCase(name.substr(0, prefix.size()), prefix) &&
           EndsWithNoCase(name, ".tmp");
}

// Both kinds hold loan records, which is why KeptCopyNameKeys can read either one as a record
// file.
bool IsKeptCopyName(std::string_view name) {
    const std::string_view prefix = kReplacedPrefix;
    return IsUnsavedCopyName(name) ||
           (name.size() > prefix.size() && EqualsNoCase(name.substr(0, prefix.size()), prefix) &&
            EndsWithNoCase(name, ".dat"));
}

bool IsOwnFileName(std::string_view name) {
    if (IsKeptCopyName(name)) return true;
    // Empty when `name` is not a temporary name, and then it equals none of the names below.
    const std::string target = TemporaryTarget(name);
    for (const char* own : {kLoanDataFile, kWorkingFile, kPointerFile, kLockFile}) {
        if (EqualsNoCase(name, own) || EqualsNoCase(name, std::string(own) + ".tmp") ||
            EqualsNoCase(target, own))
            return true;
    }
    return false;
}

// Broader than DetailNumberOf: temporary names count, and so does any number of digits.
// "Det1234567.Dat" is a detail file name here, though DetailNumberOf gives 0 for it.
bool IsDetailFileName(std::string_view name) {
    std::string_view base = name;
    if (const std::string target = TemporaryTarget(name); !target.empty()) {
        return IsDetailFileName(target);
    }
    if (EndsWithNoCase(base, ".tmp")) base.remove_suffix(4);
    if (base.size() < 8 || !EqualsNoCase(base.substr(0, 3), "Det") || !EndsWithNoCase(base, ".Dat"))
        return false;
    const std::string_view digits = base.substr(3, base.size() - 7);
    return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal takes no end for `b` and would read past a
    // shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

bool EndsWithNoCase(std::string_view name, std::string_view suffix) {
    // Without the size test the subtraction would wrap round for a short name and substr would
    // throw.
    return name.size() >= suffix.size() &&
           EqualsNoCase(name.substr(name.size() - suffix.size()), suffix);
}

// Compares device and inode instead of path text, so different spellings of one folder match.
// `file` itself need not exist. False also covers a folder whose status cannot be read.
bool IsInDataFolder(FileSystem& fs, const std::filesystem::path& dir,
                    const std::filesystem::path& file) {
    std::filesystem::path parent = file.parent_path();
    // A bare name such as "report.txt" has an empty parent and means the current directory, which
    // need not be `dir`.
    if (parent.empty()) parent = ".";
    FileStatus folder, data;
    std::error_code ec;
    return fs.PathStatus(parent, folder, ec) && fs.PathStatus(dir, data, ec) &&
           folder.device == data.device && folder.inode == data.inode;
}

}  // namespace ferrow
