// The note of the detail numbers a run takes, in the lock file.
#include "storage/detailnote.h"

#include <charconv>
#include <string>
#include <string_view>

#include "storage/datafiles.h"
#include "storage/filesystem.h"

namespace ferrow {

namespace {

constexpr int kLastNumber = 32767;
// Every number taken one at a time is some 600 KB of lines; anything far larger is no note.
constexpr std::uint64_t kMostNoteBytes = 4u << 20;

std::string EntryLine(DetailNumberRange range) {
    return std::to_string(range.first) + ' ' + std::to_string(range.last) + ' ' +
           std::to_string(range.first + range.last) + '\n';
}

// One number of a line: digits without a leading zero, then `end`.
bool TakeNumber(std::string_view& line, char end, int& value) {
    const std::size_t stop = line.find(end);
    if (stop == std::string_view::npos || stop == 0 || line[0] == '0') return false;
    const std::string_view digits = line.substr(0, stop);
    const auto [ptr, err] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (err != std::errc{} || ptr != digits.data() + digits.size()) return false;
    line.remove_prefix(stop + 1);
    return true;
}

// A whole entry line (its line feed included); false for anything else.
bool ParseEntry(std::string_view line, DetailNumberRange& range) {
    int sum = 0;
    if (!TakeNumber(line, ' ', range.first) || !TakeNumber(line, ' ', range.last) ||
        !TakeNumber(line, '\n', sum) || !line.empty())
        return false;
    return range.first >= 1 && range.first <= range.last && range.last <= kLastNumber &&
           sum == range.first + range.last;
}

// The lock file, opened for writing without following a link; -1 with `ec` set when it is not
// there as a regular file.
int OpenNote(FileSystem& fs, const std::filesystem::path& dir, std::error_code& ec) {
    const std::filesystem::path path = dir / kLockFile;
    if (!fs.IsRegularFile(path)) {
        ec = std::make_error_code(fs.Exists(path) ? std::errc::too_many_symbolic_link_levels
                                                  : std::errc::no_such_file_or_directory);
        return -1;
    }
    return fs.Open(path, OpenMode::Existing, ec);
}

bool CloseAfter(FileSystem& fs, int fd, bool ok, std::error_code& ec) {
    std::error_code closeEc;
    if (!fs.Close(fd, closeEc) && ok) {
        ec = closeEc;
        return false;
    }
    return ok;
}

}  // namespace

void DetailNumberSet::AddRange(int first, int last) {
    if (first < 1) first = 1;
    if (last > kLastNumber) last = kLastNumber;
    if (first > last) return;
    const auto top = static_cast<std::size_t>(last);
    if (bits_.size() <= top) bits_.resize(top + 1);
    for (auto n = static_cast<std::size_t>(first); n <= top; ++n) {
        if (!bits_[n]) ++count_;
        bits_[n] = true;
    }
}

bool DetailNumberSet::Contains(int number) const {
    const auto n = static_cast<std::size_t>(number);
    return number >= 1 && n < bits_.size() && bits_[n];
}

void DetailNumberSet::clear() {
    bits_.clear();
    count_ = 0;
}

std::vector<DetailNumberRange> DetailNumberSet::Ranges() const {
    std::vector<DetailNumberRange> ranges;
    const std::size_t end = bits_.size();
    for (std::size_t n = 1; n < end; ++n) {
        if (!bits_[n]) continue;
        std::size_t last = n;
        while (last + 1 < end && bits_[last + 1]) ++last;
        ranges.push_back(DetailNumberRange{static_cast<int>(n), static_cast<int>(last)});
        n = last;
    }
    return ranges;
}

bool AppendDetailNote(FileSystem& fs, const std::filesystem::path& dir, DetailNumberRange range,
                      std::error_code& ec) {
    if (range.first < 1 || range.first > range.last || range.last > kLastNumber) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    DetailNumberSet numbers;
    numbers.AddRange(range.first, range.last);
    return AppendDetailNote(fs, dir, numbers, ec);
}

bool AppendDetailNote(FileSystem& fs, const std::filesystem::path& dir,
                      const DetailNumberSet& numbers, std::error_code& ec) {
    ec.clear();
    if (numbers.empty()) return true;
    const int fd = OpenNote(fs, dir, ec);
    if (fd < 0) return false;
    std::uint64_t size = 0;
    bool ok = fs.Size(fd, size, ec);
    // A line cut short by a power cut is ended first, so these entries stand on lines of their
    // own.
    std::string text;
    for (const DetailNumberRange& range : numbers.Ranges()) text += EntryLine(range);
    if (ok && size > 0) {
        char lastByte = '\n';
        ok = fs.ReadFully(fd, &lastByte, 1, size - 1, ec);
        if (lastByte != '\n') text.insert(text.begin(), '\n');
    }
    if (ok) ok = fs.WriteFully(fd, text.data(), text.size(), size, ec);
    if (ok) ok = fs.Sync(fd, ec);
    ok = CloseAfter(fs, fd, ok, ec);
    // The lock file may be as new as this run: its name must last as long as the file it covers.
    return ok && fs.SyncDirectory(dir, ec);
}

bool ReadDetailNote(FileSystem& fs, const std::filesystem::path& dir, DetailNumberSet& out,
                    std::error_code& ec) {
    ec.clear();
    const std::filesystem::path path = dir / kLockFile;
    if (!fs.Exists(path)) return true;
    if (!fs.IsRegularFile(path)) {
        ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
        return false;
    }
    std::string text;
    if (!fs.ReadWholeFile(path, text, ec, kMostNoteBytes)) return false;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) break;  // cut short: notes nothing
        DetailNumberRange range;
        if (ParseEntry(std::string_view(text).substr(start, end + 1 - start), range))
            out.AddRange(range.first, range.last);
        start = end + 1;
    }
    return true;
}

bool RewriteDetailNote(FileSystem& fs, const std::filesystem::path& dir,
                       const DetailNumberSet& numbers, std::error_code& ec) {
    const int fd = OpenNote(fs, dir, ec);
    if (fd < 0) return false;
    std::uint64_t size = 0;
    bool ok = fs.Size(fd, size, ec);
    if (ok && size == 0 && numbers.empty()) return CloseAfter(fs, fd, ok, ec);
    if (ok) ok = fs.Truncate(fd, 0, ec) && fs.Sync(fd, ec);
    std::string text;
    for (const DetailNumberRange& range : numbers.Ranges()) text += EntryLine(range);
    if (ok && !text.empty()) ok = fs.WriteFully(fd, text.data(), text.size(), 0, ec);
    if (ok && !text.empty()) ok = fs.Sync(fd, ec);
    return CloseAfter(fs, fd, ok, ec);
}

}  // namespace ferrow
