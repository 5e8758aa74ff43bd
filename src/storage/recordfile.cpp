// RecordFile: an open random-access file of 104-byte Loan records on the storage seam.
#include "storage/recordfile.h"

#include <utility>

#include "storage/diskerror.h"
#include "storage/filesystem.h"

namespace ferrow {

namespace {

// Record 1 starts at byte 0 and record 3 at byte 208. The cast comes before the multiplication, so
// the product is 64-bit; n must be at least 1, which CheckRange establishes first.
std::uint64_t OffsetOf(std::int32_t n) { return static_cast<std::uint64_t>(n - 1) * kRecordSize; }

// A count of 0 passes, and the end of the file is not looked at here.
bool CheckRange(std::int32_t first, std::int32_t count, std::error_code& ec) {
    if (first < 1 || count < 0) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    return true;
}

}  // namespace

// The source is left with -1, so its destructor closes nothing and the descriptor keeps a single
// owner.
RecordFile::RecordFile(RecordFile&& other) noexcept
    : fs_(other.fs_), fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    // Without this test a self-assignment would close the very file it is meant to keep.
    if (this != &other) {
        std::error_code ignored;
        // The descriptor held so far must be closed before it is overwritten, or it would leak.
        Close(ignored);
        fs_ = other.fs_;
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

// An error while closing is lost here; a caller that needs it calls Close first.
RecordFile::~RecordFile() {
    std::error_code ignored;
    Close(ignored);
}

// Failure also returns 0, so only `ec` tells it from an empty file.
std::int32_t RecordFile::RecordCount(std::error_code& ec) const {
    if (!IsOpen()) {
        ec = std::make_error_code(std::errc::bad_file_descriptor);
        return 0;
    }
    std::uint64_t size = 0;
    if (!fs_->Size(fd_, size, ec)) return 0;
    std::uint64_t count = size / kRecordSize;
    // The counters are 32-bit; a file beyond that many records is cut to what they can address.
    return count > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<std::int32_t>(count);
}

bool RecordFile::Read(std::int32_t n, LoanRecord& record, std::error_code& ec) const {
    RecordBytes bytes;
    if (!ReadRecords(n, 1, bytes.data(), ec)) return false;
    // Assigned only after a successful read, so a failure leaves the caller's record as it was.
    record = DecodeRecord(bytes);
    return true;
}

bool RecordFile::Write(std::int32_t n, const LoanRecord& record, std::error_code& ec) {
    RecordBytes bytes = EncodeRecord(record);
    return WriteRecords(n, 1, bytes.data(), ec);
}

bool RecordFile::ReadRecords(std::int32_t first, std::int32_t count, char* out,
                             std::error_code& ec) const {
    if (!IsOpen()) {
        ec = std::make_error_code(std::errc::bad_file_descriptor);
        return false;
    }
    if (!CheckRange(first, count, ec)) return false;
    return fs_->ReadFully(fd_, out, static_cast<std::size_t>(count) * kRecordSize, OffsetOf(first),
                          ec);
}

// The current record count is not checked, so avoiding gaps is up to the caller, as WriteRecord
// does with its limit of RecordCount + 1.
bool RecordFile::WriteRecords(std::int32_t first, std::int32_t count, const char* data,
                              std::error_code& ec) {
    if (!IsOpen()) {
        ec = std::make_error_code(std::errc::bad_file_descriptor);
        return false;
    }
    if (!CheckRange(first, count, ec)) return false;
    return fs_->WriteFully(fd_, data, static_cast<std::size_t>(count) * kRecordSize,
                           OffsetOf(first), ec);
}

bool RecordFile::Sync(std::error_code& ec) {
    if (!IsOpen()) {
        ec = std::make_error_code(std::errc::bad_file_descriptor);
        return false;
    }
    return fs_->Sync(fd_, ec);
}

bool RecordFile::SetRecordCount(std::int32_t count, std::error_code& ec) {
    if (!IsOpen()) {
        ec = std::make_error_code(std::errc::bad_file_descriptor);
        return false;
    }
    if (count < 0) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    // A count of 3 gives a length of 312 bytes.
    return fs_->Truncate(fd_, static_cast<std::uint64_t>(count) * kRecordSize, ec);
}

bool RecordFile::Close(std::error_code& ec) {
    ec.clear();
    if (!IsOpen()) return true;
    // The member becomes -1 whether or not the close succeeds, so a second Close returns true and
    // cannot hit a descriptor number that has since been reused.
    return fs_->Close(std::exchange(fd_, -1), ec);
}

}  // namespace ferrow
