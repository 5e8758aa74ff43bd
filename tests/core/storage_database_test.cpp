// The database operations in real temporary data directories: start, save, the Pointer file,
// records by number, purge, names in any letter case, and the disk-error prompt.
#include <gtest/gtest.h>

#include <cerrno>

#include "faulty_filesystem.h"
#include "scripted_prompter.h"
#include "storage/database.h"
#include "storage/datafiles.h"
#include "storage/diskerror.h"
#include "storage/filesystem.h"
#include "storage/loandatafile.h"
#include "storage/recordfile.h"
#include "storage_fixture.h"

namespace ferrow {
namespace {

using testing::DataFileBytes;
using testing::FileNames;
using testing::NumberedLoans;
using testing::ReadBytes;
using testing::ScriptedPrompter;
using testing::Session;
using testing::TempDir;
using testing::WriteBytes;
using Names = std::vector<std::string>;

const Message kBuilding = Message::Plain("Building New Loan Data Base");
const char* const kStartsEmpty =
    " The program starts with an empty database and leaves Ferrow.dat as it is.";

TEST(StorageDatabase, FirstStartInAnEmptyDirectory) {
    Session s;
    ASSERT_TRUE(s.Start());
    EXPECT_EQ(s.prompter.messages, std::vector<Message>{kBuilding});
    EXPECT_TRUE(s.prompter.questions.empty());
    EXPECT_TRUE(s.db.AddMode);
    EXPECT_EQ(s.db.RecordCount, 0);
    EXPECT_EQ(s.db.ActiveRecNo, 0);
    EXPECT_EQ(s.db.LastDetailNo, 0);
    EXPECT_EQ(FileNames(s.dir.Path()), (Names{"Ferrow.dat", "Ferrow.tmp", "Qfen.Ptr"}));
    EXPECT_EQ(ReadBytes(s.dir / "Qfen.Ptr"), " 0\r\n");
    EXPECT_EQ(ReadBytes(s.dir / "Ferrow.dat"), "");
    EXPECT_TRUE(s.db.Working.IsOpen());
}

TEST(StorageDatabase, StartWithThreeRecords) {
    Session s;
    const std::string data = DataFileBytes(NumberedLoans(3));
    WriteBytes(s.dir / "Ferrow.dat", data);
    ASSERT_TRUE(s.Start());
    EXPECT_EQ(ReadBytes(s.dir / "Ferrow.tmp"), data);
    EXPECT_EQ(s.db.RecordCount, 3);
    EXPECT_EQ(s.db.ActiveRecNo, 1);
    EXPECT_EQ(s.db.LoadedRecNo, 1);
    EXPECT_FALSE(s.db.AddMode);
    EXPECT_EQ(s.db.CurrentLoan.Title.Trimmed(), "Loan 1");
    EXPECT_EQ(s.db.CurrentLoan.SerialNo, 1);
    EXPECT_TRUE(s.prompter.messages.empty());  // Qfen.Ptr was missing: created silently
    EXPECT_EQ(ReadBytes(s.dir / "Ferrow.dat"), data);
}

TEST(StorageDatabase, DeleteOneOfThreeThenSave) {
    Session s;
    auto loans = NumberedLoans(3);
    WriteBytes(s.dir / "Ferrow.dat", DataFileBytes(loans));
    ASSERT_TRUE(s.Start());
    // The editor's delete of record 2: record 3 moves forward, the count drops.
    ASSERT_TRUE(ReadRecord(s.db, s.prompter, 3));
    ASSERT_TRUE(WriteRecord(s.db, s.prompter, 2));
    s.db.RecordCount = 2;
    ASSERT_TRUE(SaveDataFile(s.db, s.prompter));

    EXPECT_EQ(ReadBytes(s.dir / "Ferrow.dat"), DataFileBytes({loans[0], loans[2]}));
    EXPECT_EQ(FileNames(s.dir.Path()), (Names{"Ferrow.dat", "Qfen.Ptr"}));
    EXPECT_FALSE(s.db.Working.IsOpen());
    EXPECT_EQ(s.db.CurrentLoan.Title.Trimmed(), "Loan 3");  // the last record saved
    EXPECT_EQ(s.db.CurrentLoan.SerialNo, 2);
    EXPECT_TRUE(s.prompter.messages.empty());
}

TEST(StorageDatabase, SaveOfAnEmptyDatabase) {
    Session s;
    WriteBytes(s.dir / "Ferrow.dat", DataFileBytes(NumberedLoans(2)));
    ASSERT_TRUE(s.Start());
    s.db.RecordCount = 0;
    ASSERT_TRUE(SaveDataFile(s.db, s.prompter));
    EXPECT_EQ(ReadBytes(s.dir / "Ferrow.dat"), "");
    EXPECT_EQ(FileNames(s.dir.Path()), (Names{"Ferrow.dat", "Qfen.Ptr"}));
}

TEST(StorageDatabase, AppendAndUpdateRecords) {
    Session s;
    ASSERT_TRUE(s.Start());
    s.db.CurrentLoan = testing::MakeLoan("First");
    ASSERT_TRUE(WriteRecord(s.db, s.prompter, 1));
    EXPECT_FALSE(WriteRecord(s.db, s.prompter, 3));  // no gaps
    s.db.RecordCount = 1;
    s.db.CurrentLoan = testing::MakeLoan("Second");
    ASSERT_TRUE(WriteRecord(s.db, s.prompter, 2));
    s.db.RecordCount = 2;
    EXPECT_EQ(s.db.CurrentLoan.SerialNo, 2);
    ASSERT_TRUE(ReadRecord(s.db, s.prompter, 1));
    EXPECT_EQ(s.db.CurrentLoan.Title.Trimmed(), "First");
    EXPECT_EQ(s.db.CurrentLoan.SerialNo, 1);
    EXPECT_FALSE(ReadRecord(s.db, s.prompter, 0));
    EXPECT_TRUE(s.prompter.questions.empty());

    // Past the end the user is asked, and Cancel gives up.
    EXPECT_FALSE(ReadRecord(s.db, s.prompter, 5));
    ASSERT_EQ(s.prompter.questions.size(), 1u);
    EXPECT_EQ(s.prompter.questions[0].text,
              "This file has a nonstandard end-of-file marker. or an attempt was made to read "
              "beyond the end-of-file marker.");
    EXPECT_EQ(s.db.CurrentLoan.Title.Trimmed(), "First");

    ASSERT_TRUE(SaveDataFile(s.db, s.prompter));
    std::error_code ec;
    auto saved = ReadLoanDataFile(RealFileSystem(), s.dir.Path(), ec);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 2u);
    EXPECT_EQ((*saved)[1].Title.Trimmed(), "Second");
}

TEST(StorageDatabase, FilesInAnyLetterCaseKeepTheirNames) {
    Session s;
    auto loans = NumberedLoans(3);
    WriteBytes(s.dir / "FERROW.DAT", DataFileBytes(loans));
    // Left by a run that ended without changes: the same records, so nothing is asked.
    WriteBytes(s.dir / "FERROW.TMP", DataFileBytes(loans));
    WriteBytes(s.dir / "QFEN.PTR", "  7\r\n");
    ASSERT_TRUE(s.Start());
    EXPECT_EQ(s.db.LastDetailNo, 7);
    EXPECT_EQ(s.db.RecordCount, 3);
    EXPECT_EQ(FileNames(s.dir.Path()), (Names{"FERROW.DAT", "FERROW.TMP", "QFEN.PTR"}));

    s.db.LastDetailNo = 8;
    ASSERT_TRUE(WritePointerFile(s.db, s.prompter));
    s.db.RecordCount = 1;
    ASSERT_TRUE(SaveDataFile(s.db, s.prompter));
    EXPECT_EQ(FileNames(s.dir.Path()), (Names{"FERROW.DAT", "QFEN.PTR"}));
    EXPECT_EQ(ReadBytes(s.dir / "FERROW.DAT"), DataFileBytes({loans[0]}));
    EXPECT_EQ(ReadBytes(s.dir / "QFEN.PTR"), " 8\r\n");
}

// A save removes the tables the replaced Ferrow.dat named and the new one does not, even past
// the Pointer file's count; a detail name no record ever named is the user's, within that count
// or past it.
TEST(StorageDatabase, SaveRemovesTablesTheOldFileNamedPastThePointerCount) {
    Session s;
    WriteBytes(s.dir / "Ferrow.dat", DataFileBytes({testing::MakeLoan("Kept", "Det21.Dat"),
                                                    testing::MakeLoan("Dropped", "Det20.Dat")}));
    WriteBytes(s.dir / "Qfen.Ptr", " 5\r\n");
    const char* const tables[] = {
        "Det20.Dat",   // named by the dropped record only: goes
        "Det21.Dat",   // still named: stays
        "Det3.Dat",    // within the count, named by none: stays
        "Det30.Dat",   // past the count, named by none: stays
        "det020.dat",  // another spelling of 20, named by none: stays
    };
    for (const char* name : tables) WriteBytes(s.dir / name, " 1,0.0,\r\n");
    ASSERT_TRUE(s.Start());
    ASSERT_EQ(s.db.LastDetailNo, 5);
    s.db.RecordCount = 1;
    ASSERT_TRUE(SaveDataFile(s.db, s.prompter));
    EXPECT_EQ(FileNames(s.dir.Path()), (Names{"Det21.Dat", "Det3.Dat", "Det30.Dat", "Ferrow.dat",
                                              "Qfen.Ptr", "det020.dat"}));
}

TEST(StorageDatabase, ResolveDataFile) {
    TempDir dir;
    WriteBytes(dir / "det1.dat", "");
    EXPECT_EQ(ResolveDataFile(RealFileSystem(), dir.Path(), "Det1.Dat"), dir / "det1.dat");
    EXPECT_EQ(ResolveDataFile(RealFileSystem(), dir.Path(), "Det2.Dat"), dir / "Det2.Dat");
    WriteBytes(dir / "Det1.Dat", "");
    EXPECT_EQ(ResolveDataFile(RealFileSystem(), dir.Path(), "Det1.Dat"), dir / "Det1.Dat");
}

// --- Pointer file ----------------------------------------------------------------------------

struct PointerCase {
    const char* name;
    const char* content;  // nullptr: no file
    std::int16_t value;
    const char* afterwards;
};

class PointerFile : public ::testing::TestWithParam<PointerCase> {};

TEST_P(PointerFile, Reads) {
    const auto& c = GetParam();
    Session s;
    if (c.content) WriteBytes(s.dir / "Qfen.Ptr", c.content);
    s.db.LastDetailNo = 99;
    ReadPointerFile(s.db, s.prompter);
    EXPECT_EQ(s.db.LastDetailNo, c.value);
    EXPECT_EQ(ReadBytes(s.dir / "Qfen.Ptr"), c.afterwards);
    EXPECT_TRUE(s.prompter.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Storage, PointerFile,
    ::testing::Values(PointerCase{"Written", " 5\r\n", 5, " 5\r\n"},
                      PointerCase{"NoLineEnd", "12", 12, "12"},
                      PointerCase{"LfAndBlanks", "\t  31  \n", 31, "\t  31  \n"},
                      PointerCase{"Largest", "32767\r\n", 32767, "32767\r\n"},
                      PointerCase{"Missing", nullptr, 0, " 0\r\n"},
                      PointerCase{"Empty", "", 0, " 0\r\n"},
                      PointerCase{"NotANumber", "abc\r\n", 0, " 0\r\n"},
                      PointerCase{"TooLarge", "70000\r\n", 0, " 0\r\n"},
                      PointerCase{"Huge", "99999999999999999999\r\n", 0, " 0\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StorageDatabase, PointerFileWriteFailure) {
    testing::FaultyFileSystem fs;  // outlives the session that uses it
    Session s;
    s.db.Fs = &fs;
    fs.FailNth(testing::FsOp::Rename, 1);
    s.db.LastDetailNo = 4;
    EXPECT_FALSE(WritePointerFile(s.db, s.prompter));
    EXPECT_EQ(s.prompter.messages,
              std::vector<Message>{Message::Plain("Error in the creation of QFEN.PTR....")});
    EXPECT_TRUE(FileNames(s.dir.Path()).empty());
}

// --- Purge -----------------------------------------------------------------------------------

// It names the files a purge takes and says that the others stay.
Question PurgeQuestion(const std::filesystem::path& dir) {
    Question q;
    q.text = "This will Delete all datafiles for Ferrowick!!\r(in " + dir.string() +
             ": Ferrow.dat, Ferrow.tmp and the prepayment files DetN.Dat; Qfen.Ptr starts again, "
             "and the folder's other files are kept)\r\r        Choose OK to DELETE";
    q.title = "Delete All ?";
    q.buttons = Buttons::OkCancel;
    q.icon = MessageIcon::Information;
    q.defaultButton = Answer::Cancel;
    return q;
}

TEST(StorageDatabase, PurgeCancelledChangesNothing) {
    Session s;
    WriteBytes(s.dir / "Ferrow.dat", DataFileBytes(NumberedLoans(3)));
    WriteBytes(s.dir / "Det1.Dat", " 1,0.0,\r\n");
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(ReadRecord(s.db, s.prompter, 2));
    s.db.ActiveRecNo = 2;
    s.db.LastDetailNo = 3;
    const Names before = FileNames(s.dir.Path());
    s.prompter.Clear();
    s.prompter.QueueAnswer(Answer::Cancel);
    EXPECT_FALSE(PurgeAllData(s.db, s.prompter));
    EXPECT_EQ(s.prompter.questions, std::vector<Question>{PurgeQuestion(s.dir.Path())});
    EXPECT_TRUE(s.prompter.messages.empty());
    EXPECT_EQ(FileNames(s.dir.Path()), before);
    EXPECT_EQ(s.db.RecordCount, 3);
    EXPECT_EQ(s.db.ActiveRecNo, 2);
    EXPECT_EQ(s.db.LastDetailNo, 3);
    EXPECT_TRUE(ReadRecord(s.db, s.prompter, 3));  // the Working file is still open
}

// A purge takes the program's own files and nothing else of a folder that may be the user's
// home: what it writes, the detail files its records name, every Det<number>.Dat, and the
// temporary files of those. Ferrow.lck stays for the run that holds it.
TEST(StorageDatabase, PurgeDeletesOnlyTheProgramsOwnFiles) {
    TempDir outside;
    WriteBytes(outside / "target.dat", "keep me");
    Session s;
    std::vector<LoanRecord> loans = NumberedLoans(3);
    loans[1].PrepayFileName.Assign("HOUSE.PRN");   // a name of the user's choosing
    loans[2].PrepayFileName.Assign("Ferrow.lck");  // damaged: names one of our own files
    loans.push_back(testing::MakeLoan("Escape", "../target.dat"));
    WriteBytes(s.dir / "Ferrow.dat", DataFileBytes(loans));
    const std::vector<const char*> gone = {
        "Det1.Dat",                 // named by record 1
        "house.prn",                // named by record 2, in another letter case
        "DET7.DAT",                 // a generated name no record names any more
        "det12.dat",                // the same, lower case
        "Det3.Dat.tmp",             // a detail file's temporary file
        "Ferrow.dat.tmp",           // the data file's temporary file
        "FERROW.TMP.tmp",           // the Working file's
        "Ferrow.dat.0a1b2c3d.tmp",  // a unique temporary name of the data file
        "Det4.Dat.deadbeef.tmp",    // and of a detail file
        "Qfen.Ptr.0a1b2c3d.tmp",    // and of the Pointer file
    };
    const std::vector<const char*> kept = {
        "notes.dat", "Backup.TMP",    "x.dat",        "keep.txt",  "dat",
        "a.data",    "Detx.Dat",      "Det.Dat",      "Det1.Data", "DetA1.Dat",
        "Det-1.Dat", "house.prn.bak", "Qfen.Ptr.bak",
    };
    for (const char* name : gone) WriteBytes(s.dir / name, "x");
    for (const char* name : kept) WriteBytes(s.dir / name, "user's");
    WriteBytes(s.dir / "Ferrow.lck", "");
    std::filesystem::create_directory(s.dir / "folder.dat");
    WriteBytes(s.dir / "folder.dat" / "inner.dat", "inner");
    std::filesystem::create_symlink(outside / "target.dat", s.dir / "Det9.Dat");
    // A kept copy of a killed run's changes keeps the table it names.
    const char* const keptCopy = "Ferrow-unsaved-20240305-140312.tmp";
    WriteBytes(s.dir / keptCopy, DataFileBytes({testing::MakeLoan("Kept", "Det5.Dat")}));
    WriteBytes(s.dir / "Det5.Dat", "kept copy's");
    ASSERT_TRUE(s.Start());
    s.db.LastDetailNo = 12;
    s.db.ActiveRecNo = 2;
    s.prompter.Clear();
    s.prompter.QueueAnswer(Answer::Ok);

    EXPECT_TRUE(PurgeAllData(s.db, s.prompter));
    EXPECT_EQ(s.prompter.questions, std::vector<Question>{PurgeQuestion(s.dir.Path())});
    EXPECT_EQ(s.prompter.messages, std::vector<Message>{kBuilding});
    Names expected = {"Det5.Dat",   "Det9.Dat", "Ferrow.dat", "Ferrow.lck",
                      "Ferrow.tmp", "Qfen.Ptr", "folder.dat", keptCopy};
    expected.insert(expected.end(), kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FileNames(s.dir.Path()), expected);
    for (const char* name : kept) EXPECT_EQ(ReadBytes(s.dir / name), "user's") << name;
    EXPECT_EQ(ReadBytes(s.dir / "Ferrow.dat"), "");
    EXPECT_EQ(ReadBytes(s.dir / "Qfen.Ptr"), " 0\r\n");
    EXPECT_EQ(ReadBytes(s.dir / "folder.dat" / "inner.dat"), "inner");
    EXPECT_EQ(ReadBytes(outside / "target.dat"), "keep me");
    EXPECT_EQ(s.db.RecordCount, 0);
    EXPECT_EQ(s.db.ActiveRecNo, 0);
    EXPECT_EQ(s.db.LoadedRecNo, 0);
    EXPECT_EQ(s.db.LastDetailNo, 0);
    EXPECT_TRUE(s.db.AddMode);
    EXPECT_TRUE(s.db.Working.IsOpen());
}

// The same rule seen from the file system's side: of a folder that holds the user's files next
// to the loans, the purge removes exactly the program's files and never opens, writes, renames
// or removes any other.
TEST(StorageDatabase, PurgeTouchesNoFileItDidNotWrite) {
    testing::FaultyFileSystem fs;  // outlives the session that uses it
    Session s;
    s.db.Fs = &fs;
    std::vector<LoanRecord> loans = NumberedLoans(2);
    loans[1].PrepayFileName.Assign("Mine.Prn");
    WriteBytes(s.dir / "Ferrow.dat", DataFileBytes(loans));
    WriteBytes(s.dir / "Det1.Dat", "one");
    WriteBytes(s.dir / "Mine.Prn", "two");
    const std::vector<std::string> users = {
        "notes.txt",  "Notes.Dat",    "Det7.Dat.bak", "Det7.Dat.txt", "Ferrow.dat.bak",
        "Ferrow.txt", "Qfen.Ptr.bak", "Other.Prn",    "Det7.Da",      "My.Det7.Dat",
    };
    for (const std::string& name : users) WriteBytes(s.dir / name, "user's");
    ASSERT_TRUE(s.Start());
    s.prompter.Clear();
    s.prompter.QueueAnswer(Answer::Ok);
    fs.ClearLog();

    EXPECT_TRUE(PurgeAllData(s.db, s.prompter));
    Names removed;
    for (const std::string& entry : fs.Log()) {
        if (entry.starts_with("remove ")) removed.push_back(entry.substr(7));
        for (const std::string& name : users) {
            for (const char* op : {"open ", "write ", "truncate ", "remove ", "rename "})
                EXPECT_FALSE(entry.starts_with(op) && entry.find(name) != std::string::npos)
                    << entry;
        }
    }
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (Names{"Det1.Dat", "Ferrow.tmp", "Mine.Prn"}));
    for (const std::string& name : users) EXPECT_EQ(ReadBytes(s.dir / name), "user's") << name;
}

// Once the folder is locked, the start removes the temporary files killed runs of the program
// left, and only those.
TEST(StorageDatabase, TheStartRemovesTheProgramsOwnTemporaryFiles) {
    Session s;
    WriteBytes(s.dir / "Ferrow.dat", DataFileBytes(NumberedLoans(1)));
    const std::vector<const char*> gone = {"Ferrow.dat.0a1b2c3d.tmp", "FERROW.TMP.deadbeef.tmp",
                                           "Qfen.Ptr.12345678.tmp", "Det7.Dat.9abcdef0.tmp",
                                           "det12.dat.00000000.tmp"};
    const std::vector<const char*> kept = {
        "notes.txt.0a1b2c3d.tmp",              // a report saved through a temporary file
        "Mine.Dat.0a1b2c3d.tmp",               // not one of the program's names
        "Ferrow.dat.tmp",                      // no unique part
        "Ferrow.dat.0a1b2c3.tmp",              // seven digits
        "Ferrow-unsaved-20240305-140312.tmp",  // a kept copy
        "Det1.Dat",
    };
    for (const char* name : gone) WriteBytes(s.dir / name, "x");
    for (const char* name : kept) WriteBytes(s.dir / name, "user's");
    std::filesystem::create_directory(s.dir / "Ferrow.tmp.11111111.tmp");
    ASSERT_TRUE(s.Start());
    Names expected = {"Ferrow.dat", "Ferrow.tmp", "Ferrow.tmp.11111111.tmp", "Qfen.Ptr"};
    expected.insert(expected.end(), kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FileNames(s.dir.Path()), expected);
    for (const char* name : kept) EXPECT_EQ(ReadBytes(s.dir / name), "user's") << name;
}

// A file that could not be deleted is told, not reported purged. While the Working file stays,
// the tables its records name stay too: it may still be recovered.
TEST(StorageDatabase, PurgeTellsWhichFileCouldNotBeDeleted) {
    struct Case {
        const char* file;  // the one whose deletion fails
        bool tablesGo;
    };
    for (const Case& c : {Case{"Ferrow.tmp", false}, Case{"Det2.Dat", true}}) {
        testing::FaultyFileSystem fs;  // outlives the session that uses it
        Session s;
        s.db.Fs = &fs;
        WriteBytes(s.dir / "Ferrow.dat", DataFileBytes(NumberedLoans(2)));
        WriteBytes(s.dir / "Det1.Dat", "one");
        WriteBytes(s.dir / "Det2.Dat", "two");
        ASSERT_TRUE(s.Start());
        s.prompter.Clear();
        s.prompter.QueueAnswer(Answer::Ok);
        fs.Arm(
            {testing::FsOp::Remove, 1, std::errc::permission_denied, false, false, false, c.file});
        EXPECT_TRUE(PurgeAllData(s.db, s.prompter));
        ASSERT_FALSE(s.prompter.messages.empty()) << c.file;
        const Message& told = s.prompter.messages.front();
        EXPECT_EQ(told.icon, MessageIcon::Stop);
        EXPECT_EQ(told.text,
                  "Not every file of the loans could be deleted: " + std::string(c.file) + " (" +
                      std::make_error_code(std::errc::permission_denied).message() + ").");
        EXPECT_EQ(std::filesystem::exists(s.dir / "Det1.Dat"), !c.tablesGo) << c.file;
        EXPECT_TRUE(std::filesystem::exists(s.dir / "Det2.Dat")) << c.file;
        EXPECT_EQ(ReadBytes(s.dir / "Ferrow.dat"), "") << c.file;
    }
}

// Records deleted in the run are beyond RecordCount: their detail files went with them, and a
// name they still hold in the Working file is no licence to delete a file of the user's.
TEST(StorageDatabase, PurgeIgnoresNamesOfRecordsBeyondTheCount) {
    Session s;
    std::vector<LoanRecord> loans = NumberedLoans(2);
    loans[1].PrepayFileName.Assign("mine.txt");
    WriteBytes(s.dir / "Ferrow.dat", DataFileBytes(loans));
    WriteBytes(s.dir / "mine.txt", "user's");
    ASSERT_TRUE(s.Start());
    s.db.RecordCount = 1;  // record 2 deleted, still in the Working file
    s.prompter.QueueAnswer(Answer::Ok);
    EXPECT_TRUE(PurgeAllData(s.db, s.prompter));
    EXPECT_EQ(ReadBytes(s.dir / "mine.txt"), "user's");
}

// --- Disk errors -------------------------------------------------------------------------------

struct ErrorCase {
    const char* name;
    int errnoValue;
    DiskErrorKind kind;
    const char* text;  // nullptr: no box
    Buttons buttons;
    MessageIcon icon;
};

class DiskError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(DiskError, AsksWithTheRightBox) {
    const auto& c = GetParam();
    std::error_code ec(c.errnoValue, std::generic_category());
    EXPECT_EQ(ClassifyDiskError(ec), c.kind);
    ScriptedPrompter prompter;
    DiskErrorResult r = DiskErrorPrompt(prompter, ec);
    if (c.text == nullptr) {
        EXPECT_TRUE(prompter.questions.empty());
        EXPECT_EQ(r, DiskErrorResult::PassOn);
        return;
    }
    ASSERT_EQ(prompter.questions.size(), 1u);
    const Question& q = prompter.questions[0];
    EXPECT_EQ(q.title, "Disk Error");
    EXPECT_EQ(q.text, c.text);
    EXPECT_EQ(q.buttons, c.buttons);
    EXPECT_EQ(q.icon, c.icon);
}

const char* const kPastEnd =
    "This file has a nonstandard end-of-file marker. or an attempt was made to read beyond the "
    "end-of-file marker.";

INSTANTIATE_TEST_SUITE_P(
    Storage, DiskError,
    ::testing::Values(
        ErrorCase{"NoDevice", ENXIO, DiskErrorKind::DeviceUnavailable,
                  "That device appears unavailable.", Buttons::YesNo, MessageIcon::None},
        ErrorCase{"NoMedium", ENOMEDIUM, DiskErrorKind::DiskNotReady,
                  "Insert a disk in the drive and close the door.", Buttons::RetryCancel,
                  MessageIcon::None},
        ErrorCase{"Io", EIO, DiskErrorKind::DeviceIoError, "Internal disk error.", Buttons::YesNo,
                  MessageIcon::None},
        ErrorCase{"Full", ENOSPC, DiskErrorKind::DiskFull, "Disk is full.  Continue?",
                  Buttons::YesNoCancel, MessageIcon::Question},
        ErrorCase{"Quota", EDQUOT, DiskErrorKind::DiskFull, "Disk is full.  Continue?",
                  Buttons::YesNoCancel, MessageIcon::Question},
        ErrorCase{"NameTooLong", ENAMETOOLONG, DiskErrorKind::BadFileName,
                  "That filename is illegal", Buttons::RetryCancel, MessageIcon::None},
        ErrorCase{"Invalid", EINVAL, DiskErrorKind::BadFileName, "That filename is illegal",
                  Buttons::RetryCancel, MessageIcon::None},
        ErrorCase{"NoEntry", ENOENT, DiskErrorKind::PathNotFound, "That path does not exist",
                  Buttons::RetryCancel, MessageIcon::None},
        ErrorCase{"NotDir", ENOTDIR, DiskErrorKind::PathNotFound, "That path does not exist",
                  Buttons::RetryCancel, MessageIcon::None},
        ErrorCase{"Access", EACCES, DiskErrorKind::BadFileMode,
                  "Can't open your file for that type of access.", Buttons::RetryCancel,
                  MessageIcon::None},
        ErrorCase{"ReadOnlyFs", EROFS, DiskErrorKind::BadFileMode,
                  "Can't open your file for that type of access.", Buttons::RetryCancel,
                  MessageIcon::None},
        ErrorCase{"IsDir", EISDIR, DiskErrorKind::BadFileMode,
                  "Can't open your file for that type of access.", Buttons::RetryCancel,
                  MessageIcon::None},
        ErrorCase{"Busy", EBUSY, DiskErrorKind::FileAlreadyOpen, "This file is already open",
                  Buttons::RetryCancel, MessageIcon::None},
        ErrorCase{"TextBusy", ETXTBSY, DiskErrorKind::FileAlreadyOpen, "This file is already open",
                  Buttons::RetryCancel, MessageIcon::None},
        ErrorCase{"Other", ENOMEM, DiskErrorKind::Other, nullptr, Buttons::Ok, MessageIcon::None}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StorageDatabase, ShortReadIsInputPastEnd) {
    std::error_code ec = StorageErrc::ShortRead;
    EXPECT_EQ(ClassifyDiskError(ec), DiskErrorKind::InputPastEnd);
    ScriptedPrompter prompter;
    DiskErrorPrompt(prompter, ec);
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, kPastEnd);
    EXPECT_EQ(prompter.questions[0].buttons, Buttons::RetryCancel);
}

TEST(StorageDatabase, AnswersMapToResults) {
    const std::pair<Answer, DiskErrorResult> cases[] = {
        {Answer::Ok, DiskErrorResult::Retry},      {Answer::Retry, DiskErrorResult::Retry},
        {Answer::Ignore, DiskErrorResult::GiveUp}, {Answer::Cancel, DiskErrorResult::GiveUp},
        {Answer::Abort, DiskErrorResult::GiveUp},  {Answer::Yes, DiskErrorResult::PassOn},
        {Answer::No, DiskErrorResult::PassOn},
    };
    for (const auto& [answer, result] : cases) {
        ScriptedPrompter prompter;
        prompter.QueueAnswer(answer);
        EXPECT_EQ(DiskErrorPrompt(prompter, std::make_error_code(std::errc::io_error)), result);
    }
}

// An error that does not go away, answered with Retry every time, still ends.
TEST(StorageDatabase, RetriesAreBounded) {
    testing::FaultyFileSystem fs;  // outlives the session that uses it
    Session s;
    fs.FailAlways(testing::FsOp::Open, "Ferrow.dat", std::errc::filename_too_long);
    ScriptedPrompter prompter(Answer::Retry);
    RecordFile f = OpenNumberedFile(fs, prompter, s.dir / "Ferrow.dat", kModeRandom, 104);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(prompter.questions.size(), static_cast<std::size_t>(kDiskRetryLimit));
    EXPECT_EQ(prompter.questions[0].text, "That filename is illegal");
    EXPECT_EQ(fs.Calls(testing::FsOp::Open), kDiskRetryLimit + 1);
}

TEST(StorageDatabase, CancelEndsAnIllegalNameAtOnce) {
    testing::FaultyFileSystem fs;  // outlives the session that uses it
    Session s;
    fs.FailAlways(testing::FsOp::Open, "Ferrow.dat", std::errc::filename_too_long);
    RecordFile f = OpenNumberedFile(fs, s.prompter, s.dir / "Ferrow.dat", kModeRandom, 104);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(s.prompter.questions.size(), 1u);
    EXPECT_EQ(s.prompter.questions[0].buttons, Buttons::RetryCancel);
}

TEST(StorageDatabase, OpenNumberedFileModes) {
    Session s;
    for (int mode : {0, kModeWriteText, kModeReadText, kModeAppendText, kModeBinary, 6})
        EXPECT_FALSE(
            OpenNumberedFile(RealFileSystem(), s.prompter, s.dir / "f", mode, 104).IsOpen())
            << mode;
    EXPECT_FALSE(
        OpenNumberedFile(RealFileSystem(), s.prompter, s.dir / "f", kModeRandom, 100).IsOpen());
    EXPECT_TRUE(FileNames(s.dir.Path()).empty());
    EXPECT_TRUE(
        OpenNumberedFile(RealFileSystem(), s.prompter, s.dir / "f", kModeRandom, 104).IsOpen());
    EXPECT_EQ(FileNames(s.dir.Path()), Names{"f"});
}

TEST(StorageDatabase, CopyRecordsCopiesWholeRecordsToTheSamePositions) {
    Session s;
    const std::string three = DataFileBytes(NumberedLoans(3));
    WriteBytes(s.dir / "a", three + "tail");
    WriteBytes(s.dir / "b", DataFileBytes(NumberedLoans(5)));
    EXPECT_TRUE(CopyRecords(s.db, s.prompter, "a", "b"));
    EXPECT_EQ(ReadBytes(s.dir / "b"), three + DataFileBytes(NumberedLoans(5)).substr(312));
    EXPECT_FALSE(CopyRecords(s.db, s.prompter, "", "b"));
    EXPECT_FALSE(CopyRecords(s.db, s.prompter, "a", ""));
}

// --- Start-up failures -----------------------------------------------------------------------

// The user gave up on an unreadable Ferrow.dat: the run goes on empty, and its end must not put
// that empty database in place of the user's file.
TEST(StorageDatabase, UnreadableDataFileIsNeverReplaced) {
    testing::FaultyFileSystem fs;  // outlives the session that uses it
    Session s;
    const std::string data = DataFileBytes(NumberedLoans(3));
    WriteBytes(s.dir / "Ferrow.dat", data);
    s.db.Fs = &fs;
    fs.FailAlways(testing::FsOp::Open, "Ferrow.dat", std::errc::permission_denied);
    ASSERT_TRUE(s.Start());
    EXPECT_EQ(s.prompter.questions.size(), 1u);
    EXPECT_EQ(s.prompter.questions[0].text, "Can't open your file for that type of access.");
    // Said as it is: the file is there, it could not be opened.
    EXPECT_EQ(
        s.prompter.MessageTexts(),
        (Names{std::string("Ferrow.dat could not be opened (Permission denied).") + kStartsEmpty,
               kBuilding.text}));
    EXPECT_TRUE(s.db.AddMode);
    fs.Heal();

    s.db.CurrentLoan = testing::MakeLoan("typed after the failure");
    ASSERT_TRUE(WriteRecord(s.db, s.prompter, 1));
    s.db.RecordCount = 1;
    s.prompter.Clear();
    EXPECT_FALSE(SaveDataFile(s.db, s.prompter));
    ASSERT_EQ(s.prompter.messages.size(), 1u);
    EXPECT_EQ(s.prompter.messages[0].icon, MessageIcon::Stop);
    EXPECT_EQ(ReadBytes(s.dir / "Ferrow.dat"), data);
    EXPECT_TRUE(std::filesystem::exists(s.dir / "Ferrow.tmp"));
}

// A copy given up halfway leaves no part of Ferrow.dat in the run: it starts as a new database.
TEST(StorageDatabase, CopyGivenUpHalfwayStartsEmpty) {
    testing::FaultyFileSystem fs;  // outlives the session that uses it
    Session s;
    const std::string data = DataFileBytes(NumberedLoans(3));
    WriteBytes(s.dir / "Ferrow.dat", data);
    s.db.Fs = &fs;
    fs.FailNth(testing::FsOp::Write, 1, std::errc::permission_denied);
    ASSERT_TRUE(OpenLoanDatabase(s.db, s.prompter));
    EXPECT_EQ(
        s.prompter.MessageTexts(),
        (Names{std::string("Ferrow.tmp could not be written (Permission denied).") + kStartsEmpty,
               kBuilding.text}));
    EXPECT_EQ(s.db.RecordCount, 0);
    EXPECT_EQ(ReadBytes(s.dir / "Ferrow.tmp"), "");
    EXPECT_TRUE(s.db.KeepDataFile);
    EXPECT_FALSE(SaveDataFile(s.db, s.prompter));
    EXPECT_EQ(ReadBytes(s.dir / "Ferrow.dat"), data);
}

// A leftover Working file that cannot be opened is neither used nor touched: the start stops.
TEST(StorageDatabase, LeftoverWorkingFileThatCannotBeOpened) {
    testing::FaultyFileSystem fs;  // outlives the session that uses it
    Session s;
    const std::string data = DataFileBytes(NumberedLoans(2));
    const std::string leftover = DataFileBytes(NumberedLoans(5));
    WriteBytes(s.dir / "Ferrow.dat", data);
    WriteBytes(s.dir / "Ferrow.tmp", leftover);
    s.db.Fs = &fs;
    fs.FailAlways(testing::FsOp::Open, "Ferrow.tmp", std::errc::device_or_resource_busy);
    EXPECT_FALSE(OpenLoanDatabase(s.db, s.prompter));
    EXPECT_EQ(s.db.RecordCount, 0);
    EXPECT_FALSE(s.db.Working.IsOpen());
    ASSERT_FALSE(s.prompter.messages.empty());
    EXPECT_EQ(s.prompter.messages.back(),
              Message::Stop("Ferrow.tmp could not be opened (Device or resource busy). The "
                            "program cannot go on; nothing has been changed.",
                            "ERROR"));
    fs.Heal();
    EXPECT_FALSE(SaveDataFile(s.db, s.prompter));
    EXPECT_EQ(ReadBytes(s.dir / "Ferrow.dat"), data);
    EXPECT_EQ(ReadBytes(s.dir / "Ferrow.tmp"), leftover);
}

// "Internal disk error." answered No passes the error on: the start stops with a message and
// nothing is changed.
TEST(StorageDatabase, PassedOnErrorStopsTheStart) {
    testing::FaultyFileSystem fs;  // outlives the session that uses it
    Session s;
    const std::string data = DataFileBytes(NumberedLoans(3));
    WriteBytes(s.dir / "Ferrow.dat", data);
    s.db.Fs = &fs;
    fs.FailAlways(testing::FsOp::Read, "Ferrow.dat", std::errc::io_error);
    s.prompter.QueueAnswer(Answer::No);
    EXPECT_FALSE(OpenLoanDatabase(s.db, s.prompter));
    EXPECT_EQ(s.prompter.questions.size(), 1u);
    ASSERT_EQ(s.prompter.messages.size(), 1u);
    EXPECT_EQ(s.prompter.messages[0].icon, MessageIcon::Stop);
    EXPECT_EQ(ReadBytes(s.dir / "Ferrow.dat"), data);
    EXPECT_FALSE(s.db.Working.IsOpen());
}

TEST(StorageDatabase, WorkingFileThatCannotBeOpened) {
    testing::FaultyFileSystem fs;  // outlives the session that uses it
    Session s;
    s.db.Fs = &fs;
    // The Working file is built under a temporary name first.
    fs.FailAlways(testing::FsOp::Open, "Ferrow.tmp.tmp", std::errc::permission_denied);
    EXPECT_FALSE(OpenLoanDatabase(s.db, s.prompter));
    EXPECT_FALSE(s.db.Working.IsOpen());
    ASSERT_FALSE(s.prompter.messages.empty());
    EXPECT_EQ(s.prompter.messages.back(),
              Message::Stop("Ferrow.tmp could not be created (Permission denied). The program "
                            "cannot go on; Ferrow.dat has not been changed.",
                            "ERROR"));
    // And the exit that follows leaves Ferrow.dat alone.
    EXPECT_FALSE(SaveDataFile(s.db, s.prompter));
    EXPECT_EQ(ReadBytes(s.dir / "Ferrow.dat"), "");
}

}  // namespace
}  // namespace ferrow
