// Faults injected into the file operations: for every step of a save, a detail file write, the
// Pointer file and the start-up copy, that step fails (an error, a full disk, a write cut short,
// or the power going at that moment), and the files must afterwards hold either their old or
// their complete new content, with the failure reported. At the end, a real process is killed
// at random moments of a long save.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/faulty_filesystem.h"
#include "core/scripted_prompter.h"
#include "core/storage_fixture.h"
#include "editing/editing.h"
#include "editing/editorstate.h"
#include "storage/database.h"
#include "storage/datafiles.h"
#include "storage/detailfile.h"
#include "storage/filesystem.h"

namespace ferrow::testing {
namespace {

struct FaultKind {
    const char* name;
    FsOp op;
    std::errc error = std::errc::io_error;
    bool shortWrite = false;
    bool powerLoss = false;
};

// Every kind of step that can fail, and the ways a write goes wrong.
const FaultKind kFaults[] = {
    {"open fails", FsOp::Open},
    {"read fails", FsOp::Read},
    {"write fails", FsOp::Write},
    {"disk full on write", FsOp::Write, std::errc::no_space_on_device},
    {"write cut short", FsOp::Write, std::errc::io_error, true},
    {"sync fails", FsOp::Sync},
    {"close fails", FsOp::Close},
    {"size fails", FsOp::Size},
    {"rename fails", FsOp::Rename},
    {"delete fails", FsOp::Remove},
    {"directory sync fails", FsOp::SyncDir},
    {"listing fails", FsOp::List},
    {"any call fails", FsOp::kCount},
    {"disk full on any call", FsOp::kCount, std::errc::no_space_on_device},
    {"power lost", FsOp::kCount, std::errc::io_error, false, true},
};

void PrintTo(const FaultKind& fault, std::ostream* os) { *os << fault.name; }

std::string FaultName(const ::testing::TestParamInfo<FaultKind>& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

// The faults of every kind but those an operation never calls.
std::vector<FaultKind> FaultsBut(std::initializer_list<FsOp> notCalled) {
    std::vector<FaultKind> faults;
    for (const FaultKind& f : kFaults) {
        if (std::find(notCalled.begin(), notCalled.end(), f.op) == notCalled.end())
            faults.push_back(f);
    }
    return faults;
}

void Arm(FaultyFileSystem& fs, const FaultKind& fault, int n) {
    if (fault.powerLoss) {
        fs.CrashAtCall(n);
    } else if (fault.shortWrite) {
        fs.ShortWriteNth(n);
    } else {
        fs.FailNth(fault.op, n, fault.error);
    }
}

// The errno the message must name for a fault.
int ErrnoOf(const FaultKind& fault) { return static_cast<int>(fault.error); }

// How the user answers the disk error boxes.
struct Answering {
    const char* name;
    Answer answer;
};
void PrintTo(const Answering& a, std::ostream* os) { *os << "the user " << a.name; }
const Answering kAnswers[] = {{"gives up", Answer::Cancel}, {"retries", Answer::Retry}};

int totalInjected = 0;

// Prints how many runs had a fault injected, for the record of what was survived.
class FaultTally : public ::testing::Environment {
  public:
    void TearDown() override {
        if (totalInjected > 0)
            std::cout << "[ faults    ] " << totalInjected << " runs with an injected fault\n";
    }
};
[[maybe_unused]] ::testing::Environment* const kTally =
    ::testing::AddGlobalTestEnvironment(new FaultTally);

// Runs `scenario` with the n-th step of the fault's kind failing, for n = 1, 2, ... until a run
// reaches no such step. `scenario` sets up its own directory, arms the fault through `arm` once
// its files are in place, and checks the outcome. Returns how many runs had a fault injected.
int ForEveryStep(
    const FaultKind& fault,
    const std::function<void(FaultyFileSystem&, const std::function<void()>&)>& scenario) {
    int runs = 0;
    for (int n = 1; n < 400; ++n) {
        FaultyFileSystem fs;
        SCOPED_TRACE(std::string(fault.name) + " at step " + std::to_string(n));
        scenario(fs, [&] { Arm(fs, fault, n); });
        if (fs.FailuresInjected() == 0) return runs;
        ++runs;
        ++totalInjected;
        if (::testing::Test::HasFailure()) return runs;
    }
    ADD_FAILURE() << "the operation never ran out of steps";
    return runs;
}

// A whole file in one read (the fixture's reader goes a character at a time, too slow for 10 MB
// under the sanitizers).
std::string FileBytes(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

bool HasMessageStartingWith(const ScriptedPrompter& prompter, const std::string& start) {
    for (const std::string& text : prompter.MessageTexts())
        if (text.rfind(start, 0) == 0) return true;
    return false;
}

std::string MessagesOf(const ScriptedPrompter& prompter) {
    std::string all;
    for (const std::string& text : prompter.MessageTexts()) all += "[" + text + "] ";
    return all;
}

// The records before the run, and the same records after its edits (record 2 changed, one
// record appended).
std::vector<LoanRecord> OldLoans(int count = 3) { return NumberedLoans(count); }
std::vector<LoanRecord> NewLoans(int count = 3) {
    std::vector<LoanRecord> loans = NumberedLoans(count + 1);
    loans[1].Comments.Assign("changed in this run");
    return loans;
}

// Opens the database on a healthy file system and makes the run's edits.
void OpenAndEdit(LoanDatabase& db, ScriptedPrompter& prompter, int count = 3) {
    ASSERT_TRUE(OpenLoanDatabase(db, prompter));
    const std::vector<LoanRecord> wanted = NewLoans(count);
    db.CurrentLoan = wanted[1];
    ASSERT_TRUE(WriteRecord(db, prompter, 2));
    db.CurrentLoan = wanted[static_cast<std::size_t>(count)];
    ASSERT_TRUE(WriteRecord(db, prompter, count + 1));
    db.RecordCount = count + 1;
    prompter.Clear();
}

// Fails every step of the kind in turn while `count` records plus the run's edits are saved.
int CheckSave(const FaultKind& fault, const Answering& answering, int count) {
    const std::string oldBytes = DataFileBytes(OldLoans(count));
    const std::string newBytes = DataFileBytes(NewLoans(count));
    return ForEveryStep(fault, [&](FaultyFileSystem& fs, const std::function<void()>& arm) {
        TempDir dir;
        WriteBytes(dir / kLoanDataFile, oldBytes);
        ScriptedPrompter prompter(answering.answer);
        LoanDatabase db;
        db.Dir = dir.Path();
        db.Fs = &fs;
        OpenAndEdit(db, prompter, count);

        arm();
        const bool saved = SaveDataFile(db, prompter);
        fs.Heal();

        const std::string after = FileBytes(dir / kLoanDataFile);
        EXPECT_TRUE(after == oldBytes || after == newBytes)
            << "Ferrow.dat holds " << after.size() << " bytes that are neither old nor new";
        if (saved) {
            EXPECT_EQ(after, newBytes) << "a save reported as done left the old file";
        } else {
            EXPECT_TRUE(HasMessageStartingWith(prompter, "Ferrow.dat could not be saved"))
                << MessagesOf(prompter);
            // The run's records are all still in the Working file...
            const std::string working = FileBytes(dir / kWorkingFile);
            ASSERT_GE(working.size(), newBytes.size());
            EXPECT_EQ(working.substr(0, newBytes.size()), newBytes);
            // ...and once the disk is well again, exiting again saves them.
            prompter.Clear();
            EXPECT_TRUE(SaveDataFile(db, prompter)) << MessagesOf(prompter);
            EXPECT_EQ(FileBytes(dir / kLoanDataFile), newBytes);
        }
    });
}

class SaveDataFileFaults : public ::testing::TestWithParam<std::tuple<FaultKind, Answering>> {};

TEST_P(SaveDataFileFaults, LeavesOldOrNewContentAndReportsFailure) {
    const auto& [fault, answering] = GetParam();
    if (CheckSave(fault, answering, 3) == 0) GTEST_SKIP() << "the save has no step of this kind";
}

// A database of more than two of the blocks the save copies at a time (8192 records), so the
// faults also fall between blocks.
class LargeSaveFaults : public ::testing::TestWithParam<FaultKind> {};

TEST_P(LargeSaveFaults, LeavesOldOrNewContentAndReportsFailure) {
    EXPECT_GT(CheckSave(GetParam(), kAnswers[0], 2 * 8192 + 5), 0);
}

INSTANTIATE_TEST_SUITE_P(WritesAndCrashes, LargeSaveFaults,
                         ::testing::Values(kFaults[2], kFaults[3], kFaults[4], kFaults[12],
                                           kFaults[14]),
                         FaultName);

// The crash of a saving run, followed by a new start: the data file it finds is whole.
TEST(SaveDataFileFaults, PowerLossAtEveryStepThenRestartFindsAWholeFile) {
    const std::string oldBytes = DataFileBytes(OldLoans());
    const std::string newBytes = DataFileBytes(NewLoans());
    const FaultKind powerLoss{"power lost", FsOp::kCount, std::errc::io_error, false, true};
    ForEveryStep(powerLoss, [&](FaultyFileSystem& fs, const std::function<void()>& arm) {
        TempDir dir;
        WriteBytes(dir / kLoanDataFile, oldBytes);
        {
            ScriptedPrompter prompter;
            LoanDatabase db;
            db.Dir = dir.Path();
            db.Fs = &fs;
            OpenAndEdit(db, prompter);
            arm();
            SaveDataFile(db, prompter);
        }
        fs.Heal();
        ScriptedPrompter prompter;
        LoanDatabase next;
        next.Dir = dir.Path();
        ASSERT_TRUE(OpenLoanDatabase(next, prompter));
        EXPECT_TRUE(next.RecordCount == 3 || next.RecordCount == 4) << next.RecordCount;
        EXPECT_TRUE(SaveDataFile(next, prompter)) << MessagesOf(prompter);
        const std::string after = ReadBytes(dir / kLoanDataFile);
        EXPECT_TRUE(after == oldBytes || after == newBytes);
    });
}

INSTANTIATE_TEST_SUITE_P(EveryFault, SaveDataFileFaults,
                         ::testing::Combine(::testing::ValuesIn(FaultsBut({FsOp::Size,
                                                                           FsOp::List})),
                                            ::testing::ValuesIn(kAnswers)),
                         [](const auto& info) {
                             std::string name = std::string(std::get<0>(info.param).name) + "_" +
                                                std::get<1>(info.param).name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// --- Detail files ----------------------------------------------------------------------------

const char* const kDetailError = "Problem with writing out detail file..ERR Code:";

// A loan of 12 payments whose detail file holds a prepayment of 100 with payment 2.
struct DetailSetup {
    TempDir dir;
    LoanDatabase db;
    std::string oldBytes;

    explicit DetailSetup(FileSystem& fs) {
        WriteBytes(dir / kLoanDataFile, DataFileBytes({MakeLoan("Loan", "Det1.Dat", 12)}));
        std::string detail;
        for (int i = 1; i <= 12; ++i)
            detail += FormatDetailLine(i, i == 2 ? "$100.00" : "$.00", i == 2 ? "old" : "");
        oldBytes = detail;
        WriteBytes(dir / "Det1.Dat", oldBytes);
        db.Dir = dir.Path();
        db.Fs = &fs;
        ScriptedPrompter quiet;
        EXPECT_TRUE(OpenLoanDatabase(db, quiet));
        LoadPrepayments(db, quiet);
    }
};

// The bytes of the table record 1 of the Working file names; empty when there is none.
std::string NamedTable(const std::filesystem::path& dir, std::string* name = nullptr) {
    const std::string working = ReadBytes(dir / kWorkingFile);
    if (working.size() < kRecordSize) return {};
    RecordBytes bytes;
    std::copy_n(working.data(), kRecordSize, bytes.data());
    const std::string file = DecodeRecord(bytes).PrepayFileName.Trimmed();
    if (name != nullptr) *name = file;
    return std::filesystem::exists(dir / file) ? ReadBytes(dir / file) : std::string();
}

// What a healthy run of `write` leaves as the table of record 1.
std::string HealthyResult(const std::function<void(LoanDatabase&, ScriptedPrompter&)>& write) {
    PosixFileSystem fs;
    DetailSetup setup(fs);
    ScriptedPrompter prompter;
    write(setup.db, prompter);
    EXPECT_TRUE(prompter.messages.empty()) << MessagesOf(prompter);
    return NamedTable(setup.dir.Path());
}

class DetailWriteFaults : public ::testing::TestWithParam<FaultKind> {};

// Whatever step fails, the saved table (Det1.Dat, which Ferrow.dat names) is never touched, and
// the record names either it or a whole new table.
TEST_P(DetailWriteFaults, DetailEditorWriteLeavesOldOrNewTable) {
    auto write = [](LoanDatabase& db, ScriptedPrompter& prompter) {
        // The grid as the editor filled it when it opened, before any fault.
        std::vector<DetailRow> rows = ReadDetailRows(RealFileSystem(), db.Dir, db.CurrentLoan);
        rows[4].amount = "$1,500.00";
        rows[4].comment = "bonus, paid";
        return SaveDetailRows(db, prompter, rows);
    };
    const std::string newBytes = HealthyResult(write);
    int runs = ForEveryStep(GetParam(), [&](FaultyFileSystem& fs,
                                            const std::function<void()>& arm) {
        DetailSetup setup(fs);
        ASSERT_NE(setup.oldBytes, newBytes);
        const PrepaymentTable before = setup.db.Prepayments;
        ScriptedPrompter prompter;
        arm();
        const bool written = write(setup.db, prompter);
        fs.Heal();
        EXPECT_EQ(ReadBytes(setup.dir / "Det1.Dat"), setup.oldBytes) << "the saved table changed";
        std::string name;
        const std::string after = NamedTable(setup.dir.Path(), &name);
        EXPECT_TRUE(after == setup.oldBytes || after == newBytes)
            << "the record names a table neither old nor new:\n"
            << after;
        if (written) {
            EXPECT_EQ(after, newBytes);
            EXPECT_NE(name, "Det1.Dat");
        } else {
            ASSERT_FALSE(prompter.messages.empty());
            EXPECT_EQ(prompter.messages.back().text,
                      kDetailError + std::string(" ") +
                          std::to_string(prompter.questions.empty() ? ErrnoOf(GetParam()) : EIO))
                << MessagesOf(prompter);
            EXPECT_EQ(setup.db.Prepayments, before) << "a failed write changed Prepayments";
        }
    });
    if (runs == 0) GTEST_SKIP() << "the operation has no step of this kind";
}

// The fresh table of an appended record, built under its new name: absent or whole.
TEST_P(DetailWriteFaults, BuildPrepaymentFileLeavesNoFileOrAWholeOne) {
    std::string fresh;
    for (int i = 1; i <= 6; ++i) fresh += FormatDetailLine(i, "0.0", std::string(13, ' '));
    int runs =
        ForEveryStep(GetParam(), [&](FaultyFileSystem& fs, const std::function<void()>& arm) {
            DetailSetup setup(fs);
            setup.db.CurrentLoan.TermMonths = 6;
            setup.db.CurrentLoan.PrepayFileName.Assign("Det2.Dat");
            ScriptedPrompter prompter;
            arm();
            const bool written = BuildPrepaymentFile(setup.db, prompter);
            fs.Heal();
            EXPECT_EQ(ReadBytes(setup.dir / "Det1.Dat"), setup.oldBytes);
            const bool there = std::filesystem::exists(setup.dir / "Det2.Dat");
            if (there) {
                EXPECT_EQ(ReadBytes(setup.dir / "Det2.Dat"), fresh);
            }
            if (written) {
                EXPECT_TRUE(there);
            } else {
                EXPECT_EQ(prompter.MessageTexts(),
                          std::vector<std::string>{kDetailError + std::string(" ") +
                                                   std::to_string(ErrnoOf(GetParam()))});
            }
        });
    if (runs == 0) GTEST_SKIP() << "the operation has no step of this kind";
}

INSTANTIATE_TEST_SUITE_P(EveryFault, DetailWriteFaults,
                         ::testing::ValuesIn(FaultsBut({FsOp::Remove, FsOp::List})), FaultName);

// --- Pointer file ----------------------------------------------------------------------------

class PointerFileFaults : public ::testing::TestWithParam<FaultKind> {};

TEST_P(PointerFileFaults, MessageAndNoHalfWrittenFile) {
    const FaultKind& fault = GetParam();
    int runs = ForEveryStep(fault, [&](FaultyFileSystem& fs, const std::function<void()>& arm) {
        TempDir dir;
        WriteBytes(dir / kPointerFile, " 7\r\n");
        LoanDatabase db;
        db.Dir = dir.Path();
        db.Fs = &fs;
        db.LastDetailNo = 12;
        ScriptedPrompter prompter;
        arm();
        const bool written = WritePointerFile(db, prompter);
        fs.Heal();
        const std::string after = ReadBytes(dir / kPointerFile);
        EXPECT_TRUE(after == " 7\r\n" || after == " 12\r\n") << after;
        if (written) {
            EXPECT_EQ(after, " 12\r\n");
        } else {
            EXPECT_EQ(prompter.MessageTexts(),
                      std::vector<std::string>{"Error in the creation of QFEN.PTR...."});
        }
        // Whatever happened, the next start reads a whole number from it.
        LoanDatabase next;
        next.Dir = dir.Path();
        ScriptedPrompter quiet;
        ReadPointerFile(next, quiet);
        EXPECT_TRUE(next.LastDetailNo == 7 || next.LastDetailNo == 12) << next.LastDetailNo;
    });
    if (runs == 0) GTEST_SKIP() << "the operation has no step of this kind";
}

INSTANTIATE_TEST_SUITE_P(
    EveryFault, PointerFileFaults,
    ::testing::ValuesIn(FaultsBut({FsOp::Read, FsOp::Size, FsOp::Remove, FsOp::List})), FaultName);

// --- The start-up copy into the Working file -------------------------------------------------

class StartupCopyFaults : public ::testing::TestWithParam<FaultKind> {};

TEST_P(StartupCopyFaults, DataFileUntouchedAndMessageShown) {
    const FaultKind& fault = GetParam();
    const std::string oldBytes = DataFileBytes(OldLoans());
    int runs = ForEveryStep(fault, [&](FaultyFileSystem& fs, const std::function<void()>& arm) {
        TempDir dir;
        WriteBytes(dir / kLoanDataFile, oldBytes);
        // A Working file left over by a run that did not end normally.
        WriteBytes(dir / kWorkingFile, DataFileBytes(NumberedLoans(5)));
        LoanDatabase db;
        db.Dir = dir.Path();
        db.Fs = &fs;
        ScriptedPrompter prompter;
        arm();
        const bool opened = OpenLoanDatabase(db, prompter);
        fs.Heal();
        EXPECT_EQ(ReadBytes(dir / kLoanDataFile), oldBytes) << "the start-up changed Ferrow.dat";
        // A start that failed, or a run that goes on without the file's records, says so (in
        // a message, or in the disk error box that was given up).
        if (!opened || db.RecordCount != 3) {
            EXPECT_FALSE(prompter.messages.empty() && prompter.questions.empty());
        }
        // Ending that run, however it started, must not cost the data file its records.
        ScriptedPrompter atExit;
        SaveDataFile(db, atExit);
        EXPECT_EQ(ReadBytes(dir / kLoanDataFile), oldBytes) << MessagesOf(atExit);
    });
    if (runs == 0) GTEST_SKIP() << "the operation has no step of this kind";
}

INSTANTIATE_TEST_SUITE_P(EveryFault, StartupCopyFaults,
                         ::testing::ValuesIn(FaultsBut({FsOp::Sync, FsOp::Rename, FsOp::Remove,
                                                        FsOp::SyncDir, FsOp::List})),
                         FaultName);

// --- The record editor's append ----------------------------------------------------------------

// An append writes the record, the Pointer file and a fresh detail file. Whatever step fails, the
// database either has the new record under a new, unused detail number, or is as it was; the
// records already there never change.
class AppendFaults : public ::testing::TestWithParam<FaultKind> {};

TEST_P(AppendFaults, RecordAppendedOrDatabaseUnchanged) {
    const std::string twoLoans = DataFileBytes(NumberedLoans(2));
    int runs = ForEveryStep(GetParam(), [&](FaultyFileSystem& fs,
                                            const std::function<void()>& arm) {
        TempDir dir;
        WriteBytes(dir / kLoanDataFile, twoLoans);
        WriteBytes(dir / kPointerFile, " 2\r\n");
        LoanDatabase db;
        db.Dir = dir.Path();
        db.Fs = &fs;
        ScriptedPrompter prompter;
        ReadPointerFile(db, prompter);
        ASSERT_TRUE(OpenLoanDatabase(db, prompter));
        db.AddMode = true;
        EditorFields fields;
        fields.title = "New loan";
        fields.principal = "50000";
        fields.interest = "6";
        fields.term = "12";
        fields.comments = "added";
        fields.yearEntry = 29;

        arm();
        const SaveResult result = EditorState(db, prompter).Store(fields);
        fs.Heal();

        const std::string working = FileBytes(dir / kWorkingFile);
        ASSERT_GE(working.size(), twoLoans.size());
        EXPECT_EQ(working.substr(0, twoLoans.size()), twoLoans) << "an existing record changed";
        const std::string pointer = ReadBytes(dir / kPointerFile);
        if (result == SaveResult::Appended) {
            EXPECT_EQ(db.RecordCount, 3);
            EXPECT_EQ(db.LastDetailNo, 3);
            ASSERT_TRUE(ReadRecord(db, prompter, 3));
            EXPECT_EQ(db.CurrentLoan.Title.Trimmed(), "New loan");
            EXPECT_EQ(db.CurrentLoan.PrepayFileName.Trimmed(), "Det3.Dat");
            // A Pointer file still at 2 would hand Det3.Dat out again: only with its message.
            if (pointer != " 3\r\n") {
                EXPECT_EQ(pointer, " 2\r\n");
                EXPECT_TRUE(HasMessageStartingWith(prompter, "Error in the creation of QFEN.PTR"))
                    << MessagesOf(prompter);
            }
            if (!std::filesystem::exists(dir / "Det3.Dat")) {
                EXPECT_TRUE(HasMessageStartingWith(prompter, kDetailError)) << MessagesOf(prompter);
            }
        } else {
            EXPECT_EQ(result, SaveResult::Failed);
            EXPECT_EQ(db.RecordCount, 2);
            EXPECT_TRUE(db.AddMode);
            // The number is taken before its file is made: it may be used up, never handed out
            // again, and a file of that number, which no record names, lies within the
            // Pointer file's count, where the save finds it.
            EXPECT_TRUE(pointer == " 2\r\n" || pointer == " 3\r\n") << pointer;
            if (std::filesystem::exists(dir / "Det3.Dat")) {
                EXPECT_EQ(pointer, " 3\r\n");
            }
            EXPECT_FALSE(prompter.messages.empty() && prompter.questions.empty())
                << "the append failed without a word";
        }
        // The exit saves exactly the records the run counts.
        ScriptedPrompter atExit;
        ASSERT_TRUE(SaveDataFile(db, atExit)) << MessagesOf(atExit);
        EXPECT_EQ(FileBytes(dir / kLoanDataFile).size(),
                  static_cast<std::size_t>(db.RecordCount) * kRecordSize);
    });
    if (runs == 0) GTEST_SKIP() << "the append has no step of this kind";
}

INSTANTIATE_TEST_SUITE_P(EveryFault, AppendFaults,
                         ::testing::ValuesIn(FaultsBut({FsOp::Remove, FsOp::List})), FaultName);

// --- A real process killed during its save ---------------------------------------------------

#ifdef FERROWICK_SAVE_DRIVER

struct Driver {
    pid_t pid = -1;
    int out = -1;  // its standard output
};

Driver StartDriver(const std::filesystem::path& dir, const std::string& text) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::close(fds[0]);
        ::execl(FERROWICK_SAVE_DRIVER, "save_driver", dir.c_str(), text.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    return Driver{pid, fds[0]};
}

// Blocks until the driver has printed `word` on a line of its own; false at its end of output.
bool WaitFor(const Driver& driver, const std::string& word) {
    std::string line;
    char c;
    while (::read(driver.out, &c, 1) == 1) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line == word) return true;
        line.clear();
    }
    return false;
}

int Finish(Driver& driver) {
    int status = 0;
    ::waitpid(driver.pid, &status, 0);
    ::close(driver.out);
    return status;
}

TEST(CrashDuringSave, KilledAtRandomMomentsLeavesWholeDataFile) {
    constexpr int kRecords = 100000;
    constexpr int kKills = 30;
    std::vector<LoanRecord> loans = NumberedLoans(kRecords);
    const std::string oldBytes = DataFileBytes(loans);
    for (std::size_t i = 0; i < loans.size(); i += 1000) loans[i].Comments.Assign("after the save");
    const std::string newBytes = DataFileBytes(loans);

    // One undisturbed run gives the length of a save.
    double saveSeconds = 0;
    {
        TempDir dir;
        WriteBytes(dir / kLoanDataFile, oldBytes);
        Driver driver = StartDriver(dir.Path(), "after the save");
        ASSERT_TRUE(WaitFor(driver, "saving"));
        auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(WaitFor(driver, "saved"));
        saveSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        int status = Finish(driver);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_EQ(FileBytes(dir / kLoanDataFile), newBytes);
    }

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + ", save of " + std::to_string(saveSeconds) +
                 " s");
    std::mt19937 random(seed);
    // Most kills fall inside the save, a few just before or after it.
    std::uniform_real_distribution<double> moment(-0.1 * saveSeconds, 1.1 * saveSeconds);
    int killedOld = 0, killedNew = 0, midWrite = 0;
    for (int k = 0; k < kKills; ++k) {
        TempDir dir;
        WriteBytes(dir / kLoanDataFile, oldBytes);
        Driver driver = StartDriver(dir.Path(), "after the save");
        ASSERT_TRUE(WaitFor(driver, "saving"));
        double wait = moment(random);
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        ::kill(driver.pid, SIGKILL);
        Finish(driver);

        const std::string after = FileBytes(dir / kLoanDataFile);
        ASSERT_TRUE(after == oldBytes || after == newBytes)
            << "kill " << k << " after " << wait << " s left " << after.size() << " bytes";
        (after == oldBytes ? killedOld : killedNew) += 1;
        // A temporary data file left behind means the kill came while the new one was written.
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            if (TemporaryTarget(entry.path().filename().string()) == kLoanDataFile) ++midWrite;
        }

        // Every few kills, the next start must run and save normally.
        if (k % 5 == 0) {
            Driver again = StartDriver(dir.Path(), "after the save");
            int status = Finish(again);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            ASSERT_EQ(FileBytes(dir / kLoanDataFile), newBytes);
        }
    }
    std::cout << "[ killed    ] " << kKills << " saves of " << kRecords << " records ("
              << saveSeconds << " s each): " << killedOld << " left the old file, " << killedNew
              << " the new one, none a mix; " << midWrite << " came while it was being written\n";
}

#endif

}  // namespace
}  // namespace ferrow::testing
