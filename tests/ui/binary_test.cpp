// The real program: without a display it says so in one line; under a virtual X server it
// starts on a data directory with records and, ended through File, Exit, rebuilds Ferrow.dat
// and removes Ferrow.tmp, and it makes a --dir folder that is not there only on the user's Yes.
// The keys are typed by xdotool as a user would.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui_fixture.h"

namespace ferrow::ui::testing {
namespace {

struct ShellRun {
    int status = -1;
    std::string output;
};

// Runs a shell command line; output holds its standard output and error.
ShellRun Shell(const std::string& command) {
    ShellRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char chunk[4096];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) run.output.append(chunk, n);
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool OnPath(const char* program) {
    return Shell(std::string("command -v ") + program + " >/dev/null").status == 0;
}

TEST(BinaryTest, WithoutADisplayItSaysSoInOneLine) {
    TempDir dir;
    const ShellRun run = Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                               Quote(FERROWICK_BINARY) + " --dir " + Quote(dir.Path().string()));
    EXPECT_EQ(run.status, 1) << run.output;
    ASSERT_FALSE(run.output.empty());
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;
    EXPECT_NE(run.output.find("display"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "no file is touched";
}

TEST(BinaryTest, AnUnreachableDisplayIsOneLineToo) {
    TempDir dir;
    const ShellRun run = Shell("env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:987 " +
                               Quote(FERROWICK_BINARY) + " --dir " + Quote(dir.Path().string()));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(
        run.output,
        "ferrowick: cannot reach the display :987; see 'ferrowick --help' for the command line\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(BinaryTest, FileExitUnderXvfbRebuildsTheDataFile) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(OnPath("xdotool")) << "xdotool drives the program; scripts/deps.sh installs it";
    TempDir dir;
    const std::string records = RecordsBytes({"House", "Car", "Boat"});
    WriteBytes(dir / "Ferrow.dat", records);
    // A Working file left by a run that ended without changes holds nothing to recover: the
    // start takes it without a question.
    WriteBytes(dir / "Ferrow.tmp", records);

    // Continue on Welcome (its default button), then Alt+F and x for File, E&xit. Each window
    // is waited for before a key goes to it; the menu's popup is waited for as a new window.
    const std::string script =
        "set -e\n"
        "\"$BIN\" --dir \"$DIR\" >\"$DIR.log\" 2>&1 & pid=$!\n"
        "w=$(xdotool search --sync --onlyvisible --name '^Ferrowick, ver 5.0w$' | head -n1)\n"
        "xdotool windowfocus --sync \"$w\" key Return\n"
        "m=$(xdotool search --sync --onlyvisible --name '^QfeN' | head -n1)\n"
        // The main window shows before Welcome does: the windows are counted once Welcome has
        // gone, or its closing would hide the menu's popup from the count below.
        "while xdotool search --onlyvisible --name '^Ferrowick, ver 5.0w$' >/dev/null; do :; done\n"
        "before=$(xdotool search --onlyvisible --pid \"$pid\" '' | wc -l)\n"
        "xdotool windowfocus --sync \"$m\" key alt+f\n"
        "while [ \"$(xdotool search --onlyvisible --pid \"$pid\" '' | wc -l)\" -le \"$before\" ]; "
        "do :; done\n"
        "xdotool key x\n"
        "wait \"$pid\"\n";
    const std::string command = "cd " + Quote(dir.Path().string()) +
                                " && BIN=" + Quote(FERROWICK_BINARY) +
                                " DIR=" + Quote(dir.Path().string()) +
                                " timeout 60 '" FERROWICK_XVFB_EXEC
                                "' -s '-screen 0 1280x1024x24' env -u QT_QPA_PLATFORM "
                                "XDG_CONFIG_HOME=" +
                                Quote((dir / ".config").string()) + " sh -c " + Quote(script);
    const ShellRun run = Shell(command);
    ASSERT_EQ(run.status, 0) << run.output << ReadBytes(dir.Path().string() + ".log");
    EXPECT_EQ(ReadBytes(dir / "Ferrow.dat"), records);
    EXPECT_FALSE(std::filesystem::exists(dir / "Ferrow.tmp"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Qfen.Ptr"));
    std::filesystem::remove(dir.Path().string() + ".log");
}

// `ferrowick --dir DIR` on a DIR that is not there asks first. Enter takes the default, No:
// nothing is made and the run ends with status 1. Alt+Y makes the folder, and the folder above
// it, each 0700, and the program goes on to build a new database there.
TEST(BinaryTest, AMissingDirIsMadeOnlyOnYes) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(OnPath("xdotool")) << "xdotool drives the program; scripts/deps.sh installs it";
    TempDir dir;
    const std::filesystem::path target = dir / "new" / "loans";
    const std::string script =
        "\"$BIN\" --dir \"$TARGET\" >\"$DIR.log\" 2>&1 & pid=$!\n"
        "q=$(xdotool search --sync --onlyvisible --name '^Ferrowick$' | head -n1)\n"
        "xdotool windowfocus --sync \"$q\" key Return\n"
        "wait \"$pid\"; echo \"no: $?\"\n"
        "[ -e \"$DIR/new\" ] && echo 'made on No'\n"
        "\"$BIN\" --dir \"$TARGET\" >>\"$DIR.log\" 2>&1 & pid=$!\n"
        "q=$(xdotool search --sync --onlyvisible --name '^Ferrowick$' | head -n1)\n"
        "xdotool windowfocus --sync \"$q\" key alt+y\n"
        // "Building New Loan Data Base": the folder is made and taken as a new database.
        "xdotool search --sync --onlyvisible --name '^QFEN$' >/dev/null\n"
        // The run is not the test's matter any more; a termination would wait for the box.
        "kill -KILL \"$pid\"; wait \"$pid\" 2>/dev/null; echo yes\n";
    const std::string command =
        "cd " + Quote(dir.Path().string()) + " && BIN=" + Quote(FERROWICK_BINARY) +
        " DIR=" + Quote(dir.Path().string()) + " TARGET=" + Quote(target.string()) +
        " timeout 60 '" FERROWICK_XVFB_EXEC
        "' -s '-screen 0 1280x1024x24' env -u QT_QPA_PLATFORM XDG_CONFIG_HOME=" +
        Quote((dir / ".config").string()) + " sh -c " + Quote(script);
    const ShellRun run = Shell(command);
    const std::string log = ReadBytes(dir.Path().string() + ".log");
    ASSERT_EQ(run.status, 0) << run.output << log;
    EXPECT_EQ(run.output, "no: 1\nyes\n") << log;
    EXPECT_NE(log.find(target.string() + " does not exist (not created)"), std::string::npos)
        << log;
    for (const std::filesystem::path& made : {dir / "new", target}) {
        struct stat st {};
        ASSERT_EQ(::stat(made.c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_mode & 07777, 0700u) << made;
    }
    std::filesystem::remove(dir.Path().string() + ".log");
}

}  // namespace
}  // namespace ferrow::ui::testing
