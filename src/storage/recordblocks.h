// Reading the 104-byte records of the Loan data file and the Working file a block at a time: the
// one loop every reader of those files goes through, so the block size and what happens to a
// block that cannot be read are decided here only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <system_error>

#include "storage/loanrecord.h"

namespace ferrow {

class RecordFile;

// Records per read: about 850 KB, whatever the size of the file.
inline constexpr std::int32_t kBlockRecords = 8192;
// Records per read for a visitor that does much with each record (an export): about 106 KB, so
// that the block is still in the processor's cache when it is visited.
inline constexpr std::int32_t kCachedBlockRecords = 1024;

// Records First() .. First() + Count() - 1 as their file images, in file order. The bytes are
// the reader's buffer, valid during the visit; a visitor may change them (a copy renumbers the
// records it moves before writing them).
class RecordBlock {
  public:
    RecordBlock(std::int32_t first, std::int32_t count, char* bytes)
        : first_(first), count_(count), bytes_(bytes) {}

    std::int32_t First() const { return first_; }
    std::int32_t Count() const { return count_; }
    char* Bytes() const { return bytes_; }
    std::size_t Size() const { return static_cast<std::size_t>(count_) * kRecordSize; }
    // The image of record First() + i (i from 0).
    char* Record(std::int32_t i) const {
        return bytes_ + static_cast<std::size_t>(i) * kRecordSize;
    }
    LoanRecord Decode(std::int32_t i) const;

  private:
    std::int32_t first_;
    std::int32_t count_;
    char* bytes_;
};

// Returns false to stop the reading early.
using RecordBlockVisitor = std::function<bool(const RecordBlock&)>;

// Calls `visit` with records first..last of `file` in blocks of at most `blockRecords`, in
// order, until it returns false. No record is read twice and memory holds one block. False with
// `ec` set when a block cannot be read: the blocks before it have been visited. A range with no
// record (last < first) visits nothing.
bool ReadRecordBlocks(const RecordFile& file, std::int32_t first, std::int32_t last,
                      const RecordBlockVisitor& visit, std::error_code& ec,
                      std::int32_t blockRecords = kBlockRecords);

}  // namespace ferrow
