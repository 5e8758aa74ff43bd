/*
 * Gives new loans their numbered detail files and appends loan records to the data file.
 * FreeDetailNumbers picks numbers that neither the directory nor a live record uses, Take records
 * them in the note and the pointer file, MakeNext then creates one file a call, and SyncFolder
 * makes the new names durable. Until the files are marked as kept, destroying the NewDetailFiles
 * object deletes those it made, so a failed run leaves none of them in use. AppendToLoanDataFile
 * works apart from that: it builds a full copy with the new records in a temporary file and
 * renames it over the old one.
 */
#include "storage/newdetailfiles.h"

#include <cerrno>
#include <limits>

#include "storage/database_internal.h"
#include "storage/datafiles.h"
#include "storage/detailfile.h"
#include "storage/detailnote.h"
#include "storage/dirnames.h"
#include "storage/filesystem.h"
#include "storage/recordblocks.h"
#include "text/cp1252.h"
#include "text/textconv.h"

namespace ferrow {

using namespace detail;

namespace {

constexpr int kLastNumber = std::numeric_limits<std::int16_t>::max();

// A used-up quota (EDQUOT) has no std::errc name, so it is compared as a raw errno value, which
// means something only in the generic category.
bool IsFull(const std::error_code& ec) {
    return ec == std::errc::no_space_on_device || ec == std::errc::file_too_large ||
           (ec.category() == std::generic_category() && ec.value() == EDQUOT);
}

}  // namespace

// Returns up to `wanted` numbers in the order they should be used, while `freeCount` counts all
// free ones, so a caller can tell a short result from a full one.
std::vector<std::int16_t> FreeDetailNumbers(std::int16_t lastDetailNo,
                                            const std::vector<std::string>& entries,
                                            const NameSet& liveNames, std::size_t wanted,
                                            std::size_t& freeCount) {
    std::vector<bool> used(static_cast<std::size_t>(kLastNumber) + 1, false);
    for (const std::string& entry : entries)
        if (const int n = DetailNumberOf(entry); n > 0) used[static_cast<std::size_t>(n)] = true;
    freeCount = 0;
    for (int n = 1; n <= kLastNumber; ++n) {
        // A live record may name a file that is missing from the directory; giving out its number
        // would tie two loans to one file. The name is built only for numbers not yet marked, and
        // in lower case to match the keys of the set.
        if (!used[static_cast<std::size_t>(n)] && liveNames.Contains(LowerCase(DetailFileName(n))))
            used[static_cast<std::size_t>(n)] = true;
        if (!used[static_cast<std::size_t>(n)]) ++freeCount;
    }
    std::vector<std::int16_t> numbers;
    numbers.reserve(std::min(wanted, freeCount));
    int n = lastDetailNo;
    // One full turn through 1..32767, starting after the last number given. From 32766 the order
    // is 32767, 1, 2 and so on; a negative start begins at 1. The bound on `tries` ends the search
    // when fewer numbers are free than wanted.
    for (int tries = 0; tries < kLastNumber && numbers.size() < wanted; ++tries) {
        n = n >= kLastNumber || n < 0 ? 1 : n + 1;
        if (!used[static_cast<std::size_t>(n)]) numbers.push_back(static_cast<std::int16_t>(n));
    }
    return numbers;
}

// An exact match wins at once. Otherwise the smallest match in another letter case is taken, so
// the result does not depend on the order of the listing: for Det1.Dat, DET1.DAT is chosen before
// det1.dat. Without a match the name is used as given.
std::filesystem::path ResolveAmong(const std::filesystem::path& dir,
                                   const std::vector<std::string>& entries, std::string_view name) {
    const std::string* match = nullptr;
    for (const std::string& entry : entries) {
        if (entry == name) return dir / entry;
        if (EqualsNoCase(entry, name) && (match == nullptr || entry < *match)) match = &entry;
    }
    return dir / (match != nullptr ? *match : std::string(name));
}

// One line for each payment from 1, with a zero amount and 13 blanks; zero or fewer lines give an
// empty file.
std::string FreshDetailContent(std::int32_t lines) {
    std::string content;
    for (std::int32_t i = 1; i <= lines; ++i)
        content += FormatDetailLine(static_cast<int>(i), "0.0", std::string(13, ' '));
    return Utf8ToCp1252(content);
}

std::string NewFileFailureText(const std::string& file, const std::error_code& ec) {
    if (IsFull(ec)) return "The disk is full";
    return file + " could not be written (" + ec.message() + ")";
}

NewDetailFiles::~NewDetailFiles() { RemoveMade(); }

bool NewDetailFiles::Take(std::vector<std::int16_t> numbers,
                          const std::filesystem::path& pointerFile, std::string& error) {
    if (numbers.empty()) return true;
    // Noted in Ferrow.lck first, in one write and one sync (docs/design/saving.md, section 2.3).
    DetailNumberSet taken;
    for (const std::int16_t n : numbers) taken.Add(n);
    std::error_code noteEc;
    AppendDetailNote(*db_.Fs, db_.Dir, taken, noteEc);
    // These stay marked as handed out even when the pointer file below fails; only LastDetailNo is
    // put back.
    for (const DetailNumberRange& range : taken.Ranges())
        db_.HandedOut.AddRange(range.first, range.last);
    const std::int16_t before = db_.LastDetailNo;
    // The last number in search order, not the largest: after 32767, 1, 2 the pointer becomes 2
    // and the next search goes on from there.
    db_.LastDetailNo = numbers.back();
    std::error_code ec;
    const std::string content =
        NumberToText(static_cast<int>(db_.LastDetailNo)) + std::string(kCrLf);
    if (!db_.Fs->ReplaceFile(pointerFile, content, ec)) {
        db_.LastDetailNo = before;
        error = NewFileFailureText(kPointerFile, ec);
        return false;
    }
    numbers_ = std::move(numbers);
    return true;
}

bool NewDetailFiles::MakeNext(std::int32_t lines, std::string& error) {
    // The content depends on the line count alone, so loans of equal length in a row reuse it.
    if (lines != contentLines_) {
        contentFor_ = FreshDetailContent(lines);
        contentLines_ = lines;
    }
    FileSystem& fs = *db_.Fs;
    const std::string name = NameAt(made_);
    const std::filesystem::path path = db_.Dir / name;
    std::error_code ec;
    // CreateNew fails on a name already taken, so an existing detail file is not overwritten. That
    // file is not ours, which is why this failure removes nothing.
    const int fd = fs.Open(path, OpenMode::CreateNew, ec);
    if (fd < 0) {
        error = NewFileFailureText(name, ec);
        return false;
    }
    bool ok = fs.WriteFully(fd, contentFor_.data(), contentFor_.size(), 0, ec) && fs.Sync(fd, ec);
    // Kept apart so that a close error cannot hide an earlier write or sync error; it counts only
    // when those succeeded.
    std::error_code closeEc;
    if (!fs.Close(fd, closeEc) && ok) {
        ec = closeEc;
        ok = false;
    }
    if (!ok) {
        std::error_code ignored;
        // Must be deleted here: `made_` does not count this file yet, so RemoveMade would not
        // reach it.
        fs.Remove(path, ignored);
        error = NewFileFailureText(name, ec);
        return false;
    }
    ++made_;
    return true;
}

// One call covers all the files made before it, which saves a directory sync for each.
bool NewDetailFiles::SyncFolder(std::string& error) {
    std::error_code ec;
    if (db_.Fs->SyncDirectory(db_.Dir, ec)) return true;
    error = NewFileFailureText("The data folder", ec);
    return false;
}

void NewDetailFiles::RemoveMade() {
    if (kept_ || made_ == 0) return;
    for (std::size_t k = 0; k < made_; ++k) {
        std::error_code ignored;
        db_.Fs->Remove(db_.Dir / NameAt(k), ignored);
    }
    // Makes a second call, such as the destructor's, do nothing.
    made_ = 0;
    std::error_code ignored;
    db_.Fs->SyncDirectory(db_.Dir, ignored);
}

// An absent file is success with a count of 0. After a failure `names` may already hold the keys
// of the blocks read before it.
bool ReadLoanDataNames(FileSystem& fs, const std::filesystem::path& path, NameSet& names,
                       std::int32_t& count, std::string& error) {
    count = 0;
    if (!fs.Exists(path)) return true;
    std::error_code ec;
    const int fd = fs.Open(path, OpenMode::ReadOnly, ec);
    bool ok = fd >= 0;
    if (ok) {
        const RecordFile file(fs, fd, path);
        count = file.RecordCount(ec);
        ok = !ec && ReadRecordBlocks(
                        file, 1, count,
                        [&names](const RecordBlock& block) {
                            AddDetailNameKeys(block.Bytes(), block.Count(), names);
                            return true;
                        },
                        ec);
    }
    if (!ok) error = FailureText(Failure{LeafOf(path), "read", ec});
    return ok;
}

bool ReadWorkingDetailNames(const LoanDatabase& db, NameSet& names, std::error_code& ec) {
    return ReadWorkingBlocks(
        db,
        [&names](const RecordBlock& block) {
            AddDetailNameKeys(block.Bytes(), block.Count(), names);
            return true;
        },
        ec);
}

namespace {

// The records of `old` (none when it is not open) into `fresh` at the same places, block by
// block; then `added` after them with SerialNo following, and the sync. `step` says which file
// a failure concerns: "read" the old one, "written" the new one.
bool WriteAppended(const RecordFile& old, RecordFile& fresh, const std::vector<LoanRecord>& added,
                   const std::function<bool()>& stopRequested, const char*& step,
                   std::error_code& ec) {
    std::int32_t count = 0;
    if (old.IsOpen()) {
        count = old.RecordCount(ec);
        if (ec) return false;
    }
    bool stopped = false;
    // A write error inside the callback is held apart from `ec`, which reports the reading, so the
    // failure can be blamed on the right file.
    std::error_code writeEc;
    const auto copy = [&](const RecordBlock& block) {
        // Asked before each block, so a stop waits for one block at most; the expression sets the
        // flag and returns false.
        if (stopRequested()) return !(stopped = true);
        return fresh.WriteRecords(block.First(), block.Count(), block.Bytes(), writeEc);
    };
    const bool copied = count == 0 || ReadRecordBlocks(old, 1, count, copy, ec);
    if (stopped) ec = std::make_error_code(std::errc::interrupted);
    if (writeEc) {
        ec = writeEc;
        step = "written";
    }
    if (!copied || stopped || writeEc) return false;
    step = "written";
    std::vector<char> bytes(added.size() * kRecordSize);
    for (std::size_t k = 0; k < added.size(); ++k) {
        LoanRecord record = added[k];
        // Numbered by place, on a copy, so the caller's records stay unchanged: behind 10 old
        // records the first two added become 11 and 12.
        record.SerialNo = count + 1 + static_cast<std::int32_t>(k);
        const RecordBytes encoded = EncodeRecord(record);
        std::copy(encoded.begin(), encoded.end(), bytes.data() + k * kRecordSize);
    }
    if (stopRequested()) {
        ec = std::make_error_code(std::errc::interrupted);
        return false;
    }
    return fresh.WriteRecords(count + 1, static_cast<std::int32_t>(added.size()), bytes.data(),
                              ec) &&
           fresh.Sync(ec);
}

}  // namespace

DataFileAppend AppendToLoanDataFile(FileSystem& fs, const std::filesystem::path& dir,
                                    const std::filesystem::path& path,
                                    const std::vector<LoanRecord>& added,
                                    const std::function<bool()>& stopRequested) {
    DataFileAppend result;
    std::error_code ec;
    // Stays closed when there is no data file yet; the new file then holds the added records
    // alone.
    RecordFile old;
    if (fs.Exists(path)) {
        const int fd = fs.Open(path, OpenMode::ReadOnly, ec);
        if (fd < 0) {
            result.error = FailureText(Failure{LeafOf(path), "read", ec});
            return result;
        }
        old = RecordFile(fs, fd, path);
    }
    std::filesystem::path temp;
    const int out = fs.CreateTemporary(path, temp, ec);
    if (out < 0) {
        result.error = NewFileFailureText(kLoanDataFile, ec);
        return result;
    }
    RecordFile fresh(fs, out, temp);
    // Starts as "read" because counting the old records can fail first. It is "written" once the
    // copy is done, so close and rename errors name the new file.
    const char* step = "read";
    bool ok = WriteAppended(old, fresh, added, stopRequested, step, ec);
    std::error_code closeEc;
    if (!fresh.Close(closeEc) && ok) {
        ec = closeEc;
        ok = false;
    }
    // Only a copy that was fully written, synced and closed may take the old file's place; until
    // here the old file is untouched.
    if (ok) ok = fs.Rename(temp, path, ec);
    if (!ok) {
        std::error_code ignored;
        fs.Remove(temp, ignored);
        result.interrupted = ec == std::errc::interrupted;
        result.error = result.interrupted ? "interrupted"
                       : std::string_view(step) == "read"
                           ? FailureText(Failure{LeafOf(path), "read", ec})
                           : NewFileFailureText(kLoanDataFile, ec);
        return result;
    }
    // Set before the directory sync: if that fails, `error` is filled although the new file is
    // already in place, so callers must look at both.
    result.replaced = true;
    if (!fs.SyncDirectory(dir, ec)) result.error = NewFileFailureText("The data folder", ec);
    return result;
}

}  // namespace ferrow
