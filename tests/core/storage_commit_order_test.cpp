// Every operation that puts a file in place of another keeps the same order of file calls: the
// new content is written under another name and synced, then renamed over the old file, and
// the folder is synced after the rename before the operation reports success; nothing written
// is left without a sync. No file is deleted while a rename before it, or the deletion of the
// Working file (whose records name the detail files), is not yet durable. A power cut between
// any two calls then leaves the old file or the whole new one, and never a record whose detail
// file is gone. Checked on the calls each operation makes on a healthy file system, as the
// fault-injecting one logs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "editing/importloans.h"
#include "faulty_filesystem.h"
#include "storage/database.h"
#include "storage/detailfile.h"
#include "storage/exportfile.h"
#include "storage/userfile.h"
#include "storage_fixture.h"

namespace ferrow {
namespace {

using testing::DataFileBytes;
using testing::FaultyFileSystem;
using testing::MakeLoan;
using testing::NumberedLoans;
using testing::ScriptedPrompter;
using testing::TempDir;
using testing::WriteBytes;
using Log = std::vector<std::string>;

// What in `log` breaks the order, one line per fault; empty when nothing does. `folder` is the
// name the log gives the data folder.
std::vector<std::string> OrderFaults(const Log& log, const std::string& folder) {
    std::vector<std::string> faults;
    const auto at = [&](std::size_t from, std::size_t to, const std::string& entry) {
        for (std::size_t k = from; k < to; ++k) {
            if (log[k] == entry) return true;
        }
        return false;
    };
    std::vector<std::size_t> awaited;  // the renames and the Working file's deletion
    std::set<std::string> unsynced;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const std::string& entry = log[i];
        if (entry.starts_with("write ") || entry.starts_with("truncate ")) {
            const std::string name = entry.substr(entry.find(' ') + 1);
            if (!at(i, log.size(), "sync " + name) && unsynced.insert(name).second)
                faults.push_back(entry + " without a sync of " + name + " after it");
        }
        if (entry.starts_with("remove ")) {
            for (std::size_t r : awaited) {
                if (!at(r, i, "syncdir " + folder))
                    faults.push_back(entry + " before the folder sync after " + log[r]);
            }
            if (entry == "remove Ferrow.tmp") awaited.push_back(i);
        }
        if (!entry.starts_with("rename ") || entry.ends_with("(failed)")) continue;
        awaited.push_back(i);
        const std::string from = entry.substr(7, entry.find(" -> ") - 7);
        std::size_t written = i;
        for (std::size_t k = 0; k < i; ++k) {
            if (log[k] == "write " + from || log[k] == "truncate " + from) written = k;
        }
        if (written < i && !at(written, i, "sync " + from))
            faults.push_back(entry + " without a sync of " + from + " after its last write");
        if (!at(i, log.size(), "syncdir " + folder))
            faults.push_back(entry + " without a folder sync after it");
    }
    return faults;
}

std::string Joined(const Log& log) {
    std::string out;
    for (const std::string& entry : log) out += "  " + entry + "\n";
    return out;
}

// A data folder of three loans with their detail files; the run is started unless the
// operation is the start itself.
struct Folder {
    FaultyFileSystem fs;  // outlives the database that uses it
    TempDir dir;
    ScriptedPrompter prompter;
    LoanDatabase db;

    Folder() {
        WriteBytes(dir / "Ferrow.dat", DataFileBytes(NumberedLoans(3)));
        for (const char* name : {"Det1.Dat", "Det2.Dat", "Det3.Dat"}) WriteBytes(dir / name, "");
        WriteBytes(dir / "Qfen.Ptr", " 3\r\n");
        db.Dir = dir.Path();
        db.Fs = &fs;
    }
    bool Start() {
        ReadPointerFile(db, prompter);
        return OpenLoanDatabase(db, prompter);
    }
};

struct Operation {
    const char* name;
    bool started;                          // the run is started before the log begins
    std::function<void(Folder&)> prepare;  // then this, before the log begins
    std::function<bool(Folder&)> perform;  // the operation, true when it reports success
    // The files it must put in place, each by a rename (a name ending in "-" stands for every
    // name it begins).
    std::vector<std::string> replaced;
};

std::vector<DetailLine> Lines(int n, const char* amount) {
    std::vector<DetailLine> lines;
    for (int i = 1; i <= n; ++i) lines.push_back({std::to_string(i), amount, "paid"});
    return lines;
}

const Operation kOperations[] = {
    {"StartCopiesTheDataFile",
     false,
     [](Folder&) {},
     [](Folder& r) { return r.Start(); },
     {"Ferrow.tmp"}},
    {"StartKeepsALeftoverWorkingFile",
     false,
     [](Folder& r) {
         WriteBytes(r.dir / "Ferrow.tmp", DataFileBytes(NumberedLoans(2)));
         r.prompter.QueueAnswer(Answer::No);
     },
     [](Folder& r) { return r.Start(); },
     {"Ferrow-unsaved-", "Ferrow.tmp"}},
    {"DeleteARecord",
     true,
     [](Folder&) {},
     [](Folder& r) { return DeleteWorkingRecord(r.db, r.prompter, 2); },
     {"Ferrow.tmp"}},
    {"SaveAChange",
     true,
     [](Folder& r) {
         r.db.CurrentLoan = MakeLoan("Retitled", "Det2.Dat");
         ASSERT_TRUE(WriteRecord(r.db, r.prompter, 2));
     },
     [](Folder& r) { return SaveDataFile(r.db, r.prompter); },
     {"Ferrow.dat"}},
    {"SaveAfterADeleteRemovesItsDetailFile",
     true,
     [](Folder& r) { ASSERT_TRUE(DeleteWorkingRecord(r.db, r.prompter, 2)); },
     [](Folder& r) { return SaveDataFile(r.db, r.prompter); },
     {"Ferrow.dat"}},
    {"WriteThePointerFile",
     true,
     [](Folder& r) { r.db.LastDetailNo = 9; },
     [](Folder& r) { return WritePointerFile(r.db, r.prompter); },
     {"Qfen.Ptr"}},
    {"StorePrepayments",
     true,
     [](Folder&) {},
     [](Folder& r) { return WriteCurrentDetailFile(r.db, r.prompter, Lines(12, "100.0")); },
     {"Qfen.Ptr", "Det4.Dat"}},
    {"BuildAFreshDetailFile",
     true,
     [](Folder& r) { r.db.CurrentLoan = MakeLoan("New", "Det8.Dat"); },
     [](Folder& r) { return BuildPrepaymentFile(r.db, r.prompter); },
     {"Det8.Dat"}},
    {"ImportLoans",
     true,
     [](Folder&) {},
     [](Folder& r) {
         return AppendLoans(r.db, r.prompter,
                            {MakeLoan("Imported 1", ""), MakeLoan("Imported 2", "")});
     },
     {"Qfen.Ptr"}},
    {"ImportIntoTheFolder",
     false,
     [](Folder& r) { r.db.LastDetailNo = 3; },
     [](Folder& r) {
         const std::vector<LoanRecord> loans = {MakeLoan("Imported 1", ""),
                                                MakeLoan("Imported 2", "")};
         return ImportIntoFolder(r.db, loans, loans.size(), [] { return false; }).imported;
     },
     {"Ferrow.dat", "Qfen.Ptr"}},
    {"PurgeEverything",
     true,
     [](Folder& r) { r.prompter.QueueAnswer(Answer::Ok); },
     [](Folder& r) { return PurgeAllData(r.db, r.prompter); },
     {"Ferrow.dat", "Ferrow.tmp", "Qfen.Ptr"}},
    {"WriteAReportFile",
     true,
     [](Folder&) {},
     [](Folder& r) {
         std::error_code ec;
         return WriteUserFile(r.fs, r.db.Dir, "report.txt", "Loan report\r\n", ec);
     },
     {"report.txt"}},
    {"WriteAnExportFile",
     true,
     [](Folder&) {},
     [](Folder& r) {
         std::error_code ec;
         return WriteExportFile(r.fs, r.db.Dir, r.db.Dir / "loans.csv", "title\r\nHouse\r\n", ec);
     },
     {"loans.csv"}},
};

class CommitOrderTest : public ::testing::TestWithParam<Operation> {};

TEST_P(CommitOrderTest, SyncsTheFileBeforeItsRenameAndTheFolderAfter) {
    const Operation& op = GetParam();
    Folder run;
    if (op.started) {
        ASSERT_TRUE(run.Start());
    }
    op.prepare(run);
    run.prompter.Clear();
    run.fs.ClearLog();
    ASSERT_TRUE(op.perform(run)) << ::testing::PrintToString(run.prompter.MessageTexts());
    const Log& log = run.fs.Log();
    for (const std::string& name : op.replaced) {
        EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                                [&](const std::string& entry) {
                                    if (!entry.starts_with("rename ")) return false;
                                    const std::string to = entry.substr(entry.find(" -> ") + 4);
                                    return name.ends_with('-') ? to.starts_with(name) : to == name;
                                }))
            << name << " is not put in place\n"
            << Joined(log);
    }
    EXPECT_EQ(OrderFaults(log, run.dir.Path().filename().string()), std::vector<std::string>{})
        << Joined(log);
}

INSTANTIATE_TEST_SUITE_P(Storage, CommitOrderTest, ::testing::ValuesIn(kOperations),
                         [](const auto& info) { return std::string(info.param.name); });

// The check itself, on logs written by hand: each step left out is told.
TEST(CommitOrder, EachMissingStepIsFound) {
    const Log good = {"open F.tmp",        "write F.tmp", "sync F.tmp", "close F.tmp",
                      "rename F.tmp -> F", "syncdir d",   "remove G"};
    EXPECT_EQ(OrderFaults(good, "d"), std::vector<std::string>{});
    const Log noSync = {"open F.tmp",  "write F.tmp",       "sync F.tmp",
                        "write F.tmp", "rename F.tmp -> F", "syncdir d"};
    EXPECT_EQ(OrderFaults(noSync, "d"),
              (std::vector<std::string>{
                  "write F.tmp without a sync of F.tmp after it",
                  "rename F.tmp -> F without a sync of F.tmp after its last write"}));
    const Log noFolderSync = {"write F.tmp", "sync F.tmp", "rename F.tmp -> F", "syncdir e"};
    EXPECT_EQ(OrderFaults(noFolderSync, "d"),
              std::vector<std::string>{"rename F.tmp -> F without a folder sync after it"});
    const Log removedEarly = {"write F.tmp", "sync F.tmp", "rename F.tmp -> F", "remove G",
                              "syncdir d"};
    EXPECT_EQ(OrderFaults(removedEarly, "d"),
              std::vector<std::string>{"remove G before the folder sync after rename F.tmp -> F"});
    const Log neverSynced = {"open N", "write N", "sync N", "write N", "close N", "syncdir d"};
    EXPECT_EQ(OrderFaults(neverSynced, "d"),
              std::vector<std::string>{"write N without a sync of N after it"});
    const Log detailsBeforeTheWorkingFile = {"remove Ferrow.tmp", "remove Det1.Dat", "syncdir d"};
    EXPECT_EQ(
        OrderFaults(detailsBeforeTheWorkingFile, "d"),
        std::vector<std::string>{"remove Det1.Dat before the folder sync after remove Ferrow.tmp"});
}

}  // namespace
}  // namespace ferrow
