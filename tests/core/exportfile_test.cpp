// Writing an export file: it replaces a file of that name whole or not at all, never touches the
// program's own files in the data directory, and the loans come from the Working file without
// disturbing CurrentLoan.
#include "storage/exportfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "faulty_filesystem.h"
#include "scripted_prompter.h"
#include "storage/datafiles.h"
#include "storage/filesystem.h"
#include "storage_fixture.h"

namespace ferrow {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(ExportFile, WritesAndReplacesWithNothingLeftBehind) {
    // The output goes to a directory apart from the data directory, so the ban on the program's
    // own file names plays no part here.
    TempDir data, out;
    std::error_code ec;
    ASSERT_TRUE(WriteExportFile(RealFileSystem(), data.Path(), out / "loans.csv", "a\r\n", ec))
        << ec.message();
    ASSERT_TRUE(WriteExportFile(RealFileSystem(), data.Path(), out / "loans.csv", "b\r\n", ec));
    EXPECT_EQ(ReadBytes(out / "loans.csv"), "b\r\n");
    // Counting the entries catches a leftover under whatever name: a temporary file beside
    // loans.csv would make this 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.Path()), {}), 1);
}

TEST(ExportFile, RefusesTheProgramsOwnFilesInTheDataDirectory) {
    TempDir data;
    WriteBytes(data / "Det1.Dat", " 1,0.0,             \r\n");
    // Of these names only Det1.Dat exists in the directory, so the others must be refused by name
    // alone. They vary in letter case, and "other.tmp" belongs to no data file.
    for (const char* name :
         {"Ferrow.dat", "FERROW.TMP", "Qfen.Ptr", "Det1.Dat", "other.tmp", "Ferrow.dat.tmp"}) {
        SCOPED_TRACE(name);
        std::error_code ec;
        EXPECT_FALSE(WriteExportFile(RealFileSystem(), data.Path(), data / name, "x", ec));
        EXPECT_EQ(ec, std::errc::invalid_argument);
    }
    EXPECT_EQ(ReadBytes(data / "Det1.Dat"), " 1,0.0,             \r\n");
    // A refusal must not create the file either; Ferrow.dat was absent before the loop.
    EXPECT_FALSE(std::filesystem::exists(data / "Ferrow.dat"));
    // A CSV beside them is fine, and so is a .dat name elsewhere.
    TempDir elsewhere;
    std::error_code ec;
    EXPECT_TRUE(WriteExportFile(RealFileSystem(), data.Path(), data / "loans.csv", "x", ec));
    EXPECT_TRUE(WriteExportFile(RealFileSystem(), data.Path(), elsewhere / "loans.dat", "x", ec));
}

TEST(ExportFile, RefusesADirectory) {
    TempDir data, out;
    std::filesystem::create_directory(out / "sub.csv");
    std::error_code ec;
    EXPECT_FALSE(WriteExportFile(RealFileSystem(), data.Path(), out / "sub.csv", "x", ec));
    // The refusal must leave the directory in place, not remove it to make room for the file.
    EXPECT_TRUE(std::filesystem::is_directory(out / "sub.csv"));
}

TEST(ExportFile, AFailedWriteKeepsTheOldFile) {
    TempDir data, out;
    WriteBytes(out / "loans.csv", "old\r\n");
    // These steps come before the new file has taken the old one's place, so a failure at each
    // must leave the old bytes readable under the final name.
    for (testing::FsOp op : {testing::FsOp::Write, testing::FsOp::Sync, testing::FsOp::Rename}) {
        SCOPED_TRACE(testing::FsOpName(op));
        // A fresh file system for each step starts the call count again, so FailNth with 1 hits
        // the first call of that kind in this export.
        testing::FaultyFileSystem fs;
        fs.FailNth(op, 1, std::errc::no_space_on_device);
        std::error_code ec;
        EXPECT_FALSE(WriteExportFile(fs, data.Path(), out / "loans.csv", "new\r\n", ec));
        EXPECT_EQ(ReadBytes(out / "loans.csv"), "old\r\n");
        // The cleanup must also run after a failure, or the half-made loans.csv.tmp would stay
        // beside the user's file.
        EXPECT_FALSE(std::filesystem::exists(out / "loans.csv.tmp"));
    }
}

TEST(ExportFile, WorkingRecordsLeaveCurrentLoanAlone) {
    TempDir data;
    // Opening the database copies these three loans into the Working file, which is where the
    // export reads them.
    WriteBytes(data / kLoanDataFile, testing::DataFileBytes(testing::NumberedLoans(3)));
    LoanDatabase db;
    db.Dir = data.Path();
    testing::ScriptedPrompter prompter;
    ASSERT_TRUE(OpenLoanDatabase(db, prompter));
    ASSERT_TRUE(ReadRecord(db, prompter, 2));
    // A copy, not a reference, so that the last check compares CurrentLoan with its state before
    // the read.
    const LoanRecord shown = db.CurrentLoan;
    db.RecordCount = 2;  // a delete left the stale third record beyond the count
    std::error_code ec;
    const auto records = ReadWorkingRecords(db, ec);
    ASSERT_TRUE(records) << ec.message();
    // RecordCount decides how many records are returned, not the file's length: three are stored,
    // two are expected. The ASSERT also guards the indexing below, where index 1 is record 2, the
    // one loaded as CurrentLoan.
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[0].Title.Trimmed(), "Loan 1");
    EXPECT_EQ((*records)[1], shown);
    EXPECT_EQ(db.CurrentLoan, shown);
}

}  // namespace
}  // namespace ferrow
