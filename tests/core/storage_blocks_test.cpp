// The block reader of the record files: block boundaries, stopping early, and what a block that
// cannot be read leads to with and without a user to ask.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "faulty_filesystem.h"
#include "scripted_prompter.h"
#include "storage/database_internal.h"
#include "storage/recordblocks.h"
#include "storage/recordfile.h"
#include "storage_fixture.h"

namespace ferrow {
namespace {

using testing::FaultyFileSystem;
using testing::FsOp;
using testing::ScriptedPrompter;
using testing::TempDir;

using Span = std::pair<std::int32_t, std::int32_t>;  // a block's first record and its count

// Shared ground of the block tests: Make writes and opens a file, Collect supplies the visitor,
// and spans keeps what was visited. Make has to run before any read. spans grows from one read to
// the next, so a test that reads twice clears it in between. file is declared after fs and dir, so
// it is destroyed before the file system it was opened through and before the directory.
class RecordBlocks : public ::testing::Test {
  protected:
    // A file of `records` records, SerialNo counting from 1, opened for reading.
    void Make(int records) {
        const auto path = dir.Path() / "Ferrow.dat";
        testing::WriteBytes(path, testing::DataFileBytes(testing::NumberedLoans(records)));
        std::error_code ec;
        const int fd = fs.Open(path, OpenMode::ReadOnly, ec);
        ASSERT_GE(fd, 0) << ec.message();
        file = RecordFile(fs, fd, path);
        fs.ClearLog();
    }
    // Every block visited, each record checked to be the one its position names.
    RecordBlockVisitor Collect() {
        // The visitor holds this, so it must not outlive the fixture. It always answers true and
        // so never ends a reading itself; what cuts spans short is the reader.
        return [this](const RecordBlock& block) {
            spans.emplace_back(block.First(), block.Count());
            for (std::int32_t i = 0; i < block.Count(); ++i) {
                // Decode counts from 0 within the block: in a block starting at 8193, index 0 must
                // give serial number 8193 and the title "Loan 8193".
                const LoanRecord loan = block.Decode(i);
                EXPECT_EQ(loan.SerialNo, block.First() + i);
                EXPECT_EQ(loan.Title.Trimmed(), "Loan " + std::to_string(block.First() + i));
            }
            return true;
        };
    }
    TempDir dir;
    FaultyFileSystem fs;
    RecordFile file;
    std::vector<Span> spans;
};

struct RangeCase {
    // Becomes the suffix of the test's name, so only letters, digits and underscores will do.
    const char* name;
    int records;  // in the file
    // Both ends are included; a last one below first, as in 1..0 or 4..3, is the empty range.
    std::int32_t first, last;
    std::vector<Span> blocks;  // as the reader must visit them
};

// Takes WithParamInterface rather than TestWithParam, because RecordBlocks already derives from
// ::testing::Test and a second Test base would clash.
class BlockRanges : public RecordBlocks, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(BlockRanges, VisitEachRecordOnceInBlocksOf8192) {
    const RangeCase& c = GetParam();
    Make(c.records);
    std::error_code ec;
    EXPECT_TRUE(ReadRecordBlocks(file, c.first, c.last, Collect(), ec)) << ec.message();
    EXPECT_EQ(spans, c.blocks);
    // The spans alone would not show a block that was fetched in several pieces, so the reads are
    // counted too. An empty range must cause none.
    EXPECT_EQ(fs.Calls(FsOp::Read), static_cast<int>(c.blocks.size())) << "one read per block";
}

INSTANTIATE_TEST_SUITE_P(
    Storage, BlockRanges,
    ::testing::Values(RangeCase{"empty_file", 0, 1, 0, {}}, RangeCase{"empty_range", 5, 4, 3, {}},
                      RangeCase{"one_record", 1, 1, 1, {{1, 1}}},
                      RangeCase{"one_block_less_one", 8191, 1, 8191, {{1, 8191}}},
                      RangeCase{"exactly_one_block", 8192, 1, 8192, {{1, 8192}}},
                      RangeCase{"one_past_a_block", 8193, 1, 8193, {{1, 8192}, {8193, 1}}},
                      RangeCase{
                          "three_blocks", 16389, 1, 16389, {{1, 8192}, {8193, 8192}, {16385, 5}}},
                      RangeCase{"a_middle_range", 8300, 3, 8200, {{3, 8192}, {8195, 6}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The export's reader: the same loop in blocks of 1024, a block that fails ending it alike.
TEST_F(RecordBlocks, CachedBlocksAreOf1024RecordsAndAFailureEndsThemAlike) {
    Make(2050);
    std::error_code ec;
    EXPECT_TRUE(ReadRecordBlocks(file, 2, 2050, Collect(), ec, kCachedBlockRecords))
        << ec.message();
    // 2..2050 is 2049 records, two full blocks and one record over.
    EXPECT_EQ(spans, (std::vector<Span>{{2, 1024}, {1026, 1024}, {2050, 1}}));
    EXPECT_EQ(fs.Calls(FsOp::Read), 3) << "one read per block";

    spans.clear();
    const int before = fs.Calls(FsOp::Read);
    // The count starts when the failure is armed: the three reads above do not matter, and the
    // second read of the next call fails.
    fs.FailNth(FsOp::Read, 2, std::errc::io_error);
    EXPECT_FALSE(ReadRecordBlocks(file, 1, 2050, Collect(), ec, kCachedBlockRecords));
    EXPECT_EQ(ec, std::make_error_code(std::errc::io_error));
    EXPECT_EQ(spans, (std::vector<Span>{{1, 1024}}));
    EXPECT_EQ(fs.Calls(FsOp::Read) - before, 2) << "the third block is not read";
}

TEST_F(RecordBlocks, AVisitorThatSaysStopEndsTheReadingWithoutAnError) {
    Make(8193);
    std::error_code ec;
    int visits = 0;
    // The first visit makes visits 1, and 1 < 1 is false, so the visitor stops at once although
    // record 8193 is still unread. The result is true all the same: it tells that no error
    // occurred, not that the whole range was visited.
    EXPECT_TRUE(ReadRecordBlocks(
        file, 1, 8193, [&visits](const RecordBlock&) { return ++visits < 1; }, ec));
    EXPECT_EQ(visits, 1);
    EXPECT_FALSE(ec);
    EXPECT_EQ(fs.Calls(FsOp::Read), 1) << "nothing is read after the stop";
}

// The first block has been handed over before the second fails, so a caller that gets false may
// already have acted on part of the range.
TEST_F(RecordBlocks, AFailingBlockEndsTheReadingWithItsErrorAfterTheBlocksBefore) {
    Make(16389);
    fs.FailNth(FsOp::Read, 2, std::errc::io_error);
    std::error_code ec;
    EXPECT_FALSE(ReadRecordBlocks(file, 1, 16389, Collect(), ec));
    EXPECT_EQ(ec, std::make_error_code(std::errc::io_error));
    EXPECT_EQ(spans, (std::vector<Span>{{1, 8192}}));
    EXPECT_EQ(fs.Calls(FsOp::Read), 2) << "the third block is not read";
}

TEST_F(RecordBlocks, ARangeBeyondTheFileIsAnError) {
    Make(3);
    std::error_code ec;
    // The range is not cut down to the file: 1..5 is one block, and with only 3 records there the
    // whole block fails, the existing records included.
    EXPECT_FALSE(ReadRecordBlocks(file, 1, 5, Collect(), ec));
    EXPECT_TRUE(ec);
    EXPECT_TRUE(spans.empty()) << "a block read in part is not visited";
}

TEST_F(RecordBlocks, AskingRetriesTheWholeBlockAsTheAnswerSays) {
    Make(8193);
    // Fails a single read, so the retry of 1..8192 succeeds and the reading goes on to 8193.
    fs.FailNth(FsOp::Read, 1, std::errc::io_error);
    ScriptedPrompter prompter;
    prompter.QueueAnswer(Answer::Retry);
    std::error_code ec;
    EXPECT_EQ(
        detail::ReadRecordBlocks(file, 1, 8193, prompter, detail::BadBlock::Ask, Collect(), ec),
        detail::StepResult::Done);
    EXPECT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(spans, (std::vector<Span>{{1, 8192}, {8193, 1}}));
    EXPECT_EQ(fs.Calls(FsOp::Read), 3) << "the failed block once more, then the next";

    // Given up: nothing of the block is visited.
    spans.clear();
    fs.FailNth(FsOp::Read, 1, std::errc::io_error);
    ScriptedPrompter givingUp;  // Cancel gives up
    EXPECT_EQ(
        detail::ReadRecordBlocks(file, 1, 8193, givingUp, detail::BadBlock::Ask, Collect(), ec),
        detail::StepResult::GiveUp);
    // Giving up on the first block ends the whole call, so record 8193 is not visited either.
    EXPECT_TRUE(spans.empty());
}

TEST_F(RecordBlocks, ByRecordReadsAFailedBlockAgainOneRecordAtATime) {
    Make(8193);
    // The second block holds record 8193 alone, and the failure is spent on the block read, so
    // reading that record singly succeeds.
    fs.FailNth(FsOp::Read, 2, std::errc::io_error);  // the second block, once
    ScriptedPrompter prompter;
    std::error_code ec;
    EXPECT_EQ(detail::ReadRecordBlocks(file, 1, 8193, prompter, detail::BadBlock::ByRecord,
                                       Collect(), ec),
              detail::StepResult::Done);
    EXPECT_TRUE(prompter.questions.empty()) << "the record read again needs no question";
    EXPECT_EQ(spans, (std::vector<Span>{{1, 8192}, {8193, 1}}));
}

TEST_F(RecordBlocks, ByRecordKeepsTheRecordsBeforeTheOneGivenUp) {
    Make(10);
    ScriptedPrompter prompter;  // Cancel gives up
    std::error_code ec;
    // Records 11 and 12 lie beyond the end: the block fails, 1..10 are read one by one.
    EXPECT_EQ(
        detail::ReadRecordBlocks(file, 1, 12, prompter, detail::BadBlock::ByRecord, Collect(), ec),
        detail::StepResult::GiveUp);
    // The records read singly reach the visitor together, as one block of ten, and they do so even
    // though the result is GiveUp.
    EXPECT_EQ(spans, (std::vector<Span>{{1, 10}}));
    EXPECT_EQ(prompter.questions.size(), 1u) << "asked about record 11 only";
}

struct EachCase {
    const char* name;
    std::int32_t first, last;
    // A count, not a record number: for 2..7 in a file of four, records 2, 3 and 4 are read and 5
    // is given up, which makes 3.
    std::int32_t read;  // records read before the one given up
    bool done;
};

class EachRecord : public RecordBlocks, public ::testing::WithParamInterface<EachCase> {};

TEST_P(EachRecord, StopsAtTheFirstRecordGivenUp) {
    const EachCase& c = GetParam();
    // The ranges of the cases below are chosen for a file of exactly four records.
    Make(4);
    ScriptedPrompter prompter;  // Cancel gives up
    std::error_code ec;
    // The count is meaningful whatever the result, since it tells how many records from c.first on
    // were read before the end.
    const detail::RecordsRead got =
        detail::ReadEachRecord(file, prompter, c.first, c.last, nullptr, ec);
    EXPECT_EQ(got.count, c.read);
    EXPECT_EQ(got.result == detail::StepResult::Done, c.done);
}

// An empty range such as 3..2 counts as done with 0 records, while 5..6 also reads 0 but is given
// up; only the result tells the two apart.
INSTANTIATE_TEST_SUITE_P(Storage, EachRecord,
                         ::testing::Values(EachCase{"all_there", 1, 4, 4, true},
                                           EachCase{"none_asked", 3, 2, 0, true},
                                           EachCase{"past_the_end", 2, 7, 3, false},
                                           EachCase{"starting_past_the_end", 5, 6, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ferrow
