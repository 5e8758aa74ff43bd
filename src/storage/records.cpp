// Record access on the Working file: read, write, delete, the active loan and the titles.
#include <algorithm>
#include <utility>
#include <vector>

#include "storage/database.h"
#include "storage/database_internal.h"
#include "storage/filesystem.h"
#include "storage/recordfile.h"

namespace ferrow {

using namespace detail;

bool ReadRecord(LoanDatabase& db, Prompter& prompter, std::int32_t n) {
    if (n < 1) return false;
    LoanRecord record;
    std::error_code ec;
    if (Attempt(prompter, ec, [&](std::error_code& e) { return db.Working.Read(n, record, e); }) !=
        StepResult::Done)
        return false;
    db.CurrentLoan = record;
    return true;
}

bool WriteRecord(LoanDatabase& db, Prompter& prompter, std::int32_t n) {
    // Beyond count + 1 the file would get a gap of records nobody wrote.
    if (n < 1 || n > db.RecordCount + 1) return false;
    db.CurrentLoan.SerialNo = n;
    std::error_code ec;
    return Attempt(prompter, ec, [&](std::error_code& e) {
               return db.Working.Write(n, db.CurrentLoan, e) && db.Working.Sync(e);
           }) == StepResult::Done;
}

bool AppendWorkingRecords(LoanDatabase& db, Prompter& prompter,
                          const std::vector<LoanRecord>& records) {
    if (records.empty()) return true;
    const std::int32_t first = db.RecordCount + 1;
    std::vector<char> bytes;
    bytes.reserve(records.size() * kRecordSize);
    for (std::size_t i = 0; i < records.size(); ++i) {
        LoanRecord record = records[i];
        record.SerialNo = first + static_cast<std::int32_t>(i);
        const RecordBytes encoded = EncodeRecord(record);
        bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    std::error_code ec;
    const bool written =
        Attempt(prompter, ec, [&](std::error_code& e) {
            return db.Working.WriteRecords(first, static_cast<std::int32_t>(records.size()),
                                           bytes.data(), e) &&
                   db.Working.Sync(e);
        }) == StepResult::Done;
    if (!written) {
        std::error_code ignored;
        db.Working.SetRecordCount(db.RecordCount, ignored);
    }
    return written;
}

namespace {

// Writes SerialNo, the record's own position, into each record of `block` as it will be
// numbered once it moved to `at` onward (little-endian, the file's order).
void Renumber(const RecordBlock& block, std::int32_t at) {
    for (std::int32_t i = 0; i < block.Count(); ++i) {
        const auto serial = static_cast<std::uint32_t>(at + i);
        char* p = block.Record(i);
        for (int b = 0; b < 4; ++b) p[b] = static_cast<char>((serial >> (8 * b)) & 0xFF);
    }
}

// Every record of the Working file but n into `dest`: records 1..n-1 stay where they are,
// n+1..count move one place forward.
bool CopyAllBut(const RecordFile& working, RecordFile& dest, std::int32_t n, std::int32_t count,
                std::error_code& ec) {
    bool written = true;
    const auto before = [&](const RecordBlock& block) {
        written = dest.WriteRecords(block.First(), block.Count(), block.Bytes(), ec);
        return written;
    };
    const auto after = [&](const RecordBlock& block) {
        Renumber(block, block.First() - 1);
        written = dest.WriteRecords(block.First() - 1, block.Count(), block.Bytes(), ec);
        return written;
    };
    return ReadRecordBlocks(working, 1, n - 1, before, ec) && written &&
           ReadRecordBlocks(working, n + 1, count, after, ec) && written;
}

// One attempt at the delete: every record but n into a new file that replaces the Working file
// by a rename (docs/design/saving.md, section 4.4).
bool ReplaceWithoutRecord(LoanDatabase& db, std::int32_t n, RecordFile& next, std::error_code& ec) {
    FileSystem& fs = *db.Fs;
    const std::filesystem::path workPath = db.Working.Path();
    std::filesystem::path temp;
    const int fd = fs.CreateTemporary(workPath, temp, ec);
    if (fd < 0) return false;
    RecordFile dest(fs, fd, temp);
    if (CopyAllBut(db.Working, dest, n, db.RecordCount, ec) && dest.Sync(ec) &&
        fs.Rename(temp, workPath, ec)) {
        dest.Renamed(workPath);
        next = std::move(dest);
        return true;
    }
    std::error_code ignored;
    dest.Close(ignored);
    fs.Remove(temp, ignored);
    return false;
}

}  // namespace

bool DeleteWorkingRecord(LoanDatabase& db, Prompter& prompter, std::int32_t n) {
    const std::int32_t count = db.RecordCount;
    if (n < 1 || n > count || !db.Working.IsOpen()) return false;
    RecordFile next;
    std::error_code ec;
    if (Attempt(prompter, ec, [&](std::error_code& e) {
            return ReplaceWithoutRecord(db, n, next, e);
        }) != StepResult::Done) {
        prompter.Show(Message::Stop("Loan " + std::to_string(n) + " could not be deleted (" +
                                        ec.message() + "). Nothing has been changed.",
                                    kErrorTitle));
        return false;
    }
    // The rename is done: the new file is the Working file, whether or not the folder's sync
    // confirms it.
    const std::filesystem::path folder = next.Path().parent_path();
    db.Fs->SyncDirectory(folder.empty() ? std::filesystem::path(".") : folder, ec);
    db.Working = std::move(next);
    db.RecordCount = count - 1;
    return true;
}

std::optional<LoanRecord> ActiveLoan(LoanDatabase& db, Prompter& prompter) {
    if (db.RecordCount <= 0 || db.ActiveRecNo < 1 || db.ActiveRecNo > db.RecordCount ||
        !db.Working.IsOpen()) {
        prompter.Show(Message::Information("No Active Records on File!", "Attention"));
        return std::nullopt;
    }
    if (!db.AddMode) return db.CurrentLoan;
    LoanRecord record;
    std::error_code ec;
    if (Attempt(prompter, ec, [&](std::error_code& e) {
            return db.Working.Read(db.ActiveRecNo, record, e);
        }) != StepResult::Done)
        return std::nullopt;
    return record;
}

RecordTitles ReadWorkingTitles(LoanDatabase& db, Prompter& prompter) {
    RecordTitles titles;
    const std::int32_t count = std::max<std::int32_t>(db.RecordCount, 0);
    titles.Reserve(count);
    // A block that fails is read again record by record, so the titles before a bad record are
    // kept and the user is asked about that one record; given up, the titles read so far.
    std::error_code ec;
    ReadRecordBlocks(
        db.Working, 1, count, prompter, BadBlock::ByRecord,
        [&titles](const RecordBlock& block) {
            titles.AppendRecords(block.Bytes(), block.Count());
            return true;
        },
        ec);
    return titles;
}

bool ReadWorkingTitleBlock(const LoanDatabase& db, std::int32_t first, std::int32_t count,
                           RecordTitles& out, std::error_code& ec) {
    if (first < 1 || count < 0) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    std::vector<char> buffer(static_cast<std::size_t>(count) * kRecordSize);
    if (!db.Working.ReadRecords(first, count, buffer.data(), ec)) return false;
    out.AppendRecords(buffer.data(), count);
    return true;
}

std::int32_t LastReadableRecord(LoanDatabase& db, Prompter& prompter, std::int32_t first,
                                std::int32_t last) {
    first = std::max<std::int32_t>(first, 1);
    std::error_code ec;
    const RecordsRead read = ReadEachRecord(db.Working, prompter, first, last, nullptr, ec);
    return read.result == StepResult::Done ? last : first - 1 + read.count;
}

std::int32_t ListableRecordCount(LoanDatabase& db, Prompter& prompter) {
    const std::int32_t count = std::max<std::int32_t>(db.RecordCount, 0);
    std::error_code ec;
    const std::int32_t whole = db.Working.IsOpen() ? db.Working.RecordCount(ec) : 0;
    const std::int32_t onFile = ec ? 0 : std::min(whole, count);
    if (onFile == count) return count;
    return LastReadableRecord(db, prompter, onFile + 1, count);
}

bool ReadWorkingBlocks(const LoanDatabase& db, const RecordBlockVisitor& visit,
                       std::error_code& ec) {
    return ReadRecordBlocks(db.Working, 1, std::max<std::int32_t>(db.RecordCount, 0), visit, ec);
}

bool ForEachWorkingRecord(const LoanDatabase& db,
                          const std::function<bool(const LoanRecord&)>& visit,
                          std::error_code& ec) {
    return ReadWorkingBlocks(
        db,
        [&visit](const RecordBlock& block) {
            for (std::int32_t i = 0; i < block.Count(); ++i)
                if (!visit(block.Decode(i))) return false;
            return true;
        },
        ec);
}

}  // namespace ferrow
