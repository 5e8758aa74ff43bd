// The real program on one data folder under a virtual X server: a second window on the folder
// shows its message and leaves every file as it was; the command line reads the folder while the
// desktop program holds it; a desktop program killed outright leaves no lock behind. Skipped only
// where Xvfb is not installed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "ui_fixture.h"

namespace ferrow::ui::testing {
namespace {

// Runs the built program on a virtual X display and judges it by exit codes, logs and the files it
// leaves. LockUnderXvfb fills a fresh data folder for each test. The test passes a shell body to
// RunDriver, which puts the helpers in front, runs the script to its end and returns its status
// with the logs. The script writes what it saw into files in the work folder and the C++ side
// reads them afterwards, so a test checks the driver's status before it looks at them.
bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Single quotes keep the shell from expanding anything; a quote inside the text closes the string,
// adds an escaped quote and opens it again, so it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Every file below `dir` with its bytes.
std::map<std::string, std::string> Tree(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    // A folder that does not exist gives the same empty map as an empty one.
    if (!std::filesystem::exists(dir)) return files;
    // Keys are relative to `dir`, so copies under different roots compare equal with ==.
    // Directories are entered too, so an added empty folder shows as a difference.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        files[std::filesystem::relative(e.path(), dir).string()] =
            e.is_regular_file() ? ReadBytes(e.path()) : "<dir>";
    return files;
}

// Shell helpers for the drivers: each waits for the window it needs, never for a fixed time.
constexpr const char* kHelpers = R"sh(set -eu
bin=$1; work=$2; data="$work/data"
unset QT_QPA_PLATFORM
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
pids=""
trap 'for p in $pids; do kill -9 $p 2>/dev/null || true; done' EXIT
start() { "$bin" --dir "$data" >"$work/$1.log" 2>&1 & last=$!; pids="$pids $last"; }
# The visible window of a process whose title matches.
named() { xdotool search --sync --all --onlyvisible --pid "$1" --name "$2" | head -n 1; }
press() { xdotool windowfocus --sync "$1" key "$2"; }
# "Continue" on Welcome, pressed again should a busy machine drop the key before the focus.
continue_welcome() {
  w=$(named "$1" '^Ferrowick, ver 5.0w')
  while xdotool search --all --onlyvisible --pid "$1" --name '^Ferrowick, ver 5.0w' >/dev/null; do
    press "$w" Return || true
    sleep 0.2
  done
}
set -x
)sh";

struct Driver {
    // Stays -1 when the command did not end by an exit of its own, which no exit code can be
    // mistaken for.
    int status = -1;
    std::string log;
};

// Blocks until the script has ended. The script gets the program as $1 and the work folder as $2;
// under set -eu its first failing command ends it with a non-zero status.
Driver RunDriver(const TempDir& work, const std::string& body) {
    WriteBytes(work / "drive.sh", std::string(kHelpers) + body);
    // A window that never appears would leave xdotool waiting for good; timeout ends the run after
    // 60 seconds with status 124, and the test fails instead of hanging.
    const std::string command =
        "timeout 60 '" FERROWICK_XVFB_EXEC "' -s '-screen 0 1280x1024x24' sh " +
        Quote((work / "drive.sh").string()) + " " + Quote(FERROWICK_BINARY) + " " +
        Quote(work.Path().string()) + " > " + Quote((work / "driver.log").string()) + " 2>&1";
    Driver d;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code: exit code 1 arrives as 256 and has to
    // be unpacked.
    d.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    d.log = ReadBytes(work / "driver.log");
    // Each test starts the program under its own choice of these names, so only the logs that
    // exist are added.
    for (const char* name : {"first.log", "second.log", "again.log"})
        if (std::filesystem::exists(work / name))
            d.log += std::string("\n--- ") + name + "\n" + ReadBytes(work / name);
    return d;
}

class LockUnderXvfb : public ::testing::Test {
  protected:
    void SetUp() override {
        // The skip returns from SetUp and the test body does not run. A missing xdotool is a
        // failure instead, since Xvfb is there and the test is expected to work.
        if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(OnPath("xdotool")) << "xdotool drives the program (scripts/deps.sh)";
        std::filesystem::create_directories(work / "data");
        // Two loans, so that the report test can ask for record 2.
        WriteBytes(work / "data" / kLoanDataFile, RecordsBytes({"House", "Car"}));
        WriteBytes(work / "data" / "Det1.Dat", " 1,$.00,\r\n");
        // A file that is none of the program's own, to show that it survives a kill and a restart.
        WriteBytes(work / "data" / "notes.txt", "the user's own");
    }
    std::filesystem::path Data() const { return work / "data"; }

    // GoogleTest builds a new fixture for each test, so no lock or Working file passes from one
    // test to the next.
    TempDir work;
};

TEST_F(LockUnderXvfb, ASecondWindowOnTheFolderShowsTheMessageAndChangesNoFile) {
    // The first copy is taken once the main window is up, the second after the second program has
    // ended but while the first still runs; any difference between them therefore arose while the
    // second was there.
    const Driver d = RunDriver(work, R"sh(
start first; first=$last
continue_welcome $first
named $first '^QfeN' >/dev/null
cp -a "$data" "$work/before"
start second; second=$last
box=$(named $second '^Ferrowick$')   # its one window: the message box
xdotool getwindowname "$box" > "$work/box-title"
while kill -0 $second 2>/dev/null; do press "$box" Return 2>/dev/null || true; sleep 0.2; done
status=0; wait $second || status=$?
echo "$status" > "$work/second-status"
cp -a "$data" "$work/after"
kill -TERM $first; wait $first
)sh");
    // The script ends with a wait for the first window under set -e, so 0 also says that this
    // window exited with 0 on SIGTERM.
    ASSERT_EQ(d.status, 0) << d.log;
    EXPECT_EQ(ReadBytes(work / "second-status"), "1\n") << d.log;
    EXPECT_NE(ReadBytes(work / "box-title").find("Ferrowick"), std::string::npos);
    const auto before = Tree(work / "before");
    EXPECT_EQ(before.count("Ferrow.lck"), 1u);
    EXPECT_EQ(before.count("Ferrow.tmp"), 1u) << "the first window is running";
    EXPECT_EQ(Tree(work / "after"), before) << "every file byte for byte as it was";
    EXPECT_EQ(ReadBytes(work / "second.log"), "") << "the message was a box, not a crash";
    // The first window ended normally afterwards.
    EXPECT_EQ(TitlesIn(Data() / kLoanDataFile), (std::vector<std::string>{"House", "Car"}));
    EXPECT_FALSE(std::filesystem::exists(Data() / kWorkingFile));
}

TEST_F(LockUnderXvfb, TheCommandLineReadsAFolderTheDesktopProgramHolds) {
    const Driver d = RunDriver(work, R"sh(
start first; first=$last
continue_welcome $first
named $first '^QfeN' >/dev/null
"$bin" list --dir "$data" > "$work/list.out" 2> "$work/list.err"
"$bin" report cost --dir "$data" --record 2 --date 01-02-2003 > "$work/report.out" 2> "$work/report.err"
kill -TERM $first; wait $first
)sh");
    ASSERT_EQ(d.status, 0) << d.log << ReadBytes(work / "list.err")
                           << ReadBytes(work / "report.err");
    // Number, tab, then the title padded to 25 characters: House is 5 + 20, Car is 3 + 22.
    EXPECT_EQ(ReadBytes(work / "list.out"),
              "1\tHouse" + std::string(20, ' ') + "\r\n2\tCar" + std::string(22, ' ') + "\r\n");
    // Only the note says that the desktop program has the folder open.
    const std::string note = "ferrowick: note: a desktop program has " +
                             std::filesystem::canonical(Data()).string() +
                             " open; its changes are saved to Ferrow.dat when it ends\n";
    // The whole of the error stream is compared, so any further line would fail; the list itself
    // stays free of the note.
    EXPECT_EQ(ReadBytes(work / "list.err"), note);
    EXPECT_NE(ReadBytes(work / "report.out").find("Car"), std::string::npos);
    EXPECT_EQ(ReadBytes(work / "report.err"), note);
}

TEST_F(LockUnderXvfb, AKilledProgramLeavesTheLockFree) {
    // The wait after SIGKILL reports 137 (128 + 9), and without "|| true" set -e would end the
    // script there.
    const Driver d = RunDriver(work, R"sh(
start first; first=$last
continue_welcome $first
named $first '^QfeN' >/dev/null
kill -KILL $first; wait $first || true
start again; again=$last
xdotool getwindowname "$(named $again '^Ferrowick, ver 5.0w')" > "$work/again-first-window"
continue_welcome $again
named $again '^QfeN' >/dev/null
kill -TERM $again
status=0; wait $again || status=$?
echo "$status" > "$work/again-status"
)sh");
    ASSERT_EQ(d.status, 0) << d.log;
    // rfind with position 0 can match only at the start, so this tests the title's beginning.
    EXPECT_EQ(ReadBytes(work / "again-first-window").rfind("Ferrowick, ver 5.0w", 0), 0u)
        << "started as usual with Welcome, no word of another window";
    EXPECT_EQ(ReadBytes(work / "again.log"), "") << "and no message on the way";
    EXPECT_EQ(ReadBytes(work / "again-status"), "0\n") << d.log;
    EXPECT_EQ(TitlesIn(Data() / kLoanDataFile), (std::vector<std::string>{"House", "Car"}));
    EXPECT_EQ(ReadBytes(Data() / "notes.txt"), "the user's own");
}

}  // namespace
}  // namespace ferrow::ui::testing
