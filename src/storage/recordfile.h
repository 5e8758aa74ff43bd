// A random-access file of 104-byte Loan records (the Loan data file and the Working file), and
// the numbered-file open that retries through the "Disk Error" question.
#pragma once

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "storage/filesystem.h"  // FileSystem, OpenMode: the seam every file operation goes through
#include "storage/loanrecord.h"
#include "text/prompter.h"

namespace ferrow {

// A random-access file of 104-byte Loan records, open for reading and writing.
class RecordFile {
  public:
    RecordFile() = default;
    RecordFile(FileSystem& fs, int fd, std::filesystem::path path)
        : fs_(&fs), fd_(fd), path_(std::move(path)) {}
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile();

    bool IsOpen() const { return fd_ >= 0; }
    const std::filesystem::path& Path() const { return path_; }
    // Whole records in the file (length / 104, a partial tail ignored).
    std::int32_t RecordCount(std::error_code& ec) const;
    // Record n counts from 1; writing at count + 1 appends.
    bool Read(std::int32_t n, LoanRecord& record, std::error_code& ec) const;
    bool Write(std::int32_t n, const LoanRecord& record, std::error_code& ec);
    bool Sync(std::error_code& ec);
    bool Close(std::error_code& ec);
    // Cuts the file to `count` records, or lengthens it with zero bytes.
    bool SetRecordCount(std::int32_t count, std::error_code& ec);
    // The file was renamed to `path` while open.
    void Renamed(std::filesystem::path path) { path_ = std::move(path); }
    // `count` whole records from record `first` on, as raw bytes (count * 104 of them), so
    // copies move large blocks instead of one record per call.
    bool ReadRecords(std::int32_t first, std::int32_t count, char* out, std::error_code& ec) const;
    bool WriteRecords(std::int32_t first, std::int32_t count, const char* data,
                      std::error_code& ec);

  private:
    FileSystem* fs_ = nullptr;
    int fd_ = -1;
    std::filesystem::path path_;
};

// File modes of OpenNumberedFile. Only random access with 104-byte records is used (text
// files go through their own routines), so every other mode or length gives no handle.
inline constexpr int kModeWriteText = 1, kModeReadText = 2, kModeAppendText = 3, kModeRandom = 4,
                     kModeBinary = 5;
// Opens `path` for random access (created empty when missing); a failure goes to
// DiskErrorPrompt, whose retry repeats the open at most kDiskRetryLimit times. A closed
// RecordFile when nothing was opened.
RecordFile OpenNumberedFile(FileSystem& fs, Prompter& prompter, const std::filesystem::path& path,
                            int mode, int recordLength, OpenMode access = OpenMode::ReadWrite);

}  // namespace ferrow
