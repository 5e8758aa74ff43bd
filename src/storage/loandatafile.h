// Read-only access to the Loan data file, for the command line: nothing is created or changed,
// and only the records a command needs are read (a report on record N reads that record; a
// listing goes through the file in blocks), so time and memory do not grow with the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "storage/loanrecord.h"
#include "storage/recordblocks.h"
#include "storage/recordfile.h"

namespace ferrow {

class DirectoryNames;
class FileSystem;

// Every whole record of Ferrow.dat in `dir`, without creating or changing any file. nullopt
// with `ec` set when the file cannot be read; an absent file gives no records.
std::optional<std::vector<LoanRecord>> ReadLoanDataFile(FileSystem& fs,
                                                        const std::filesystem::path& dir,
                                                        std::error_code& ec);

// Ferrow.dat opened for reading only, read by record number.
class LoanDataReader {
  public:
    // Opens Ferrow.dat of the directory and takes its record count from its length. An absent
    // file is an empty database. False with `ec` set when the file is there but cannot be
    // opened or measured.
    bool Open(DirectoryNames& names, std::error_code& ec);

    const std::filesystem::path& Path() const { return path_; }
    // Whether the directory holds a Ferrow.dat at all (an absent one reads as no records).
    bool Exists() const { return file_.IsOpen(); }
    std::int32_t RecordCount() const { return count_; }
    // Record n, 1..RecordCount.
    bool Read(std::int32_t n, LoanRecord& record, std::error_code& ec) const;
    // Records first..first + count - 1 as their 104-byte file images.
    bool ReadRecords(std::int32_t first, std::int32_t count, char* out, std::error_code& ec) const;
    // Records 1..RecordCount in blocks, as ReadRecordBlocks (storage/recordblocks.h) reads them.
    bool ReadBlocks(const RecordBlockVisitor& visit, std::error_code& ec,
                    std::int32_t blockRecords = kBlockRecords) const;
    // Every record, appended to `records`, read in blocks so that memory holds the records and
    // one block, never the file's bytes as well.
    bool ReadAll(std::vector<LoanRecord>& records, std::error_code& ec) const;

  private:
    RecordFile file_;
    std::filesystem::path path_;
    std::int32_t count_ = 0;
};

}  // namespace ferrow
