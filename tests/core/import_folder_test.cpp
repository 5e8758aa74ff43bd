// An import into a data folder goes from the folder as it was to the folder with every loan, or
// leaves it as it was (but for a higher Qfen.Ptr): a failure at any step of the file system, a
// full disk and a stop asked for between files take back every file the import made, and the
// message says what happened and that nothing was imported. The folder work does not grow with
// the rows: one listing, Qfen.Ptr written once, the folder synced a fixed number of times. An
// import needing more numbers than are free is refused before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/faulty_filesystem.h"
#include "core/scripted_prompter.h"
#include "editing/importloans.h"
#include "shared/temp_dir.h"
#include "shared/test_loan.h"
#include "storage/database.h"
#include "storage/loanrecord.h"

namespace ferrow {
namespace {

using testing::Cents;
using testing::FaultyFileSystem;
using testing::FsOp;
using testing::ScriptedPrompter;
using testing::TempDir;
using testing::TestLoan;
using testing::Units;

using Files = std::map<std::string, std::string>;

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

Files FilesOf(const std::filesystem::path& dir) {
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files[entry.path().filename().string()] = Bytes(entry.path());
    return files;
}

std::string RecordsOf(const std::vector<LoanRecord>& loans) {
    std::string bytes;
    for (const LoanRecord& loan : loans) {
        const RecordBytes encoded = EncodeRecord(loan);
        bytes.append(encoded.data(), encoded.size());
    }
    return bytes;
}

// " 1,0.0,             " and CR LF for each payment.
std::string Fresh(int lines) {
    std::string text;
    for (int n = 1; n <= lines; ++n)
        text += " " + std::to_string(n) + ",0.0," + std::string(13, ' ') + "\r\n";
    return text;
}

std::vector<LoanRecord> NewLoans(int count) {
    std::vector<LoanRecord> loans;
    for (int k = 0; k < count; ++k) {
        loans.push_back(TestLoan("New " + std::to_string(k))
                            .Principal(Units(1000 + k))
                            .Rate(5.0f)
                            .Term(static_cast<std::int16_t>(12 + k))
                            .Starting(1, 2020)
                            .Payment(Cents(8600)));
    }
    return loans;
}

// A folder of two loans with their detail files, Qfen.Ptr at 2.
class ImportFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        Put(dir_ / "Ferrow.dat", RecordsOf({TestLoan("Old 1")
                                                .Serial(1)
                                                .Principal(Units(5000))
                                                .Rate(6.0f)
                                                .Term(24)
                                                .Starting(3, 2010)
                                                .DetailFile("Det1.Dat"),
                                            TestLoan("Old 2")
                                                .Serial(2)
                                                .Principal(Units(7000))
                                                .Rate(4.0f)
                                                .Term(36)
                                                .Starting(5, 2011)
                                                .DetailFile("Det2.Dat")}));
        Put(dir_ / "Det1.Dat", Fresh(24));
        Put(dir_ / "Det2.Dat", Fresh(36));
        Put(dir_ / "Qfen.Ptr", " 2\r\n");
        before_ = FilesOf(dir_.Path());
    }
    FolderImport Import(
        int count, const std::function<bool()>& stop = [] { return false; }) {
        LoanDatabase db;
        db.Dir = dir_.Path();
        db.Fs = &fs_;
        db.LastDetailNo = static_cast<std::int16_t>(std::stoi(Bytes(dir_ / "Qfen.Ptr")));
        return ImportIntoFolder(db, NewLoans(count), static_cast<std::size_t>(count), stop);
    }
    // The folder as it was, Qfen.Ptr aside, which may only have grown.
    void ExpectAsBefore() {
        Files now = FilesOf(dir_.Path());
        ASSERT_TRUE(now.count("Qfen.Ptr"));
        EXPECT_GE(std::stoi(now["Qfen.Ptr"]), 2);
        now.erase("Qfen.Ptr");
        Files was = before_;
        was.erase("Qfen.Ptr");
        EXPECT_EQ(now, was);
    }
    // Ferrow.dat holds the two old loans and `count` new ones, each new one naming a fresh
    // detail file of its term; no other file was added.
    void ExpectImported(int count) {
        const std::string data = Bytes(dir_ / "Ferrow.dat");
        ASSERT_EQ(data.size(), (2u + static_cast<std::size_t>(count)) * kRecordSize);
        EXPECT_EQ(data.substr(0, 2 * kRecordSize), before_["Ferrow.dat"]);
        Files now = FilesOf(dir_.Path());
        for (int k = 0; k < count; ++k) {
            RecordBytes bytes;
            std::copy_n(data.data() + (2 + k) * kRecordSize, kRecordSize, bytes.data());
            const LoanRecord loan = DecodeRecord(bytes);
            EXPECT_EQ(loan.SerialNo, 3 + k);
            EXPECT_EQ(loan.Title.Trimmed(), "New " + std::to_string(k));
            const std::string name = loan.PrepayFileName.Trimmed();
            EXPECT_EQ(now[name], Fresh(12 + k)) << name;
            now.erase(name);
        }
        now.erase("Ferrow.dat");
        now.erase("Qfen.Ptr");
        Files was = before_;
        was.erase("Ferrow.dat");
        was.erase("Qfen.Ptr");
        EXPECT_EQ(now, was);
    }

    TempDir dir_;
    FaultyFileSystem fs_;
    Files before_;
};

TEST_F(ImportFolder, AppendsTheLoansAfterTheOldOnes) {
    const FolderImport done = Import(3);
    EXPECT_TRUE(done.imported) << done.message;
    EXPECT_EQ(done.message, "");
    ExpectImported(3);
    EXPECT_EQ(Bytes(dir_ / "Qfen.Ptr"), " 5\r\n");
}

TEST_F(ImportFolder, TheFolderWorkDoesNotGrowWithTheRows) {
    const auto count = [this](int rows) {
        fs_.ClearLog();
        const int lists = fs_.Calls(FsOp::List), dirSyncs = fs_.Calls(FsOp::SyncDir),
                  renames = fs_.Calls(FsOp::Rename), syncs = fs_.Calls(FsOp::Sync);
        EXPECT_TRUE(Import(rows).imported);
        int pointerWrites = 0;
        for (const std::string& call : fs_.Log())
            if (call.rfind("rename Qfen.Ptr.tmp", 0) == 0) ++pointerWrites;
        return std::vector<int>{fs_.Calls(FsOp::List) - lists, fs_.Calls(FsOp::SyncDir) - dirSyncs,
                                fs_.Calls(FsOp::Rename) - renames, pointerWrites,
                                fs_.Calls(FsOp::Sync) - syncs - rows};
    };
    const std::vector<int> few = count(3);
    const std::vector<int> many = count(60);
    EXPECT_EQ(few, many);
    EXPECT_EQ(few[3], 1);  // Qfen.Ptr written once
    // The folder: once after Qfen.Ptr's rename, once after the detail files, once after
    // Ferrow.dat's rename.
    EXPECT_EQ(few[1], 3);
}

TEST(ImportIntoAnEmptyFolder, ListsTheFolderOnce) {
    TempDir dir;
    FaultyFileSystem fs;
    LoanDatabase db;
    db.Dir = dir.Path();
    db.Fs = &fs;
    const FolderImport done = ImportIntoFolder(db, NewLoans(20), 20, [] { return false; });
    EXPECT_TRUE(done.imported) << done.message;
    EXPECT_EQ(fs.Calls(FsOp::List), 1);
    EXPECT_EQ(Bytes(dir / "Ferrow.dat").size(), 20 * kRecordSize);
    EXPECT_EQ(Bytes(dir / "Qfen.Ptr"), " 20\r\n");
}

TEST_F(ImportFolder, AFailureAtAnyStepLeavesTheFolderAsItWasOrImportsAll) {
    // The steps of a whole import, counted on a copy of the folder.
    int steps = 0;
    {
        TempDir copy;
        for (const auto& [name, bytes] : before_) Put(copy / name, bytes);
        FaultyFileSystem counting;
        LoanDatabase db;
        db.Dir = copy.Path();
        db.Fs = &counting;
        db.LastDetailNo = 2;
        ASSERT_TRUE(ImportIntoFolder(db, NewLoans(3), 3, [] { return false; }).imported);
        steps = counting.CallsOfAnyKind();
    }
    ASSERT_GT(steps, 10);
    int refused = 0;
    for (int n = 1; n <= steps; ++n) {
        SCOPED_TRACE("failing call " + std::to_string(n));
        for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
            std::filesystem::remove(entry.path());
        for (const auto& [name, bytes] : before_) Put(dir_ / name, bytes);
        fs_.Heal();
        fs_.FailCall(n, n % 2 == 0 ? std::errc::io_error : std::errc::no_space_on_device);
        const FolderImport done = Import(3);
        if (done.imported) {
            ExpectImported(3);
            continue;
        }
        ++refused;
        EXPECT_NE(done.message.find(": nothing was imported."), std::string::npos) << done.message;
        ExpectAsBefore();
    }
    EXPECT_GT(refused, steps / 2);
}

// A power cut at any step (every call from it on failing, then the folder as the disk last
// had it) leaves Ferrow.dat old or new, every loan of a new one with its whole detail file; the
// next import finds nothing in its way and removes the files the cut one made.
TEST_F(ImportFolder, APowerCutAtAnyStepLeavesTheOldOrTheNewFolder) {
    Put(dir_ / "Ferrow.lck", "");  // the lock file, where the numbers taken are noted
    before_ = FilesOf(dir_.Path());
    int steps = 0;
    {
        fs_.ClearLog();
        const int calls = fs_.CallsOfAnyKind();
        ASSERT_TRUE(Import(3).imported);
        steps = fs_.CallsOfAnyKind() - calls;
    }
    int cutBefore = 0;
    for (int n = 1; n <= steps + 1; ++n) {
        SCOPED_TRACE("power cut at call " + std::to_string(n));
        for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
            std::filesystem::remove(entry.path());
        for (const auto& [name, bytes] : before_) Put(dir_ / name, bytes);
        fs_.Heal();
        fs_.TrackDurability(dir_.Path());
        fs_.CrashAtCall(n);
        Import(3);
        fs_.CutPower();
        fs_.Heal();
        const std::string data = Bytes(dir_ / "Ferrow.dat");
        ASSERT_TRUE(data.size() == 2 * kRecordSize || data.size() == 5 * kRecordSize);
        EXPECT_EQ(data.substr(0, 2 * kRecordSize), before_["Ferrow.dat"]);
        if (data.size() == 2 * kRecordSize) ++cutBefore;
        // The next import goes ahead, and afterwards every detail file is a record's.
        const FolderImport next = Import(1);
        ASSERT_TRUE(next.imported) << next.message;
        const std::string after = Bytes(dir_ / "Ferrow.dat");
        std::set<std::string> named;
        for (std::size_t at = 0; at < after.size(); at += kRecordSize) {
            RecordBytes bytes;
            std::copy_n(after.data() + at, kRecordSize, bytes.data());
            const LoanRecord loan = DecodeRecord(bytes);
            named.insert(loan.PrepayFileName.Trimmed());
            EXPECT_EQ(Bytes(dir_ / loan.PrepayFileName.Trimmed()), Fresh(loan.TermMonths));
        }
        for (const auto& [name, bytes] : FilesOf(dir_.Path())) {
            if (name.rfind("Det", 0) == 0) {
                EXPECT_TRUE(named.count(name)) << name;
            }
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        }
    }
    EXPECT_GT(cutBefore, steps / 2);
}

TEST_F(ImportFolder, AFullDiskSaysSoAndTakesBackTheFilesMade) {
    fs_.Arm(FaultyFileSystem::Fault{FsOp::Write, 1, std::errc::no_space_on_device, false, false,
                                    false, "Det4.Dat"});
    const FolderImport done = Import(3);
    EXPECT_FALSE(done.imported);
    EXPECT_EQ(done.message, "The disk is full: nothing was imported.");
    ExpectAsBefore();
}

TEST_F(ImportFolder, AStopBetweenFilesTakesBackTheFilesMade) {
    for (const int after : {0, 1, 2, 3}) {
        SCOPED_TRACE(after);
        int asked = 0;
        const FolderImport done = Import(3, [&] { return asked++ >= after; });
        EXPECT_TRUE(done.stopped);
        EXPECT_FALSE(done.imported);
        ExpectAsBefore();
    }
}

TEST_F(ImportFolder, MoreLoansThanFreeNumbersAreRefusedBeforeAnythingIsWritten) {
    // Records naming Det1.Dat .. Det32765.Dat leave two numbers free.
    std::vector<LoanRecord> named;
    for (int n = 1; n <= 32765; ++n)
        named.push_back(TestLoan("L").Serial(n).DetailFile(DetailFileName(n)));
    Put(dir_ / "Ferrow.dat", RecordsOf(named));
    before_ = FilesOf(dir_.Path());
    const FolderImport done = Import(3);
    EXPECT_FALSE(done.imported);
    EXPECT_EQ(done.message, NoRoomText(3, 2));
    EXPECT_EQ(done.message,
              "Nothing was imported: the file holds 3 loans, but the data folder has room for 2 "
              "more (every loan needs a detail file of its own, and their numbers run to "
              "32767).");
    EXPECT_EQ(FilesOf(dir_.Path()), before_);
    EXPECT_TRUE(Import(2).imported);
}

// The desktop program's append: the same all or nothing against its Working file.
TEST(ImportAppend, AFailureAtAnyStepLeavesTheRunAsItWasOrAppendsAll) {
    for (int n = 1;; ++n) {
        SCOPED_TRACE("failing call " + std::to_string(n));
        TempDir dir;
        Put(dir / "Ferrow.dat", RecordsOf({TestLoan("Old")
                                               .Serial(1)
                                               .Principal(Units(5000))
                                               .Rate(6.0f)
                                               .Term(24)
                                               .Starting(3, 2010)
                                               .DetailFile("Det1.Dat")}));
        Put(dir / "Det1.Dat", Fresh(24));
        FaultyFileSystem fs;
        ScriptedPrompter prompter;
        LoanDatabase db;
        db.Dir = dir.Path();
        db.Fs = &fs;
        ReadPointerFile(db, prompter);
        ASSERT_TRUE(OpenLoanDatabase(db, prompter));
        const Files before = FilesOf(dir.Path());
        fs.FailCall(n);
        const bool appended = AppendLoans(db, prompter, NewLoans(3));
        if (fs.FailuresInjected() == 0) {
            EXPECT_TRUE(appended);
            break;  // past the last step
        }
        fs.Heal();
        Files now = FilesOf(dir.Path());
        if (appended) {
            EXPECT_EQ(db.RecordCount, 4);
            continue;
        }
        EXPECT_EQ(db.RecordCount, 1);
        // Said, or asked about (a failing write of the Working file asks "Disk Error").
        EXPECT_FALSE(prompter.messages.empty() && prompter.questions.empty());
        // No detail file beyond the old one; the Working file holds the one record.
        for (const auto& [name, bytes] : now)
            EXPECT_TRUE(before.count(name) || name == "Qfen.Ptr") << name;
        EXPECT_EQ(now["Ferrow.tmp"].size(), kRecordSize);
    }
}

}  // namespace
}  // namespace ferrow
