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

bool DeleteWorkingRecord(LoanDatabase& db, Prompter& prompter, std::int32_t n) {
    const std::int32_t count = db.RecordCount;
    if (n < 1 || n > count || !db.Working.IsOpen()) return false;
    FileSystem& fs = *db.Fs;
    const std::filesystem::path workPath = db.Working.Path();
    RecordFile next;
    std::error_code ec;
    // One attempt: every record but n into a new file beside the Working file, synced, then
    // renamed over it. Until the rename the Working file is untouched.
    auto attempt = [&](std::error_code& e) {
        std::filesystem::path temp;
        const int fd = fs.CreateTemporary(workPath, temp, e);
        if (fd < 0) return false;
        RecordFile dest(fs, fd, temp);
        auto fail = [&] {
            std::error_code ignored;
            dest.Close(ignored);
            fs.Remove(temp, ignored);
            return false;
        };
        std::vector<char> buffer(static_cast<std::size_t>(std::min(count, kCopyChunk)) *
                                 kRecordSize);
        // Records 1..n-1 stay where they are; n+1..count move one place forward.
        for (const auto& [from, to] : {std::pair{1, n - 1}, std::pair{n + 1, count}}) {
            for (std::int32_t first = from; first <= to; first += kCopyChunk) {
                const std::int32_t k = std::min(kCopyChunk, to - first + 1);
                if (!db.Working.ReadRecords(first, k, buffer.data(), e)) return fail();
                const std::int32_t at = from > n ? first - 1 : first;
                if (from > n) {
                    for (std::int32_t i = 0; i < k; ++i) {
                        // SerialNo, the record's own position, little-endian.
                        const std::uint32_t serial = static_cast<std::uint32_t>(at + i);
                        char* p = buffer.data() + static_cast<std::size_t>(i) * kRecordSize;
                        for (int b = 0; b < 4; ++b)
                            p[b] = static_cast<char>((serial >> (8 * b)) & 0xFF);
                    }
                }
                if (!dest.WriteRecords(at, k, buffer.data(), e)) return fail();
            }
        }
        if (!dest.Sync(e) || !fs.Rename(temp, workPath, e)) return fail();
        dest.Renamed(workPath);
        next = std::move(dest);
        return true;
    };
    if (Attempt(prompter, ec, attempt) != StepResult::Done) {
        prompter.Show(Message::Stop("Loan " + std::to_string(n) + " could not be deleted (" +
                                        ec.message() + "). Nothing has been changed.",
                                    kErrorTitle));
        return false;
    }
    // The rename is done: the new file is the Working file, whether or not the folder's sync
    // confirms it.
    const std::filesystem::path folder = workPath.parent_path();
    fs.SyncDirectory(folder.empty() ? std::filesystem::path(".") : folder, ec);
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
    std::vector<char> buffer(static_cast<std::size_t>(std::min(count, kCopyChunk)) * kRecordSize);
    for (std::int32_t first = 1; first <= count; first += kCopyChunk) {
        const std::int32_t n = std::min(kCopyChunk, count - first + 1);
        std::error_code ec;
        if (db.Working.ReadRecords(first, n, buffer.data(), ec)) {
            titles.AppendRecords(buffer.data(), n);
            continue;
        }
        // Record by record, so the titles before a bad record are kept and the user is asked
        // about that one record.
        for (std::int32_t r = first; r < first + n; ++r) {
            if (Attempt(prompter, ec, [&](std::error_code& e) {
                    return db.Working.ReadRecords(r, 1, buffer.data(), e);
                }) != StepResult::Done)
                return titles;
            titles.AppendRecords(buffer.data(), 1);
        }
    }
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
    RecordBytes buffer{};
    for (std::int32_t r = std::max<std::int32_t>(first, 1); r <= last; ++r) {
        std::error_code ec;
        if (Attempt(prompter, ec, [&](std::error_code& e) {
                return db.Working.ReadRecords(r, 1, buffer.data(), e);
            }) != StepResult::Done)
            return r - 1;
    }
    return last;
}

std::int32_t ListableRecordCount(LoanDatabase& db, Prompter& prompter) {
    const std::int32_t count = std::max<std::int32_t>(db.RecordCount, 0);
    std::error_code ec;
    const std::int32_t whole = db.Working.IsOpen() ? db.Working.RecordCount(ec) : 0;
    const std::int32_t onFile = ec ? 0 : std::min(whole, count);
    if (onFile == count) return count;
    return LastReadableRecord(db, prompter, onFile + 1, count);
}

bool ForEachWorkingRecord(const LoanDatabase& db,
                          const std::function<bool(const LoanRecord&)>& visit,
                          std::error_code& ec) {
    ec.clear();
    const std::int32_t count = std::max<std::int32_t>(db.RecordCount, 0);
    std::vector<char> buffer(static_cast<std::size_t>(std::min(count, kCopyChunk)) * kRecordSize);
    for (std::int32_t first = 1; first <= count; first += kCopyChunk) {
        const std::int32_t n = std::min(kCopyChunk, count - first + 1);
        if (!db.Working.ReadRecords(first, n, buffer.data(), ec)) return false;
        for (std::int32_t i = 0; i < n; ++i) {
            RecordBytes bytes;
            std::copy_n(buffer.data() + static_cast<std::size_t>(i) * kRecordSize, kRecordSize,
                        bytes.data());
            if (!visit(DecodeRecord(bytes))) return true;
        }
    }
    return true;
}

}  // namespace ferrow
