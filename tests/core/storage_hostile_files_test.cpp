// The data folder as an attacker or an unlucky user leaves it: a Working file left by a killed
// run, links at every temporary name, FIFOs where data files belong, a read-only Ferrow.dat, a
// huge detail file and a folder that may not be searched. Nothing may be lost, hang, or be
// written outside the folder.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editing/editing.h"
#include "faulty_filesystem.h"
#include "scripted_prompter.h"
#include "storage/database.h"
#include "storage/datafiles.h"
#include "storage/detailfile.h"
#include "storage/filesystem.h"
#include "storage/loandatafile.h"
#include "storage/prepayments.h"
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
namespace fs = std::filesystem;

// Seconds since 1970 of a local time, for a file's last change.
std::time_t LocalSeconds(int year, int month, int day, int hour, int minute, int second) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

void SetModified(const fs::path& path, std::time_t when) {
    const struct utimbuf times { when, when };
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

bool IsLink(const fs::path& path) { return fs::is_symlink(fs::symlink_status(path)); }

// --- A killed run's Working file ------------------------------------------------------------

struct RecoveryCase {
    const char* name;
    int dataRecords;  // in Ferrow.dat; -1: no Ferrow.dat
    int leftoverRecords;
    std::vector<Answer> answers;
    bool asked;
    int recordCount;   // after the start
    Names files;       // the data folder after the start
    std::string kept;  // the file the leftover is kept in, when set aside
};

void PrintTo(const RecoveryCase& c, std::ostream* os) { *os << c.name; }

class Recovery : public ::testing::TestWithParam<RecoveryCase> {};

const std::string kReplaced = "Ferrow-replaced-20240301-090000.dat";

TEST_P(Recovery, TheLeftoverIsUsedOrKeptNeverEmptied) {
    const RecoveryCase& c = GetParam();
    Session s;
    const std::string data = DataFileBytes(NumberedLoans(std::max(c.dataRecords, 0)));
    // The killed run retitled its records and appended others: not the data file's bytes.
    std::vector<LoanRecord> changed = NumberedLoans(c.leftoverRecords);
    for (LoanRecord& r : changed) r.Title.Assign("Changed " + r.Title.Trimmed());
    const std::string leftover = DataFileBytes(changed);
    if (c.dataRecords >= 0) {
        WriteBytes(s.dir / kLoanDataFile, data);
        SetModified(s.dir / kLoanDataFile, LocalSeconds(2024, 3, 1, 9, 0, 0));
    }
    WriteBytes(s.dir / kWorkingFile, leftover);
    SetModified(s.dir / kWorkingFile, LocalSeconds(2024, 3, 5, 14, 3, 12));
    for (Answer a : c.answers) s.prompter.QueueAnswer(a);

    ASSERT_TRUE(s.Start());
    EXPECT_EQ(!s.prompter.questions.empty(), c.asked);
    EXPECT_EQ(s.db.RecordCount, c.recordCount);
    EXPECT_EQ(FileNames(s.dir.Path()), c.files);
    if (!c.kept.empty()) {
        EXPECT_EQ(ReadBytes(s.dir / c.kept), leftover) << "kept as it was";
    }

    // Whatever was chosen, the exit saves what the run shows.
    ASSERT_TRUE(SaveDataFile(s.db, s.prompter));
    const bool recovered = c.asked && !c.answers.empty() && c.answers.front() == Answer::Yes;
    EXPECT_EQ(ReadBytes(s.dir / kLoanDataFile), recovered ? leftover : data);
    if (!c.kept.empty()) {
        EXPECT_EQ(ReadBytes(s.dir / c.kept), leftover) << "never deleted";
    }
    // Yes never loses the database it replaces.
    if (recovered) {
        EXPECT_EQ(ReadBytes(s.dir / kReplaced), data);
    }
}

const std::string kKept = "Ferrow-unsaved-20240305-140312.tmp";

INSTANTIATE_TEST_SUITE_P(
    Table, Recovery,
    ::testing::Values(
        RecoveryCase{
            "yes_uses_the_changes",
            2,
            5,
            {Answer::Yes},
            true,
            5,
            {"Ferrow-replaced-20240301-090000.dat", "Ferrow.dat", "Ferrow.tmp", "Qfen.Ptr"},
            ""},
        RecoveryCase{"no_keeps_them_beside_the_data",
                     2,
                     5,
                     {Answer::No},
                     true,
                     2,
                     {"Ferrow-unsaved-20240305-140312.tmp", "Ferrow.dat", "Ferrow.tmp", "Qfen.Ptr"},
                     kKept},
        RecoveryCase{"a_closed_question_keeps_them_too",
                     2,
                     5,
                     {Answer::Cancel},
                     true,
                     2,
                     {"Ferrow-unsaved-20240305-140312.tmp", "Ferrow.dat", "Ferrow.tmp", "Qfen.Ptr"},
                     kKept},
        RecoveryCase{
            "deleted_records_stay_deleted",
            5,
            3,
            {Answer::Yes},
            true,
            3,
            {"Ferrow-replaced-20240301-090000.dat", "Ferrow.dat", "Ferrow.tmp", "Qfen.Ptr"},
            ""},
        RecoveryCase{"no_data_file_yet",
                     -1,
                     4,
                     {Answer::No},
                     true,
                     0,
                     {"Ferrow-unsaved-20240305-140312.tmp", "Ferrow.dat", "Ferrow.tmp", "Qfen.Ptr"},
                     kKept}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StorageRecovery, TheQuestionSaysWhatEachAnswerDoes) {
    Session s;
    WriteBytes(s.dir / kLoanDataFile, DataFileBytes(NumberedLoans(2)));
    SetModified(s.dir / kLoanDataFile, LocalSeconds(2024, 3, 1, 9, 0, 0));
    WriteBytes(s.dir / kWorkingFile, DataFileBytes(NumberedLoans(3)));
    SetModified(s.dir / kWorkingFile, LocalSeconds(2024, 3, 5, 14, 3, 12));
    s.prompter.QueueAnswer(Answer::No);
    ASSERT_TRUE(s.Start());
    ASSERT_EQ(s.prompter.questions.size(), 1u);
    Question want;
    want.title = "Recover Unsaved Changes?";
    want.text =
        "The last run of the program on this data folder did not end normally. Its changes are "
        "in Ferrow.tmp (3 loan records, last changed 2024-03-05 14:03).\r\rYes: go on with these "
        "changes, and keep Ferrow.dat as it was last saved in "
        "Ferrow-replaced-20240301-090000.dat.\rNo: start from Ferrow.dat as it was last saved, "
        "and keep the changes in Ferrow-unsaved-20240305-140312.tmp.";
    want.buttons = Buttons::YesNo;
    want.icon = MessageIcon::Question;
    want.defaultButton = Answer::No;
    EXPECT_EQ(s.prompter.questions[0], want);
}

// A leftover that lost its records would put an empty or short database in place of the saved
// one: the question says so before the user answers.
TEST(StorageRecovery, TheQuestionWarnsOfALeftoverWithFewerRecords) {
    struct Case {
        int data, leftover;
        std::string said;  // between the leftover's description and the answers; empty: nothing
    };
    for (const Case& c :
         {Case{3, 0,
               " It holds no loan records at all. It ends in 1 byte that makes no whole record."},
          Case{3, 2, " It holds fewer loan records than Ferrow.dat (3)."}, Case{2, 3, ""}}) {
        Session s;
        std::vector<LoanRecord> data = NumberedLoans(c.data);
        WriteBytes(s.dir / kLoanDataFile, DataFileBytes(data));
        std::vector<LoanRecord> changed = NumberedLoans(c.leftover);
        for (LoanRecord& r : changed) r.Title.Assign("Changed");
        // An empty leftover beside an empty Ferrow.dat differs only by its partial record.
        WriteBytes(s.dir / kWorkingFile, DataFileBytes(changed) + (c.leftover == 0 ? "x" : ""));
        SetModified(s.dir / kWorkingFile, LocalSeconds(2024, 3, 5, 14, 3, 12));
        ASSERT_TRUE(s.Start());
        ASSERT_EQ(s.prompter.questions.size(), 1u) << c.data << " " << c.leftover;
        const std::string& text = s.prompter.questions[0].text;
        const std::string head = "last changed 2024-03-05 14:03).";
        const std::size_t at = text.find(head);
        ASSERT_NE(at, std::string::npos) << text;
        const std::size_t from = at + head.size();
        EXPECT_EQ(text.substr(from, text.find("\r\r") - from), c.said) << text;
        // The default, Enter alone, keeps the saved database and the leftover both; a leftover
        // with no whole record offers nothing else.
        EXPECT_EQ(s.prompter.questions[0].defaultButton, c.leftover == 0 ? Answer::Ok : Answer::No);
    }
}

// However many copies were kept in the same second, the next one gets a name of its own.
TEST(StorageRecovery, TheKeptCopysNameNeverRunsOut) {
    Session s;
    WriteBytes(s.dir / kLoanDataFile, DataFileBytes(NumberedLoans(1)));
    WriteBytes(s.dir / kWorkingFile, DataFileBytes(NumberedLoans(2)));
    SetModified(s.dir / kWorkingFile, LocalSeconds(2024, 3, 5, 14, 3, 12));
    WriteBytes(s.dir / kKept, "taken");
    for (int i = 2; i <= 150; ++i)
        WriteBytes(s.dir / ("Ferrow-unsaved-20240305-140312-" + std::to_string(i) + ".tmp"),
                   "taken");
    s.prompter.QueueAnswer(Answer::No);
    ASSERT_TRUE(s.Start()) << (s.prompter.messages.empty() ? "" : s.prompter.messages[0].text);
    const std::string name = "Ferrow-unsaved-20240305-140312-151.tmp";
    ASSERT_EQ(s.prompter.questions.size(), 1u);
    EXPECT_NE(s.prompter.questions[0].text.find("keep the changes in " + name + "."),
              std::string::npos)
        << s.prompter.questions[0].text;
    EXPECT_EQ(ReadBytes(s.dir / name), DataFileBytes(NumberedLoans(2)));
    EXPECT_EQ(s.db.RecordCount, 1);
}

// A Working file that only repeats Ferrow.dat holds nothing to recover: no question.
TEST(StorageRecovery, ALeftoverEqualToTheDataFileIsUsedWithoutAQuestion) {
    Session s;
    const std::string data = DataFileBytes(NumberedLoans(3));
    WriteBytes(s.dir / kLoanDataFile, data + "partial");
    WriteBytes(s.dir / kWorkingFile, data);
    ASSERT_TRUE(s.Start());
    EXPECT_TRUE(s.prompter.questions.empty());
    EXPECT_EQ(s.db.RecordCount, 3);
    EXPECT_EQ(FileNames(s.dir.Path()), (Names{"Ferrow.dat", "Ferrow.tmp", "Qfen.Ptr"}));
}

// Two kills at the same second: the second copy gets a name of its own; a purge keeps both.
TEST(StorageRecovery, KeptCopiesNeverReplaceEachOtherAndSurviveAPurge) {
    Session s;
    WriteBytes(s.dir / kLoanDataFile, DataFileBytes(NumberedLoans(1)));
    for (int run = 0; run < 2; ++run) {
        WriteBytes(s.dir / kWorkingFile, DataFileBytes(NumberedLoans(2 + run)));
        SetModified(s.dir / kWorkingFile, LocalSeconds(2024, 3, 5, 14, 3, 12));
        s.prompter.QueueAnswer(Answer::No);
        ASSERT_TRUE(OpenLoanDatabase(s.db, s.prompter));
        std::error_code ec;
        s.db.Working.Close(ec);
    }
    EXPECT_EQ(ReadBytes(s.dir / kKept), DataFileBytes(NumberedLoans(2)));
    EXPECT_EQ(ReadBytes(s.dir / "Ferrow-unsaved-20240305-140312-2.tmp"),
              DataFileBytes(NumberedLoans(3)));
    s.prompter.QueueAnswer(Answer::Ok);
    ASSERT_TRUE(PurgeAllData(s.db, s.prompter));
    EXPECT_EQ(FileNames(s.dir.Path()), (Names{"Ferrow-unsaved-20240305-140312-2.tmp", kKept,
                                              "Ferrow.dat", "Ferrow.tmp", "Qfen.Ptr"}));
}

// A run killed while it started leaves only a temporary file, never a part-copied Ferrow.tmp
// that the next start would offer as changes.
TEST(StorageRecovery, AStartKilledDuringTheCopyLeavesNoWorkingFile) {
    testing::FaultyFileSystem faulty;
    Session s;
    s.db.Fs = &faulty;
    WriteBytes(s.dir / kLoanDataFile, DataFileBytes(NumberedLoans(3)));
    faulty.Arm({testing::FsOp::Rename, 1, std::errc::io_error, false, true, false, {}});
    EXPECT_FALSE(OpenLoanDatabase(s.db, s.prompter));
    EXPECT_FALSE(fs::exists(s.dir / kWorkingFile));
}

// --- Links at the temporary names, FIFOs, odd files ------------------------------------------

// A whole run that writes every kind of file: start, a new loan with its detail file and the
// Pointer file, the exit save.
void RunAndSave(Session& s) {
    ASSERT_TRUE(s.Start());
    s.db.CurrentLoan = testing::MakeLoan("New", "Det1.Dat");
    ASSERT_TRUE(WriteRecord(s.db, s.prompter, s.db.RecordCount + 1));
    s.db.RecordCount += 1;
    s.db.LastDetailNo = 1;
    ASSERT_TRUE(WritePointerFile(s.db, s.prompter));
    ASSERT_TRUE(BuildPrepaymentFile(s.db, s.prompter));
    ASSERT_TRUE(SaveDataFile(s.db, s.prompter));
}

class LinkAtTemporaryName : public ::testing::TestWithParam<const char*> {};

TEST_P(LinkAtTemporaryName, TheOutsideFileIsNeverWritten) {
    TempDir outside;
    const fs::path victim = outside / "victim";
    WriteBytes(victim, "keep me");
    Session s;
    WriteBytes(s.dir / kLoanDataFile, DataFileBytes(NumberedLoans(2)));
    fs::create_symlink(victim, s.dir / GetParam());
    RunAndSave(s);
    EXPECT_EQ(ReadBytes(victim), "keep me");
    EXPECT_FALSE(IsLink(s.dir / kLoanDataFile));
    Names expected = {"Det1.Dat", "Ferrow.dat", "Qfen.Ptr", GetParam()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FileNames(s.dir.Path()), expected) << "no temporary file left";
    EXPECT_TRUE(IsLink(s.dir / GetParam())) << "not ours to remove";
    EXPECT_EQ(ReadBytes(s.dir / kLoanDataFile).size(), 3 * kRecordSize);
}

INSTANTIATE_TEST_SUITE_P(Table, LinkAtTemporaryName,
                         ::testing::Values("Ferrow.dat.tmp", "Ferrow.tmp.tmp", "Qfen.Ptr.tmp",
                                           "Det1.Dat.tmp"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return name;
                         });

// A Working file that is a link is not followed: the start stops and changes nothing.
TEST(StorageLinks, AWorkingFileThatIsALinkIsRefused) {
    TempDir outside;
    const fs::path victim = outside / "victim";
    WriteBytes(victim, "keep me");
    Session s;
    const std::string data = DataFileBytes(NumberedLoans(2));
    WriteBytes(s.dir / kLoanDataFile, data);
    fs::create_symlink(victim, s.dir / kWorkingFile);
    EXPECT_FALSE(s.Start());
    ASSERT_FALSE(s.prompter.messages.empty());
    EXPECT_EQ(s.prompter.messages.back().text,
              "Ferrow.tmp in the data folder is not a regular file (it is a link, a folder, a "
              "FIFO or a device), so it cannot be the Working file. The program cannot go on; "
              "nothing has been changed. Remove or rename it, then start again.");
    EXPECT_EQ(ReadBytes(victim), "keep me");
    EXPECT_TRUE(IsLink(s.dir / kWorkingFile));
    EXPECT_EQ(ReadBytes(s.dir / kLoanDataFile), data);
}

// A Ferrow.dat that is a link (the data kept on another disk) is saved through it, also when
// the link leads to another link by a relative name.
TEST(StorageLinks, ALinkedDataFileIsSavedThroughTheLink) {
    TempDir elsewhere;
    const fs::path real = elsewhere / "loans.dat";
    WriteBytes(real, DataFileBytes(NumberedLoans(2)));
    Session s;
    fs::create_symlink(real, s.dir / "hop");
    fs::create_symlink("hop", s.dir / kLoanDataFile);
    RunAndSave(s);
    EXPECT_TRUE(IsLink(s.dir / kLoanDataFile));
    EXPECT_TRUE(IsLink(s.dir / "hop"));
    EXPECT_EQ(ReadBytes(real).size(), 3 * kRecordSize) << "the linked file holds the new records";
    EXPECT_EQ(FileNames(elsewhere.Path()), Names{"loans.dat"}) << "no temporary file left";
}

// Each of these would wait for a writer for ever if it were opened the plain way.
struct FifoCase {
    const char* name;
    const char* file;
    std::function<void(Session&)> run;
    std::string message;  // the last message shown; empty: none
};

void PrintTo(const FifoCase& c, std::ostream* os) { *os << c.name; }

class FifoAsDataFile : public ::testing::TestWithParam<FifoCase> {};

TEST_P(FifoAsDataFile, GivesAMessageNeverAHang) {
    const FifoCase& c = GetParam();
    Session s;
    if (std::string(c.file) != kLoanDataFile)
        WriteBytes(s.dir / kLoanDataFile, DataFileBytes(NumberedLoans(1)));
    ASSERT_EQ(::mkfifo((s.dir / c.file).c_str(), 0600), 0);
    ::alarm(30);  // a hang ends the test instead of the whole run
    c.run(s);
    ::alarm(0);
    EXPECT_EQ(s.prompter.messages.empty() ? "" : s.prompter.messages.back().text, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FifoAsDataFile,
    ::testing::Values(
        FifoCase{"data_file", kLoanDataFile, [](Session& s) { EXPECT_FALSE(s.Start()); },
                 "Ferrow.dat in the data folder is not a regular file (it is a FIFO, a socket or "
                 "a device), so it cannot hold the loans. The program cannot go on; nothing has "
                 "been changed. Remove or rename it, then start again."},
        FifoCase{"pointer_file", kPointerFile,
                 [](Session& s) {
                     // Taken for no Pointer file: 0, and a new one in its place.
                     ReadPointerFile(s.db, s.prompter);
                     EXPECT_EQ(s.db.LastDetailNo, 0);
                     EXPECT_EQ(ReadBytes(s.dir / kPointerFile), " 0\r\n");
                 },
                 ""},
        FifoCase{"detail_file", "Det1.Dat",
                 [](Session& s) {
                     ASSERT_TRUE(s.Start());
                     LoadPrepayments(s.db, s.prompter);
                 },
                 "File Det1.Dat could not be read (not a regular file)."}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder named Ferrow.dat, with a leftover Working file or without: one message that says what
// is wrong, no disk error box to retry, and nothing changed.
TEST(StorageOddFiles, AFolderNamedLikeTheDataFileGetsOneMessage) {
    for (bool leftover : {false, true}) {
        Session s;
        fs::create_directory(s.dir / kLoanDataFile);
        if (leftover) WriteBytes(s.dir / kWorkingFile, DataFileBytes(NumberedLoans(2)));
        const Names before = FileNames(s.dir.Path());
        EXPECT_FALSE(OpenLoanDatabase(s.db, s.prompter));
        EXPECT_TRUE(s.prompter.questions.empty()) << leftover;
        EXPECT_EQ(s.prompter.MessageTexts(),
                  std::vector<std::string>{
                      "Ferrow.dat in the data folder is not a regular file (it is a folder), so it "
                      "cannot hold the loans. The program cannot go on; nothing has been changed. "
                      "Remove or rename it, then start again."})
            << leftover;
        EXPECT_EQ(FileNames(s.dir.Path()), before) << leftover;
    }
}

// The command line's read-only access: a FIFO is refused, never waited on.
TEST(StorageOddFiles, ReadingADataFileFifoIsRefused) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / kLoanDataFile).c_str(), 0600), 0);
    ::alarm(30);
    std::error_code ec;
    EXPECT_FALSE(ReadLoanDataFile(RealFileSystem(), dir.Path(), ec));
    ::alarm(0);
    EXPECT_EQ(ec, make_error_code(StorageErrc::NotRegularFile));
}

// --- Permissions, as another user where the tests run as root ------------------------------

// Runs `check` in a child process as the unprivileged user nobody when the tests run as root
// (root may read anything), else as ourselves; the result is the child's exit status.
int AsAnotherUser(const fs::path& dir, const std::function<int()>& check) {
    const bool root = ::geteuid() == 0;
    if (root) {
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (::lchown(e.path().c_str(), 65534, 65534) != 0) return 90;
        if (::chown(dir.c_str(), 65534, 65534) != 0) return 91;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(92);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST(StoragePermissions, AReadOnlyDataFileIsReadAndNeverRefused) {
    TempDir dir;
    const std::string data = DataFileBytes(NumberedLoans(3));
    WriteBytes(dir / kLoanDataFile, data);
    fs::permissions(dir / kLoanDataFile,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const int status = AsAnotherUser(dir.Path(), [&] {
        ScriptedPrompter prompter;
        LoanDatabase db;
        db.Dir = dir.Path();
        if (!OpenLoanDatabase(db, prompter)) return 1;
        if (db.RecordCount != 3 || !prompter.questions.empty() || !prompter.messages.empty())
            return 2;
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(dir / kLoanDataFile), data);
}

TEST(StoragePermissions, AFolderThatCannotBeSearchedIsNoMissingFile) {
    TempDir dir;
    WriteBytes(dir / kLoanDataFile, DataFileBytes(NumberedLoans(3)));
    // With the fault-injecting file system...
    testing::FaultyFileSystem faulty;
    faulty.FailAlways(testing::FsOp::Open, kLoanDataFile, std::errc::permission_denied);
    faulty.FailAlways(testing::FsOp::List, dir.Path().filename().string(),
                      std::errc::permission_denied);
    std::error_code ec;
    EXPECT_FALSE(ReadLoanDataFile(faulty, dir.Path(), ec));
    EXPECT_EQ(ec, std::errc::permission_denied);
    // ...and for real, as a user who may read the folder's names but not search it.
    const int status = AsAnotherUser(dir.Path(), [&] {
        if (::chmod(dir.Path().c_str(), 0600) != 0) return 3;
        std::error_code e;
        const auto records = ReadLoanDataFile(RealFileSystem(), dir.Path(), e);
        return records ? 1 : e == std::errc::permission_denied ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
}

// --- A huge detail file -------------------------------------------------------------------

// The highest resident memory (kB) of a child process that runs `work`, counted from just
// before it: a fork shares our pages, so the peak is reset first.
long PeakKilobytesOf(const std::function<void()>& work) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        {
            std::ofstream reset("/proc/self/clear_refs");
            reset << "5";
        }
        work();
        std::ifstream status("/proc/self/status");
        std::string line;
        long peak = -1;
        while (std::getline(status, line))
            if (line.rfind("VmHWM:", 0) == 0) peak = std::stol(line.substr(6));
        [[maybe_unused]] ssize_t n = ::write(pipeFds[1], &peak, sizeof peak);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    long peak = -1;
    if (::read(pipeFds[0], &peak, sizeof peak) != sizeof peak) peak = -1;
    ::close(pipeFds[0]);
    ::waitpid(pid, nullptr, 0);
    return peak;
}

TEST(StorageHugeDetailFile, HundredMegabytesOfCommasKeepMemoryFlat) {
    TempDir dir;
    {
        std::ofstream out(dir / "Det1.Dat", std::ios::binary);
        const std::string megabyte(1 << 20, ',');
        for (int i = 0; i < 100; ++i) out << megabyte;
    }
    const LoanRecord loan = testing::MakeLoan("Huge", "Det1.Dat", 360);
    const long baseline = PeakKilobytesOf([] {});
    PrepaymentLoad load;
    const long peak = PeakKilobytesOf([&] {
        load = LoadPrepayments(RealFileSystem(), dir.Path(), loan);
        const DetailGrid grid = ReadDetailGrid(RealFileSystem(), dir.Path(), loan);
        if (!grid.message) ::_exit(1);
    });
    ASSERT_GT(baseline, 0);
    ASSERT_GT(peak, 0);
    // The reader holds a chunk and at most one line; 100 MB of input must not show.
    EXPECT_LT(peak - baseline, 32 * 1024) << "peak " << peak << " kB, baseline " << baseline;

    // What it reports: the one endless line is no line of ours.
    const DetailGrid grid = ReadDetailGrid(RealFileSystem(), dir.Path(), loan);
    ASSERT_TRUE(grid.message);
    EXPECT_EQ(grid.message->text,
              "Det1.Dat: everything from line 1 on could not be read and is left out. The other "
              "lines are shown; \"Exit\" writes the file without it.");
    EXPECT_EQ(LoadPrepayments(RealFileSystem(), dir.Path(), loan).message,
              Message::Plain("File Det1.Dat could not be read from line 1 on; the payments from "
                             "there prepay nothing."));
}

// Commas with line ends: 360 payments are all that is read, however long the file goes on.
TEST(StorageHugeDetailFile, TheReaderStopsAfterWhatItCanUse) {
    TempDir dir;
    {
        std::ofstream out(dir / "Det1.Dat", std::ios::binary);
        const std::string line = std::string(2999, ',') + "\n";  // 1,000 payments a line
        for (int i = 0; i < 10000; ++i) out << line;
    }
    testing::FaultyFileSystem faulty;
    std::error_code ec;
    auto content = ReadDetailFileContent(faulty, dir / "Det1.Dat", 360, ec);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->lines.size(), 360u);
    EXPECT_EQ(faulty.Calls(testing::FsOp::Read), 1) << "the first chunk of 30 MB was enough";
}

}  // namespace
}  // namespace ferrow
