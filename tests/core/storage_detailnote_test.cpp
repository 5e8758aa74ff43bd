// The note of the detail numbers a run takes (kept in Ferrow.lck), and the rule it serves: the
// program deletes only the detail files it knows it made.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "faulty_filesystem.h"
#include "scripted_prompter.h"
#include "storage/database.h"
#include "storage/datafiles.h"
#include "storage/detailfile.h"
#include "storage/detailnote.h"
#include "storage/filesystem.h"
#include "storage_fixture.h"

namespace ferrow {
namespace {

using testing::DataFileBytes;
using testing::FaultyFileSystem;
using testing::FileNames;
using testing::FsOp;
using testing::MakeLoan;
using testing::ReadBytes;
using testing::Session;
using testing::TempDir;
using testing::WriteBytes;
using Names = std::vector<std::string>;

const char* const kTable = " 1,0.0,\r\n";

std::vector<int> Numbers(const DetailNumberSet& set) {
    std::vector<int> numbers;
    for (const DetailNumberRange& r : set.Ranges())
        for (int n = r.first; n <= r.last; ++n) numbers.push_back(n);
    return numbers;
}

std::vector<int> NotedIn(const std::filesystem::path& dir) {
    DetailNumberSet set;
    std::error_code ec;
    EXPECT_TRUE(ReadDetailNote(RealFileSystem(), dir, set, ec)) << ec.message();
    return Numbers(set);
}

// --- What a note holds -----------------------------------------------------------------------

struct NoteCase {
    const char* name;
    std::string text;
    std::vector<int> numbers;
};

class DetailNoteReading : public ::testing::TestWithParam<NoteCase> {};

TEST_P(DetailNoteReading, OnlyWholeLinesNoteNumbers) {
    TempDir dir;
    WriteBytes(dir / kLockFile, GetParam().text);
    EXPECT_EQ(NotedIn(dir.Path()), GetParam().numbers);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DetailNoteReading,
    ::testing::Values(
        NoteCase{"empty", "", {}}, NoteCase{"one", "5 5 10\n", {5}},
        NoteCase{"range", "5 8 13\n", {5, 6, 7, 8}},
        NoteCase{"two_lines", "3 3 6\n9 10 19\n", {3, 9, 10}},
        NoteCase{"highest", "32767 32767 65534\n", {32767}},
        // A line a power cut cut short notes nothing, whatever the cut left.
        NoteCase{"no_line_feed", "5 5 10", {}}, NoteCase{"cut_in_the_sum", "12 15 2\n", {}},
        NoteCase{"cut_after_first", "12\n", {}}, NoteCase{"cut_in_the_last", "1 1\n", {}},
        NoteCase{"cut_then_whole", "1 1\n7 7 14\n", {7}},
        NoteCase{"zeros", std::string("\0\0\0\n4 4 8\n", 10), {4}},
        NoteCase{"leading_zero", "05 5 10\n", {}}, NoteCase{"backwards", "9 5 14\n", {}},
        NoteCase{"zero", "0 0 0\n", {}}, NoteCase{"past_the_last", "32768 32768 65536\n", {}},
        NoteCase{"words", "Det5.Dat\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DetailNote, AnEntryAfterACutLineStandsOnItsOwn) {
    TempDir dir;
    // "12 1" was the start of "12 15 27": appended to, it must not become "12 13 3 ...".
    WriteBytes(dir / kLockFile, "12 1");
    std::error_code ec;
    ASSERT_TRUE(AppendDetailNote(RealFileSystem(), dir.Path(), DetailNumberRange{3, 3}, ec));
    EXPECT_EQ(ReadBytes(dir / kLockFile), "12 1\n3 3 6\n");
    EXPECT_EQ(NotedIn(dir.Path()), (std::vector<int>{3}));
}

TEST(DetailNote, IsNeverCreatedNorWrittenThroughALink) {
    TempDir dir;
    std::error_code ec;
    EXPECT_FALSE(AppendDetailNote(RealFileSystem(), dir.Path(), DetailNumberRange{3, 3}, ec));
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
    EXPECT_EQ(FileNames(dir.Path()), Names{});
    WriteBytes(dir / "elsewhere", "");
    std::filesystem::create_symlink(dir / "elsewhere", dir / kLockFile);
    EXPECT_FALSE(AppendDetailNote(RealFileSystem(), dir.Path(), DetailNumberRange{3, 3}, ec));
    EXPECT_EQ(ReadBytes(dir / "elsewhere"), "");
}

// A range is one line, one write and one sync of the note, however many numbers it holds.
TEST(DetailNote, ARangeIsNotedInOneStepBeforeItsFilesExist) {
    FaultyFileSystem files;  // outlives the database that uses it
    Session s;
    WriteBytes(s.dir / kLockFile, "");
    s.db.Fs = &files;
    ASSERT_TRUE(s.Start());
    files.ClearLog();
    ASSERT_TRUE(NoteDetailNumbers(s.db, 20, 2019));
    EXPECT_EQ(ReadBytes(s.dir / kLockFile), "20 2019 2039\n");
    EXPECT_EQ(std::count(files.Log().begin(), files.Log().end(), "write Ferrow.lck"), 1);
    EXPECT_EQ(std::count(files.Log().begin(), files.Log().end(), "sync Ferrow.lck"), 1);
    EXPECT_TRUE(s.db.HandedOut.Contains(20) && s.db.HandedOut.Contains(2019));
    EXPECT_FALSE(s.db.HandedOut.Contains(2020));
}

// The number is on the disk before the file of that number is created: a kill between the two
// leaves a note of a file that is not there, never a file the note does not cover.
TEST(DetailNote, TheDetailEditorNotesItsNumberBeforeItsFile) {
    FaultyFileSystem files;
    Session s;
    WriteBytes(s.dir / kLockFile, "");
    WriteBytes(s.dir / kLoanDataFile, DataFileBytes({MakeLoan("Loan", "Det1.Dat")}));
    WriteBytes(s.dir / "Det1.Dat", kTable);
    WriteBytes(s.dir / kPointerFile, " 1\r\n");
    s.db.Fs = &files;
    ASSERT_TRUE(s.Start());
    files.ClearLog();
    ASSERT_TRUE(WriteCurrentDetailFile(s.db, s.prompter, {DetailLine{"1", "5", ""}}));
    const auto& log = files.Log();
    const auto synced = std::find(log.begin(), log.end(), "sync Ferrow.lck");
    const auto made = std::find_if(log.begin(), log.end(), [](const std::string& line) {
        return line.find("Det2.Dat") != std::string::npos;
    });
    ASSERT_NE(synced, log.end());
    ASSERT_NE(made, log.end());
    EXPECT_LT(synced - log.begin(), made - log.begin());
    EXPECT_EQ(NotedIn(s.dir.Path()), (std::vector<int>{2}));
}

// --- What a start and a save delete ---------------------------------------------------------

// The folder after a run that was killed: Ferrow.dat names Det1.Dat, Qfen.Ptr counts 7.
struct KilledRun {
    Session s;
    explicit KilledRun(const std::string& note) {
        WriteBytes(s.dir / kLoanDataFile, DataFileBytes({MakeLoan("Saved", "Det1.Dat")}));
        WriteBytes(s.dir / kPointerFile, " 7\r\n");
        WriteBytes(s.dir / kLockFile, note);
        for (const char* name : {"Det1.Dat", "Det5.Dat", "Det6.Dat"})
            WriteBytes(s.dir / name, kTable);
    }
};

// The case: a file of a low number that no record and no run named is a user's own.
TEST(DetailNote, AUsersDetailFileOutlivesAStartAndAnExit) {
    KilledRun run("");
    ASSERT_TRUE(run.s.Start());
    ASSERT_TRUE(SaveDataFile(run.s.db, run.s.prompter));
    EXPECT_EQ(FileNames(run.s.dir.Path()),
              (Names{"Det1.Dat", "Det5.Dat", "Det6.Dat", "Ferrow.dat", "Ferrow.lck", "Qfen.Ptr"}));
}

TEST(DetailNote, AStartRemovesWhatAKilledRunMadeAndNothingNames) {
    KilledRun run("6 6 12\n");
    ASSERT_TRUE(run.s.Start());
    EXPECT_EQ(FileNames(run.s.dir.Path()), (Names{"Det1.Dat", "Det5.Dat", "Ferrow.dat",
                                                  "Ferrow.lck", "Ferrow.tmp", "Qfen.Ptr"}));
    EXPECT_EQ(NotedIn(run.s.dir.Path()), std::vector<int>{});
}

// A stale note names files the saved state names: they stay, whatever the note says.
TEST(DetailNote, ANoteNeverTakesAFileANamedStateNeeds) {
    KilledRun run("1 1 2\n");
    WriteBytes(run.s.dir / "Ferrow-unsaved-20200101-000000.tmp",
               DataFileBytes({MakeLoan("Kept", "Det6.Dat")}));
    WriteBytes(run.s.dir / kLockFile, "1 1 2\n6 6 12\n");
    ASSERT_TRUE(run.s.Start());
    ASSERT_TRUE(SaveDataFile(run.s.db, run.s.prompter));
    EXPECT_EQ(FileNames(run.s.dir.Path()),
              (Names{"Det1.Dat", "Det5.Dat", "Det6.Dat", "Ferrow-unsaved-20200101-000000.tmp",
                     "Ferrow.dat", "Ferrow.lck", "Qfen.Ptr"}));
    // The table the kept copy holds stays noted, and goes at the start after the copy went.
    EXPECT_EQ(NotedIn(run.s.dir.Path()), (std::vector<int>{6}));
    std::filesystem::remove(run.s.dir / "Ferrow-unsaved-20200101-000000.tmp");
    ASSERT_TRUE(run.s.Start());
    ASSERT_TRUE(SaveDataFile(run.s.db, run.s.prompter));
    EXPECT_EQ(FileNames(run.s.dir.Path()),
              (Names{"Det1.Dat", "Det5.Dat", "Ferrow.dat", "Ferrow.lck", "Qfen.Ptr"}));
    EXPECT_EQ(NotedIn(run.s.dir.Path()), std::vector<int>{});
}

// Yes to the recovery: the killed run's table is named by the Working file only; it is this
// run's own from then on, so the save removes it once the record naming it is gone.
TEST(DetailNote, ATableOfARecoveredRunIsTheProgramsOwn) {
    KilledRun run("6 6 12\n");
    WriteBytes(run.s.dir / kWorkingFile,
               DataFileBytes({MakeLoan("Saved", "Det1.Dat"), MakeLoan("Added", "Det6.Dat")}));
    run.s.prompter.QueueAnswer(Answer::Yes);
    ASSERT_TRUE(run.s.Start());
    ASSERT_EQ(run.s.db.RecordCount, 2);
    EXPECT_TRUE(std::filesystem::exists(run.s.dir / "Det6.Dat"));
    EXPECT_EQ(NotedIn(run.s.dir.Path()), (std::vector<int>{6}));
    run.s.db.RecordCount = 1;  // the added loan deleted again
    ASSERT_TRUE(SaveDataFile(run.s.db, run.s.prompter));
    const Names names = FileNames(run.s.dir.Path());
    EXPECT_EQ(std::count(names.begin(), names.end(), "Det6.Dat"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Det5.Dat"), 1);
    EXPECT_EQ(NotedIn(run.s.dir.Path()), std::vector<int>{});
}

// Nothing is deleted while any state that might name a file cannot be read, and the note
// stays for a start that can.
TEST(DetailNote, AnUnreadableKeptCopyKeepsTheNotedFiles) {
    FaultyFileSystem files;
    KilledRun run("6 6 12\n");
    WriteBytes(run.s.dir / "Ferrow-unsaved-20200101-000000.tmp",
               DataFileBytes({MakeLoan("Kept", "Det6.Dat")}));
    files.FailAlways(FsOp::Open, "Ferrow-unsaved-20200101-000000.tmp",
                     std::errc::permission_denied);
    run.s.db.Fs = &files;
    ASSERT_TRUE(run.s.Start());
    EXPECT_TRUE(std::filesystem::exists(run.s.dir / "Det6.Dat"));
    EXPECT_EQ(NotedIn(run.s.dir.Path()), (std::vector<int>{6}));
}

// A save that ran to its end has dealt with every number of the run: the note is emptied, so
// a later start finds nothing to remove.
TEST(DetailNote, ANormalEndLeavesNoNote) {
    Session s;
    WriteBytes(s.dir / kLockFile, "");
    WriteBytes(s.dir / kLoanDataFile, DataFileBytes({MakeLoan("Loan", "Det1.Dat")}));
    WriteBytes(s.dir / "Det1.Dat", kTable);
    WriteBytes(s.dir / kPointerFile, " 1\r\n");
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(WriteCurrentDetailFile(s.db, s.prompter, {DetailLine{"1", "5", ""}}));
    ASSERT_FALSE(NotedIn(s.dir.Path()).empty());
    ASSERT_TRUE(SaveDataFile(s.db, s.prompter));
    EXPECT_EQ(ReadBytes(s.dir / kLockFile), "");
    EXPECT_EQ(FileNames(s.dir.Path()), (Names{"Det2.Dat", "Ferrow.dat", "Ferrow.lck", "Qfen.Ptr"}));
}

}  // namespace
}  // namespace ferrow
