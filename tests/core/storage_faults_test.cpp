// Saving the database when the file system fails: at every single step of SaveDataFile, with
// the power going off at every step, with short writes and a full disk. Ferrow.dat must always
// hold either its old or its new content, whole, and Ferrow.tmp must stay when the save failed.
#include <gtest/gtest.h>

#include <memory>

#include "faulty_filesystem.h"
#include "scripted_prompter.h"
#include "storage/database.h"
#include "storage/datafiles.h"
#include "storage/filesystem.h"
#include "storage_fixture.h"

namespace ferrow {
namespace {

using testing::DataFileBytes;
using testing::FaultyFileSystem;
using testing::FileNames;
using testing::FsOp;
using testing::ReadBytes;
using testing::ScriptedPrompter;
using testing::TempDir;
using testing::WriteBytes;
using Names = std::vector<std::string>;

// A started database with changes of its own: record 2 retitled, record 4 appended. The
// fault-injecting file system is healthy until a test arms it.
struct ChangedRun {
    FaultyFileSystem fs;
    TempDir dir;
    ScriptedPrompter prompter;
    LoanDatabase db;
    std::string oldData;
    std::string newData;
    std::string working;  // Ferrow.tmp as the run left it

    ChangedRun() {
        auto loans = testing::NumberedLoans(3);
        oldData = DataFileBytes(loans);
        WriteBytes(dir / "Ferrow.dat", oldData);
        db.Dir = dir.Path();
        db.Fs = &fs;
        EXPECT_TRUE(OpenLoanDatabase(db, prompter));
        loans[1].Title.Assign("Retitled");
        db.CurrentLoan = loans[1];
        EXPECT_TRUE(WriteRecord(db, prompter, 2));
        db.CurrentLoan = testing::MakeLoan("Appended", "Det4.Dat");
        EXPECT_TRUE(WriteRecord(db, prompter, 4));
        db.RecordCount = 4;
        loans.push_back(testing::MakeLoan("Appended", "Det4.Dat"));
        newData = DataFileBytes(loans);
        working = ReadBytes(dir / "Ferrow.tmp");
        EXPECT_EQ(working, newData);
        prompter.Clear();
        fs.ClearLog();
    }
};

std::string Joined(const std::vector<std::string>& log) {
    std::string out;
    for (const auto& l : log) out += "  " + l + "\n";
    return out;
}

// How many file-system calls a clean save makes; every one of them is a step to fail.
int StepsOfACleanSave() {
    ChangedRun run;
    EXPECT_TRUE(SaveDataFile(run.db, run.prompter));
    EXPECT_EQ(ReadBytes(run.dir / "Ferrow.dat"), run.newData);
    return static_cast<int>(run.fs.Log().size());
}

TEST(StorageFaults, CleanSaveWritesThroughATemporaryFile) {
    ChangedRun run;
    ASSERT_TRUE(SaveDataFile(run.db, run.prompter));
    const auto& log = run.fs.Log();
    auto at = [&](const std::string& entry) {
        return std::find(log.begin(), log.end(), entry) - log.begin();
    };
    // The old file is replaced only by a complete, synced copy, and Ferrow.tmp goes last.
    ASSERT_LT(at("sync Ferrow.dat.tmp"), static_cast<long>(log.size())) << Joined(log);
    EXPECT_LT(at("sync Ferrow.dat.tmp"), at("rename Ferrow.dat.tmp -> Ferrow.dat")) << Joined(log);
    EXPECT_LT(at("rename Ferrow.dat.tmp -> Ferrow.dat"), at("remove Ferrow.tmp")) << Joined(log);
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(),
                      [](const std::string& l) { return l.starts_with("remove Ferrow.dat"); }),
        0)
        << "Ferrow.dat is never deleted\n"
        << Joined(log);
    EXPECT_EQ(FileNames(run.dir.Path()), Names{"Ferrow.dat"});
}

TEST(StorageFaults, SaveFailingAtEachStep) {
    const int steps = StepsOfACleanSave();
    ASSERT_GE(steps, 6);
    int failedSaves = 0, oldKept = 0;
    for (int k = 1; k <= steps; ++k) {
        ChangedRun run;
        run.fs.FailCall(k, std::errc::io_error);
        bool saved = SaveDataFile(run.db, run.prompter);
        const std::string where = "failing call " + std::to_string(k) + "\n" + Joined(run.fs.Log());
        ASSERT_EQ(run.fs.FailuresInjected(), 1) << where;
        const std::string data = ReadBytes(run.dir / "Ferrow.dat");
        EXPECT_TRUE(data == run.oldData || data == run.newData) << where;
        EXPECT_FALSE(std::filesystem::exists(run.dir / "Ferrow.dat.tmp")) << where;
        if (!saved) {
            ++failedSaves;
            if (data == run.oldData) ++oldKept;
            EXPECT_EQ(ReadBytes(run.dir / "Ferrow.tmp"), run.working) << where;
            ASSERT_FALSE(run.prompter.messages.empty()) << where;
            EXPECT_EQ(run.prompter.messages.back().icon, MessageIcon::Stop) << where;
            // The message says which content Ferrow.dat holds: it is never "unchanged" when the
            // new records are already in place (a directory sync failing after the rename).
            const std::string& text = run.prompter.messages.back().text;
            if (data == run.oldData)
                EXPECT_NE(text.find("It is unchanged"), std::string::npos) << where << text;
            else
                EXPECT_NE(text.find("holds the new records"), std::string::npos) << where << text;
        } else {
            EXPECT_EQ(data, run.newData) << where;
            // Only the very last step, deleting Ferrow.tmp, may fail after a good save; it says so.
            if (std::filesystem::exists(run.dir / "Ferrow.tmp")) {
                EXPECT_EQ(run.prompter.messages.size(), 1u) << where;
            } else {
                EXPECT_TRUE(run.prompter.messages.empty()) << where;
            }
        }
    }
    EXPECT_GE(failedSaves, 5);
    EXPECT_GE(oldKept, 4);
}

TEST(StorageFaults, PowerGoesOffAtEachStep) {
    const int steps = StepsOfACleanSave();
    for (int k = 1; k <= steps; ++k) {
        ChangedRun run;
        run.fs.CrashAtCall(k);
        SaveDataFile(run.db, run.prompter);
        const std::string where =
            "crash at call " + std::to_string(k) + "\n" + Joined(run.fs.Log());
        const std::string data = ReadBytes(run.dir / "Ferrow.dat");
        EXPECT_TRUE(data == run.oldData || data == run.newData) << where;
        // The Working file, the run's only other copy, survives every crash.
        EXPECT_EQ(ReadBytes(run.dir / "Ferrow.tmp"), run.working) << where;
    }
}

// The power goes at each step of a save, and once after it: the disk keeps only what was synced
// (a file never synced comes back empty, a rename the folder never synced is undone). Ferrow.dat
// still holds the old or the new records whole, the new ones once the save said it was done,
// and while it holds the old ones the Working file keeps the run's changes.
TEST(StorageFaults, PowerCutAtEachStepLeavesOnlyWhatWasSynced) {
    const int steps = StepsOfACleanSave();
    int newKept = 0;
    for (int k = 1; k <= steps + 1; ++k) {
        ChangedRun run;
        run.fs.TrackDurability(run.dir.Path());
        run.fs.CrashAtCall(k);
        const bool saved = SaveDataFile(run.db, run.prompter);
        const std::string where =
            "power cut at call " + std::to_string(k) + "\n" + Joined(run.fs.Log());
        run.fs.Heal();
        run.fs.CutPower();
        const std::string data = ReadBytes(run.dir / "Ferrow.dat");
        EXPECT_TRUE(data == run.oldData || data == run.newData) << where << data.size();
        if (saved) {
            EXPECT_EQ(data, run.newData) << where;
        }
        if (data == run.newData) ++newKept;
        if (data == run.oldData) {
            EXPECT_EQ(ReadBytes(run.dir / "Ferrow.tmp"), run.working) << where;
        }
    }
    // The cut after the last step finds the new records.
    EXPECT_GE(newKept, 1);
}

// An error the user may retry (access denied) at any step of the write: Retry finishes the save.
TEST(StorageFaults, RetryAfterAFailedStepSaves) {
    const int steps = StepsOfACleanSave();
    int retried = 0;
    for (int k = 1; k <= steps; ++k) {
        ChangedRun run;
        run.fs.FailCall(k, std::errc::permission_denied);
        run.prompter.QueueAnswer(Answer::Retry);
        bool saved = SaveDataFile(run.db, run.prompter);
        const std::string where = "failing call " + std::to_string(k) + "\n" + Joined(run.fs.Log());
        EXPECT_EQ(ReadBytes(run.dir / "Ferrow.dat"), run.newData) << where;
        if (run.prompter.questions.empty()) continue;  // closing or deleting Ferrow.tmp
        ++retried;
        EXPECT_TRUE(saved) << where;
        EXPECT_EQ(run.prompter.questions[0].text, "Can't open your file for that type of access.");
        EXPECT_EQ(FileNames(run.dir.Path()), Names{"Ferrow.dat"}) << where;
    }
    EXPECT_GE(retried, 6);
}

TEST(StorageFaults, DiskFullAfterAShortWrite) {
    ChangedRun run;
    run.fs.ShortWriteNth(1);
    run.fs.FailNth(FsOp::Write, 2, std::errc::no_space_on_device);
    EXPECT_FALSE(SaveDataFile(run.db, run.prompter));
    ASSERT_EQ(run.prompter.questions.size(), 1u);
    EXPECT_EQ(run.prompter.questions[0].text, "Disk is full.  Continue?");
    EXPECT_EQ(run.prompter.questions[0].buttons, Buttons::YesNoCancel);
    EXPECT_EQ(run.prompter.questions[0].icon, MessageIcon::Question);
    EXPECT_EQ(ReadBytes(run.dir / "Ferrow.dat"), run.oldData);
    EXPECT_EQ(ReadBytes(run.dir / "Ferrow.tmp"), run.working);
    EXPECT_EQ(FileNames(run.dir.Path()), (Names{"Ferrow.dat", "Ferrow.tmp"}));
    EXPECT_EQ(run.prompter.messages.size(), 1u);
}

TEST(StorageFaults, ShortWritesAloneStillSaveEverything) {
    ChangedRun run;
    for (int n = 1; n <= 5; ++n) run.fs.ShortWriteNth(n);
    EXPECT_TRUE(SaveDataFile(run.db, run.prompter));
    EXPECT_EQ(ReadBytes(run.dir / "Ferrow.dat"), run.newData);
    EXPECT_TRUE(run.prompter.messages.empty());
}

// A failed save keeps the Working file open, so the exit can be tried again.
TEST(StorageFaults, SaveCanBeRepeatedAfterAFailure) {
    ChangedRun run;
    run.fs.FailNth(FsOp::Rename, 1, std::errc::io_error);
    EXPECT_FALSE(SaveDataFile(run.db, run.prompter));
    EXPECT_EQ(ReadBytes(run.dir / "Ferrow.dat"), run.oldData);
    EXPECT_TRUE(run.db.Working.IsOpen());
    EXPECT_TRUE(SaveDataFile(run.db, run.prompter));
    EXPECT_EQ(ReadBytes(run.dir / "Ferrow.dat"), run.newData);
    EXPECT_EQ(FileNames(run.dir.Path()), Names{"Ferrow.dat"});
}

// A failure while starting: reading Ferrow.dat fails once and is retried.
TEST(StorageFaults, StartRetriesAFailedRead) {
    FaultyFileSystem fs;
    TempDir dir;
    ScriptedPrompter prompter;
    const std::string data = DataFileBytes(testing::NumberedLoans(3));
    WriteBytes(dir / "Ferrow.dat", data);
    LoanDatabase db;
    db.Dir = dir.Path();
    db.Fs = &fs;
    fs.FailNth(FsOp::Read, 1, std::errc::device_or_resource_busy);
    prompter.QueueAnswer(Answer::Retry);
    ASSERT_TRUE(OpenLoanDatabase(db, prompter));
    EXPECT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "This file is already open");
    EXPECT_EQ(db.RecordCount, 3);
    EXPECT_EQ(ReadBytes(dir / "Ferrow.tmp"), data);
}

// Damaged records: any bytes at all, negative and huge terms, months 0 and 13, any year index.
// Nothing crashes, detail files stay within 360 lines, and the save copies every byte as it was.
TEST(StorageFaults, DamagedRecordsAreHandled) {
    TempDir dir;
    std::string data;
    for (unsigned char fill : {0x00, 0x80, 0xFF, 0x7F}) {
        RecordBytes b;
        b.fill(static_cast<char>(fill));
        data.append(b.data(), b.size());
    }
    struct Damage {
        std::int16_t term, month, yearIndex;
    } damages[] = {{-5, 0, -32768}, {32767, 13, 32767}, {361, -1, 0}, {-32768, 32767, -1}};
    int detailNo = 10;
    for (const auto& d : damages) {
        LoanRecord r = testing::MakeLoan("Damaged", DetailFileName(detailNo++), d.term);
        r.StartMonth = d.month;
        r.StartYearIndex = d.yearIndex;
        r.FixedPrepayFrom = -7;
        r.FixedPrepayTo = 32767;
        RecordBytes b = EncodeRecord(r);
        data.append(b.data(), b.size());
    }
    data += "xyz";  // and a partial record at the end
    WriteBytes(dir / "Ferrow.dat", data);

    ScriptedPrompter prompter;
    LoanDatabase db;
    db.Dir = dir.Path();
    ASSERT_TRUE(OpenLoanDatabase(db, prompter));
    ASSERT_EQ(db.RecordCount, 8);
    for (int n = 1; n <= db.RecordCount; ++n) {
        ASSERT_TRUE(ReadRecord(db, prompter, n));
        LoadPrepayments(db, prompter);
        const std::string name = db.CurrentLoan.PrepayFileName.Trimmed();
        if (BuildPrepaymentFile(db, prompter)) {
            std::string content = ReadBytes(ResolveDataFile(RealFileSystem(), dir.Path(), name));
            long lines = std::count(content.begin(), content.end(), '\n');
            EXPECT_EQ(lines, std::clamp<long>(db.CurrentLoan.TermMonths, 0, 360)) << n;
        }
        DeletePrepaymentFile(db);
    }
    ASSERT_TRUE(SaveDataFile(db, prompter));
    EXPECT_EQ(ReadBytes(dir / "Ferrow.dat"), data.substr(0, 8 * kRecordSize));
}

}  // namespace
}  // namespace ferrow
