// The block reader of the record files, and what it does with a block that cannot be read.
#include "storage/recordblocks.h"

#include <algorithm>
#include <vector>

#include "storage/database_internal.h"
#include "storage/recordfile.h"

namespace ferrow {

using namespace detail;

namespace {

// Reads one block into `block`'s bytes; Done, or how the reading ends.
using BlockRead = std::function<StepResult(RecordBlock& block, std::error_code& ec)>;

// The one loop: records first..last in blocks, each read by `read` and then visited. A read
// that ends the reading leaves in the block the records it did read (often none).
StepResult VisitBlocks(std::int32_t first, std::int32_t last, const BlockRead& read,
                       const RecordBlockVisitor& visit, std::error_code& ec,
                       std::int32_t blockRecords = kBlockRecords) {
    ec.clear();
    if (first < 1) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return StepResult::GiveUp;
    }
    if (last < first) return StepResult::Done;
    const std::int32_t total = last - first + 1;
    std::vector<char> buffer(static_cast<std::size_t>(std::min(total, blockRecords)) * kRecordSize);
    for (std::int32_t at = first; at <= last; at += blockRecords) {
        RecordBlock block(at, std::min(blockRecords, last - at + 1), buffer.data());
        const StepResult r = read(block, ec);
        // The records of a block read only in part are visited before the reading ends.
        if ((r == StepResult::Done || block.Count() > 0) && !visit(block)) return StepResult::Done;
        if (r != StepResult::Done) return r;
    }
    return StepResult::Done;
}

}  // namespace

LoanRecord RecordBlock::Decode(std::int32_t i) const {
    RecordBytes bytes;
    std::copy_n(Record(i), kRecordSize, bytes.data());
    return DecodeRecord(bytes);
}

namespace {

// Reads a block whole, or visits nothing of it.
StepResult ReadWhole(const RecordFile& file, RecordBlock& block, std::error_code& ec) {
    if (file.ReadRecords(block.First(), block.Count(), block.Bytes(), ec)) return StepResult::Done;
    block = RecordBlock(block.First(), 0, block.Bytes());
    return StepResult::GiveUp;
}

}  // namespace

bool ReadRecordBlocks(const RecordFile& file, std::int32_t first, std::int32_t last,
                      const RecordBlockVisitor& visit, std::error_code& ec,
                      std::int32_t blockRecords) {
    const auto once = [&file](RecordBlock& block, std::error_code& e) {
        return ReadWhole(file, block, e);
    };
    return VisitBlocks(first, last, once, visit, ec, blockRecords) == StepResult::Done;
}

namespace detail {

RecordsRead ReadEachRecord(const RecordFile& file, Prompter& prompter, std::int32_t first,
                           std::int32_t last, char* out, std::error_code& ec) {
    RecordBytes scratch{};
    RecordsRead done{0, StepResult::Done};
    for (std::int32_t r = first; r <= last; ++r) {
        char* to = out != nullptr ? out + static_cast<std::size_t>(done.count) * kRecordSize
                                  : scratch.data();
        done.result = Attempt(prompter, ec,
                              [&](std::error_code& e) { return file.ReadRecords(r, 1, to, e); });
        if (done.result != StepResult::Done) return done;
        ++done.count;
    }
    return done;
}

StepResult ReadRecordBlocks(const RecordFile& file, std::int32_t first, std::int32_t last,
                            Prompter& prompter, BadBlock onBad, const RecordBlockVisitor& visit,
                            std::error_code& ec) {
    const auto asking = [&](RecordBlock& block, std::error_code& e) {
        if (onBad == BadBlock::Ask) {
            const StepResult r = Attempt(prompter, e, [&](std::error_code& again) {
                return file.ReadRecords(block.First(), block.Count(), block.Bytes(), again);
            });
            if (r != StepResult::Done) block = RecordBlock(block.First(), 0, block.Bytes());
            return r;
        }
        if (file.ReadRecords(block.First(), block.Count(), block.Bytes(), e))
            return StepResult::Done;
        // Record by record, so the records before a bad one are kept and the user is asked
        // about that one record only.
        const RecordsRead each = ReadEachRecord(
            file, prompter, block.First(), block.First() + block.Count() - 1, block.Bytes(), e);
        block = RecordBlock(block.First(), each.count, block.Bytes());
        return each.result;
    };
    return VisitBlocks(first, last, asking, visit, ec);
}

}  // namespace detail

}  // namespace ferrow
