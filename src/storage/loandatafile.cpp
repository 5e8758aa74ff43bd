// LoanDataReader: read-only access to the Loan data file by record number.
#include "storage/loandatafile.h"

#include <algorithm>

#include "storage/datafiles.h"
#include "storage/dirnames.h"
#include "storage/filesystem.h"

namespace ferrow {

bool LoanDataReader::Open(DirectoryNames& names, std::error_code& ec) {
    ec.clear();
    std::error_code ignored;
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
    if (first < 1 || count < 0 || count > count_ - first + 1) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    return file_.ReadRecords(first, count, out, ec);
}

bool LoanDataReader::ReadAll(std::vector<LoanRecord>& records, std::error_code& ec) const {
    constexpr std::int32_t kBlockRecords = 8192;  // about 850 KB
    records.reserve(records.size() + static_cast<std::size_t>(count_));
    std::vector<char> block(static_cast<std::size_t>(std::min(count_, kBlockRecords)) *
                            kRecordSize);
    for (std::int32_t first = 1; first <= count_; first += kBlockRecords) {
        const std::int32_t n = std::min(kBlockRecords, count_ - first + 1);
        if (!ReadRecords(first, n, block.data(), ec)) return false;
        for (std::int32_t i = 0; i < n; ++i) {
            RecordBytes bytes;
            std::copy_n(block.data() + static_cast<std::size_t>(i) * kRecordSize, kRecordSize,
                        bytes.data());
            records.push_back(DecodeRecord(bytes));
        }
    }
    return true;
}

std::optional<std::vector<LoanRecord>> ReadLoanDataFile(FileSystem& fs,
                                                        const std::filesystem::path& dir,
                                                        std::error_code& ec) {
    DirectoryNames names(fs, dir);
    LoanDataReader reader;
    std::vector<LoanRecord> records;
    if (!reader.Open(names, ec) || !reader.ReadAll(records, ec)) return std::nullopt;
    return records;
}

}  // namespace ferrow
