// Where the loans live without --dir, and the lock that keeps one program per data folder.
#include "storage/datafolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "faulty_filesystem.h"
#include "storage/datalock.h"
#include "storage/filesystem.h"
#include "storage_fixture.h"

namespace ferrow::testing {
namespace {

// Calls ResolveDataFolder and LockDataDirectory on temporary directories and compares what they
// return with what is then on disk. The folder tests pass three strings through DataFolderSources
// and read back the folder, its origin and the error; the lock tests read the status and, for
// refusals, the question DataLockRefusal builds from it. Errors that a real disk does not give on
// demand come from FaultyFileSystem, which fails a chosen operation. Where a second holder must be
// a separate process, a forked child takes the lock, reports over a pipe and stays until the
// parent kills it.
unsigned ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    // The mask drops the file type and keeps the permission bits with set-user-ID, set-group-ID
    // and sticky: a directory's 040700 becomes 0700. A path that cannot be examined gives 0 above,
    // which equals none of the modes expected here.
    return st.st_mode & 07777;
}

// --- The rule --------------------------------------------------------------------------------

struct FolderCase {
    const char* name;
    // In order: the folder the user chose, the value of XDG_DATA_HOME, the home folder. An empty
    // string means that the source is not set.
    DataFolderSources sources;
    const char* expected;  // "" when no folder can be named
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FolderCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

// The first source is empty in every row, so only the default is worked out here; a chosen folder
// has its own test below. With {"", "data", "/home/ann"} the relative "data" is passed over and
// the home folder decides, while a relative home leaves nothing to fall back on.
const FolderCase kFolderCases[] = {
    {"xdg data home", {"", "/data", "/home/ann"}, "/data/Ferrowick"},
    {"home when xdg is unset", {"", "", "/home/ann"}, "/home/ann/.local/share/Ferrowick"},
    {"relative xdg counts as unset", {"", "data", "/home/ann"}, "/home/ann/.local/share/Ferrowick"},
    {"trailing slash", {"", "/data/", "/home/ann"}, "/data/Ferrowick"},
    {"no home and no xdg", {"", "", ""}, ""},
    {"relative home", {"", "", "ann"}, ""},
};

class DefaultFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DefaultFolderTest, FollowsTheXdgRules) {
    // Both sides are compared as paths, element by element, so a doubled separator would count as
    // a single one. An expected "" becomes the empty path.
    EXPECT_EQ(DefaultDataFolder(GetParam().sources), std::filesystem::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Rule, DefaultFolderTest, ::testing::ValuesIn(kFolderCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name, and the names must differ within the suite. Two
                             // rows that differ only in a space against an underscore would
                             // therefore collide.
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(DataFolder, TheDefaultIsCreatedWithItsParentsForTheUserOnly) {
    TempDir home;
    PosixFileSystem fs;
    const DataFolder folder =
        ResolveDataFolder(fs, {"", "", home.Path().string()}, CreateFolder::Yes);
    EXPECT_FALSE(folder.ec) << folder.ec.message();
    EXPECT_TRUE(folder.created);
    EXPECT_EQ(folder.origin, DataFolderOrigin::Default);
    EXPECT_EQ(folder.dir, home / ".local/share/Ferrowick");
    EXPECT_TRUE(std::filesystem::is_directory(folder.dir));
    // The two parents are checked as well because the same call makes them. 0700 holds owner bits
    // only, so a usual umask such as 022 takes nothing away from it.
    for (const char* dir : {".local", ".local/share", ".local/share/Ferrowick"})
        EXPECT_EQ(ModeOf(home / dir), 0700u) << dir;

    // Found the next time, not made again.
    const DataFolder again =
        ResolveDataFolder(fs, {"", "", home.Path().string()}, CreateFolder::Yes);
    EXPECT_FALSE(again.created);
    EXPECT_FALSE(again.ec);
}

TEST(DataFolder, AnExistingParentKeepsItsMode) {
    TempDir xdg;
    // A mode other than 0700 is set on purpose: had the call tightened the parent along with the
    // new folder, the last check would see it.
    std::filesystem::permissions(xdg.Path(), std::filesystem::perms(0755));
    PosixFileSystem fs;
    const DataFolder folder =
        ResolveDataFolder(fs, {"", xdg.Path().string(), "/nowhere"}, CreateFolder::Yes);
    EXPECT_EQ(folder.dir, xdg / "Ferrowick");
    EXPECT_EQ(ModeOf(xdg / "Ferrowick"), 0700u);
    EXPECT_EQ(ModeOf(xdg.Path()), 0755u);
}

TEST(DataFolder, WithoutCreateAMissingDefaultIsOnlyNamed) {
    TempDir home;
    PosixFileSystem fs;
    const DataFolder folder =
        ResolveDataFolder(fs, {"", "", home.Path().string()}, CreateFolder::No);
    EXPECT_EQ(folder.dir, home / ".local/share/Ferrowick");
    // The folder is still named when there is an error, so a caller can tell the user which one is
    // missing.
    EXPECT_EQ(folder.ec, std::errc::no_such_file_or_directory);
    // Looking at the topmost missing parent is enough, since nothing below it can exist without
    // it.
    EXPECT_FALSE(std::filesystem::exists(home / ".local"));
}

TEST(DataFolder, TheChosenFolderWinsAndIsNeverCreated) {
    TempDir home, chosen;
    PosixFileSystem fs;
    DataFolder folder = ResolveDataFolder(fs, {chosen.Path().string(), "", home.Path().string()},
                                          CreateFolder::Yes);
    EXPECT_EQ(folder.dir, chosen.Path());
    EXPECT_EQ(folder.origin, DataFolderOrigin::Chosen);
    EXPECT_FALSE(folder.ec);

    // A folder on a disk that is gone stays gone: the caller says so.
    folder = ResolveDataFolder(fs, {(chosen / "gone").string(), "", home.Path().string()},
                               CreateFolder::Yes);
    EXPECT_EQ(folder.dir, chosen / "gone");
    EXPECT_EQ(folder.ec, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(std::filesystem::exists(chosen / "gone"));
    // A chosen folder that is missing does not lead back to the default: even with
    // CreateFolder::Yes nothing appears under the home folder.
    EXPECT_FALSE(std::filesystem::exists(home / ".local"));

    WriteBytes(chosen / "file", "x");
    folder = ResolveDataFolder(fs, {(chosen / "file").string(), "", ""}, CreateFolder::Yes);
    EXPECT_EQ(folder.ec, std::errc::not_a_directory);

    // A relative choice is no choice.
    folder = ResolveDataFolder(fs, {"loans", "", home.Path().string()}, CreateFolder::No);
    EXPECT_EQ(folder.origin, DataFolderOrigin::Default);
    EXPECT_EQ(folder.dir, home / ".local/share/Ferrowick");
}

TEST(DataFolder, AFileInTheWayIsReportedNotReplaced) {
    TempDir xdg;
    WriteBytes(xdg / "Ferrowick", "not a folder");
    PosixFileSystem fs;
    const DataFolder folder =
        ResolveDataFolder(fs, {"", xdg.Path().string(), ""}, CreateFolder::Yes);
    EXPECT_EQ(folder.ec, std::errc::not_a_directory);
    EXPECT_EQ(ReadBytes(xdg / "Ferrowick"), "not a folder");
}

// XDG_DATA_HOME naming a file: the folder below it can neither be there nor be made, and the
// problem names the file.
TEST(DataFolder, AFileAboveTheFolderIsNamedAsTheProblem) {
    TempDir home;
    WriteBytes(home / "data", "a file");
    PosixFileSystem fs;
    const DataFolderSources sources{"", (home / "data").string(), home.Path().string()};
    // Neither pass changes the disk, so both can use the same directory. Asking for creation must
    // not alter the answer, because no folder can be made below a file.
    for (CreateFolder create : {CreateFolder::No, CreateFolder::Yes}) {
        const DataFolder folder = ResolveDataFolder(fs, sources, create);
        EXPECT_EQ(folder.dir, home / "data" / "Ferrowick");
        EXPECT_EQ(folder.ec, std::errc::not_a_directory);
        // The blocker is the path that is in the way, one level above the folder wanted. The
        // sources go into the message too, which is how it can say which setting named that path.
        EXPECT_EQ(folder.blocker, home / "data");
        EXPECT_EQ(DataFolderProblem(folder, sources),
                  (home / "data").string() + " is a file, not a folder (XDG_DATA_HOME names it)");
    }
    EXPECT_EQ(ReadBytes(home / "data"), "a file");
}

TEST(DataFolder, AFolderThatCannotBeMadeSaysWhy) {
    TempDir xdg;
    FaultyFileSystem fs;
    // The XDG folder already exists, so the first directory to be made is the data folder itself,
    // and that is the one refused.
    fs.FailNth(FsOp::MakeDir, 1, std::errc::permission_denied);
    const DataFolder folder =
        ResolveDataFolder(fs, {"", xdg.Path().string(), ""}, CreateFolder::Yes);
    EXPECT_EQ(folder.ec, std::errc::permission_denied);
    EXPECT_FALSE(folder.created);
}

// --- The lock --------------------------------------------------------------------------------

TEST(DataLock, OneHolderAtATime) {
    TempDir dir;
    PosixFileSystem fs;
    DataLockResult first = LockDataDirectory(fs, dir.Path());
    ASSERT_EQ(first.status, DataLockStatus::Held) << first.ec.message();
    EXPECT_TRUE(first.lock.IsHeld());
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"Ferrow.lck"});

    // A second open of the same file is another holder, in this process as in another.
    const DataLockResult second = LockDataDirectory(fs, dir.Path());
    EXPECT_EQ(second.status, DataLockStatus::InUse);
    EXPECT_FALSE(second.lock.IsHeld());

    first.lock.Release();
    const DataLockResult third = LockDataDirectory(fs, dir.Path());
    EXPECT_EQ(third.status, DataLockStatus::Held);
}

TEST(DataLock, TheSecondTakerChangesNoFile) {
    TempDir dir;
    PosixFileSystem fs;
    DataLockResult first = LockDataDirectory(fs, dir.Path());
    ASSERT_EQ(first.status, DataLockStatus::Held);
    struct stat before {};
    ASSERT_EQ(::stat((dir / "Ferrow.lck").c_str(), &before), 0);
    const DataLockResult second = LockDataDirectory(fs, dir.Path());
    struct stat after {};
    ASSERT_EQ(::stat((dir / "Ferrow.lck").c_str(), &after), 0);
    EXPECT_EQ(second.status, DataLockStatus::InUse);
    EXPECT_EQ(after.st_size, 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    // The nanoseconds matter: a file rewritten within the same second would keep its tv_sec.
    // Together with the size of 0 this shows that a refused taker neither writes to the file nor
    // touches it.
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"Ferrow.lck"});
}

TEST(DataLock, AProcessThatDiesReleasesIt) {
    TempDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PosixFileSystem fs;
        // The lock is taken after the fork, so its descriptor belongs to the child alone. One
        // opened before the fork would be shared with the parent and would outlive the child.
        DataLockResult held = LockDataDirectory(fs, dir.Path());
        const char byte = held.status == DataLockStatus::Held ? 'y' : 'n';
        [[maybe_unused]] ssize_t n = ::write(ready[1], &byte, 1);
        ::pause();  // until killed
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    // The read waits until the child has tried for the lock, so the check below cannot run too
    // early. As the parent has closed its own writing end, a child that ends without a word gives
    // 0 here instead of a wait without end.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(byte, 'y');
    PosixFileSystem fs;
    EXPECT_EQ(LockDataDirectory(fs, dir.Path()).status, DataLockStatus::InUse);
    ::kill(child, SIGKILL);
    // The kill only sends the signal. Once waitpid returns, the child has ended and its
    // descriptors are closed, so the next attempt does not race with its exit.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(LockDataDirectory(fs, dir.Path()).status, DataLockStatus::Held);
}

TEST(DataLock, AReadOnlyFolderIsSaidSoAndNothingIsCreated) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TempDir dir;
    std::filesystem::permissions(dir.Path(), std::filesystem::perms(0555));
    PosixFileSystem fs;
    const DataLockResult result = LockDataDirectory(fs, dir.Path());
    EXPECT_EQ(result.status, DataLockStatus::ReadOnly);
    EXPECT_TRUE(FileNames(dir.Path()).empty());
    const Question q = DataLockRefusal(result, dir.Path());
    EXPECT_EQ(q.buttons, Buttons::Ok);
    EXPECT_NE(q.text.find("cannot be written"), std::string::npos) << q.text;
    EXPECT_NE(q.text.find(dir.Path().string()), std::string::npos) << q.text;
}

// The same through the file system seam, so that it also runs as root.
TEST(DataLock, AFolderNoFileCanBeOpenedInIsReadOnly) {
    TempDir dir;
    FaultyFileSystem fs;
    // Every opening of the lock file has to fail here, not just the first: after a refused opening
    // for writing, a reading one can still succeed, as the next test shows.
    fs.FailAlways(FsOp::Open, "Ferrow.lck", std::errc::read_only_file_system);
    const DataLockResult result = LockDataDirectory(fs, dir.Path());
    EXPECT_EQ(result.status, DataLockStatus::ReadOnly);
    EXPECT_EQ(result.ec, std::errc::read_only_file_system);
    EXPECT_TRUE(FileNames(dir.Path()).empty());
}

// Read-only for everybody is told apart from a folder another program holds: its lock file can
// still be locked through a reading descriptor.
TEST(DataLock, AReadOnlyLockFileStillShowsAHolder) {
    TempDir dir;
    PosixFileSystem fs;
    DataLockResult first = LockDataDirectory(fs, dir.Path());
    ASSERT_EQ(first.status, DataLockStatus::Held);
    FaultyFileSystem faulty;
    // Only the first opening fails, so the lock file is reached by a later one and the holder is
    // found through it.
    faulty.FailNth(FsOp::Open, 1, std::errc::read_only_file_system);
    EXPECT_EQ(LockDataDirectory(faulty, dir.Path()).status, DataLockStatus::InUse);
    first.lock.Release();
    faulty.FailNth(FsOp::Open, 1, std::errc::read_only_file_system);
    // Nobody holds the lock now, yet the answer is ReadOnly and not Held: a lock on a file that
    // opens only for reading does not make the folder writable.
    EXPECT_EQ(LockDataDirectory(faulty, dir.Path()).status, DataLockStatus::ReadOnly);
}

struct NoLockCase {
    const char* name;
    std::errc error;
    DataLockStatus status;
};

void PrintTo(const NoLockCase& c, std::ostream* os) { *os << c.name; }

const NoLockCase kNoLockCases[] = {
    {"no locks on this file system", std::errc::no_lock_available, DataLockStatus::Unsupported},
    {"not supported", std::errc::operation_not_supported, DataLockStatus::Unsupported},
    {"no such call", std::errc::function_not_supported, DataLockStatus::Unsupported},
    {"io error", std::errc::io_error, DataLockStatus::Failed},
};

class NoLockTest : public ::testing::TestWithParam<NoLockCase> {};

TEST_P(NoLockTest, IsToldApartFromAHolder) {
    TempDir dir;
    FaultyFileSystem fs;
    // The lock file opens normally and only the locking fails, so there is a descriptor to give
    // back, which the count of Close calls checks.
    fs.FailNth(FsOp::Lock, 1, GetParam().error);
    const DataLockResult result = LockDataDirectory(fs, dir.Path());
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_FALSE(result.lock.IsHeld());
    EXPECT_EQ(fs.Calls(FsOp::Close), 1) << "the lock file is not left open";
    const Question q = DataLockRefusal(result, dir.Path());
    if (GetParam().status == DataLockStatus::Unsupported) {
        EXPECT_EQ(q.buttons, Buttons::YesNo);
        // Only a file system without locks leaves the user a choice, and No is preset, so going on
        // takes a deliberate Yes.
        EXPECT_EQ(q.defaultButton, Answer::No);
        EXPECT_NE(q.text.find("cannot be locked"), std::string::npos) << q.text;
    } else {
        EXPECT_EQ(q.buttons, Buttons::Ok);
    }
}

INSTANTIATE_TEST_SUITE_P(Lock, NoLockTest, ::testing::ValuesIn(kNoLockCases), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

TEST(DataLock, ALinkInThePlaceOfTheLockFileIsNotFollowed) {
    TempDir dir, outside;
    // The link points to a file that does not exist. Opening it with creation allowed would make
    // that file outside the folder if the link were followed.
    std::filesystem::create_symlink(outside / "elsewhere", dir / "Ferrow.lck");
    PosixFileSystem fs;
    EXPECT_EQ(LockDataDirectory(fs, dir.Path()).status, DataLockStatus::Failed);
    EXPECT_FALSE(std::filesystem::exists(outside / "elsewhere"));
}

// The command line only looks: it must see a holder in this or another process, never take the
// lock itself, never create the lock file and never follow a link in its place.
TEST(DataLock, LookingSeesAHolderWithoutTakingTheLock) {
    TempDir dir, outside;
    PosixFileSystem fs;
    EXPECT_FALSE(DataDirectoryLocked(fs, dir.Path()));
    EXPECT_TRUE(FileNames(dir.Path()).empty()) << "looking creates no lock file";

    DataLockResult held = LockDataDirectory(fs, dir.Path());
    ASSERT_EQ(held.status, DataLockStatus::Held);
    EXPECT_TRUE(DataDirectoryLocked(fs, dir.Path()));
    held.lock.Release();
    EXPECT_FALSE(DataDirectoryLocked(fs, dir.Path()));
    EXPECT_EQ(LockDataDirectory(fs, dir.Path()).status, DataLockStatus::Held)
        << "looking left no lock behind";

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PosixFileSystem own;
        DataLockResult lock = LockDataDirectory(own, outside.Path());
        const char byte = lock.status == DataLockStatus::Held ? 'y' : 'n';
        [[maybe_unused]] ssize_t n = ::write(ready[1], &byte, 1);
        ::pause();  // until killed
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(byte, 'y');
    EXPECT_TRUE(DataDirectoryLocked(fs, outside.Path()));
    // A link to that held lock file is not the folder's own lock file.
    std::filesystem::remove(dir / "Ferrow.lck");
    // The target is held by the child, still alive here, so following the link would answer true.
    // With the child gone, false would prove nothing. The folder's own lock file is removed first
    // because a link cannot be made over an existing name.
    std::filesystem::create_symlink(outside / "Ferrow.lck", dir / "Ferrow.lck");
    EXPECT_FALSE(DataDirectoryLocked(fs, dir.Path()));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_FALSE(DataDirectoryLocked(fs, outside.Path()));
}

TEST(DataLock, TheSystemsLockListIsReadForTheFileItself) {
    struct Case {
        const char* name;
        const char* list;
        bool holds;  // for device fe:00, inode 1234
    };
    // Device numbers in the list are hexadecimal and the inode is decimal. Inode 12345 begins with
    // 1234, so a match on the beginning alone would be wrong; a line marked "->" is a waiter, not
    // a holder. The shared lock's line has no line feed at its end and still counts, and lines cut
    // short are passed over.
    const std::vector<Case> cases = {
        {"held", "1: FLOCK  ADVISORY  WRITE 26258 fe:00:1234 0 EOF\n", true},
        {"held shared", "1: FLOCK  ADVISORY  READ 26258 fe:00:1234 0 EOF", true},
        {"among others",
         "1: POSIX  ADVISORY  WRITE 7 fe:00:99 0 EOF\n2: FLOCK  ADVISORY  WRITE 8 fe:00:1234 0 "
         "EOF\n",
         true},
        {"only waited for", "1: -> FLOCK  ADVISORY  WRITE 26300 fe:00:1234 0 EOF\n", false},
        {"a record lock", "1: POSIX  ADVISORY  WRITE 26258 fe:00:1234 0 EOF\n", false},
        {"another inode", "1: FLOCK  ADVISORY  WRITE 26258 fe:00:12345 0 EOF\n", false},
        {"another device", "1: FLOCK  ADVISORY  WRITE 26258 fe:01:1234 0 EOF\n", false},
        {"damaged", "1: FLOCK  ADVISORY  WRITE 26258 fe:00\n1: FLOCK\n\n", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(LockListHolds(c.list, 0xfe, 0, 1234), c.holds) << c.name;
}

TEST(DataLock, TheInUseMessageNamesTheFolder) {
    // The result is filled in by hand, as the message depends on the status and the folder's name;
    // no such folder has to exist.
    DataLockResult result;
    result.status = DataLockStatus::InUse;
    const Question q = DataLockRefusal(result, "/home/ann/Loans");
    EXPECT_EQ(q.buttons, Buttons::Ok);
    EXPECT_NE(q.text.find("The loans in /home/ann/Loans are open in another Ferrowick window"),
              std::string::npos)
        << q.text;
}

// At start a refusal ends the program; at a change of folder the window stays on the loans it
// has. Each message says which.
TEST(DataLock, EachRefusalSaysWhatHappensNext) {
    struct Case {
        DataLockStatus status;
        LockMoment moment;
        const char* said;
    };
    const Case cases[] = {
        {DataLockStatus::InUse, LockMoment::Start, "This one closes without touching them."},
        {DataLockStatus::InUse, LockMoment::ChangeFolder,
         "This window goes on with the loans it has open."},
        {DataLockStatus::Failed, LockMoment::Start, "This window closes without touching them."},
        {DataLockStatus::Failed, LockMoment::ChangeFolder,
         "This window goes on with the loans it has open."},
    };
    for (const Case& c : cases) {
        DataLockResult result;
        result.status = c.status;
        const Question q = DataLockRefusal(result, "/home/ann/Loans", c.moment);
        EXPECT_NE(q.text.find(c.said), std::string::npos) << q.text;
        // Finding the expected sentence would not rule out the other one beside it. The word
        // "closes" belongs to the messages at start, so it must be missing after a change of
        // folder.
        const bool closes = q.text.find("closes") != std::string::npos;
        EXPECT_EQ(closes, c.moment == LockMoment::Start) << q.text;
    }
}

}  // namespace
}  // namespace ferrow::testing
