// LoanDataReader: read-only access to the Loan data file by record number.
#include "storage/loandatafile.h"

#include "storage/datafiles.h"
#include "storage/dirnames.h"
#include "storage/filesystem.h"

namespace ferrow {

// Serves records by number from a file opened once, with the count taken in Open as the bound for
// later reads. Open must come first; until then, and for an absent file, the count is 0 and Read
// refuses each number. ReadAll goes through ReadBlocks, and ReadLoanDataFile wraps opening and
// reading in one call.
bool LoanDataReader::Open(DirectoryNames& names, std::error_code& ec) {
    ec.clear();
    std::error_code ignored;
    // Dropping the old file and count first means a failed reopen leaves no records of the
    // previous directory within reach.
    file_.Close(ignored);
    count_ = 0;
    path_ = names.Resolve(kLoanDataFile);
    FileSystem& fs = names.Fs();
    const int fd = fs.Open(path_, OpenMode::ReadOnly, ec);
    if (fd < 0) {
        // Only a file that is not there is an empty database; a folder the user may not search
        // gives permission_denied, which is no "no file".
        if (ec != std::errc::no_such_file_or_directory) return false;
        ec.clear();
        return true;
    }
    file_ = RecordFile(fs, fd, path_);
    count_ = file_.RecordCount(ec);
    return !ec;
}

bool LoanDataReader::Read(std::int32_t n, LoanRecord& record, std::error_code& ec) const {
    if (n < 1 || n > count_) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    return file_.Read(n, record, ec);
}

bool LoanDataReader::ReadRecords(std::int32_t first, std::int32_t count, char* out,
                                 std::error_code& ec) const {
    // With 10 records and first = 8, at most 10 - 8 + 1 = 3 may be asked for. Subtracting avoids
    // the overflow that first + count could run into with huge arguments.
    if (first < 1 || count < 0 || count > count_ - first + 1) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    return file_.ReadRecords(first, count, out, ec);
}

bool LoanDataReader::ReadBlocks(const RecordBlockVisitor& visit, std::error_code& ec,
                                std::int32_t blockRecords) const {
    return ReadRecordBlocks(file_, 1, count_, visit, ec, blockRecords);
}

bool LoanDataReader::ReadAll(std::vector<LoanRecord>& records, std::error_code& ec) const {
    // Adds the present size because records already in the vector are kept.
    records.reserve(records.size() + static_cast<std::size_t>(count_));
    return ReadBlocks(
        [&records](const RecordBlock& block) {
            for (std::int32_t i = 0; i < block.Count(); ++i) records.push_back(block.Decode(i));
            return true;
        },
        ec);
}

std::optional<std::vector<LoanRecord>> ReadLoanDataFile(FileSystem& fs,
                                                        const std::filesystem::path& dir,
                                                        std::error_code& ec) {
    DirectoryNames names(fs, dir);
    LoanDataReader reader;
    std::vector<LoanRecord> records;
    // Records decoded before a failure are discarded here, so a caller never gets a partial list.
    if (!reader.Open(names, ec) || !reader.ReadAll(records, ec)) return std::nullopt;
    return records;
}

}  // namespace ferrow
