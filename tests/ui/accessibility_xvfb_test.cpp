// The real program on a virtual X display, read the way a screen reader reads it: over the
// accessibility bus (AT-SPI, in a D-Bus session of the test's own). Every control that takes the
// focus in the main window and in the record editor must have a name, the two record boxes must
// not both read as their frame's caption, and the captions the window system shows are exactly
// the program's texts, with nothing appended.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ui_fixture.h"

namespace ferrow::ui::testing {
namespace {

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Lists the program's windows, then every showing, focusable object with its role and name;
// exits 1 when one has no name or a text box reads as "Active Record".
constexpr const char* kReader = R"(import sys, time, pyatspi
app = None
deadline = time.time() + 30
while app is None and time.time() < deadline:
    for a in pyatspi.Registry.getDesktop(0):
        if a is not None and (a.name or "").lower().startswith("ferrowick"):
            app = a
    if app is None:
        time.sleep(0.2)
if app is None:
    print("the program is not on the accessibility bus")
    sys.exit(2)
bad = []
seen = 0
def walk(node, depth):
    global seen
    if node is None or depth > 40:
        return
    states = node.getState()
    if states.contains(pyatspi.STATE_FOCUSABLE) and states.contains(pyatspi.STATE_SHOWING):
        seen += 1
        name = (node.name or "").strip()
        print(node.getRoleName(), "|", name)
        if not name or (node.getRoleName() == "text" and name == "Active Record"):
            bad.append(node.getRoleName() + " '" + name + "'")
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), depth + 1)
walk(app, 0)
print("windows:", [app.getChildAtIndex(i).name for i in range(app.childCount)])
print("focusable:", seen, "badly named:", bad)
sys.exit(1 if bad or seen < int(sys.argv[1]) else 0)
)";

// Each step waits for its window by name before a key goes to it.
constexpr const char* kDriver = R"(#!/bin/sh
set -eu
bin=$1; work=$2
unset QT_QPA_PLATFORM
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
bus=$!
"$bin" --dir "$work/data" >"$work/program.log" 2>&1 &
pid=$!
trap 'kill $pid $bus 2>/dev/null || true' EXIT
window() { xdotool search --sync --onlyvisible --name "$1" | tail -n 1; }
w=$(window '^Ferrowick, ver 5.0w')
xdotool getwindowname "$w" >"$work/captions.txt"
xdotool windowfocus --sync "$w" key Return
m=$(window '^QfeN')
xdotool getwindowname "$m" >>"$work/captions.txt"
/usr/bin/python3 "$work/reader.py" 12 >"$work/main.txt" 2>&1
xdotool windowfocus --sync "$m" key alt+d e
e=$(window '^Loan Data Record')
xdotool getwindowname "$e" >>"$work/captions.txt"
/usr/bin/python3 "$work/reader.py" 20 >"$work/editor.txt" 2>&1
xdotool windowfocus --sync "$e" key Escape
xdotool windowfocus --sync "$m" key ctrl+q
wait $pid
)";

TEST(AccessibilityUnderXvfb, EveryFocusableControlReadsWithANameAndCaptionsAreExact) {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    for (const char* tool : {"xdotool", "dbus-run-session", "/usr/libexec/at-spi-bus-launcher"})
        ASSERT_TRUE(OnPath(tool)) << tool << " is needed (scripts/deps.sh installs it)";
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import pyatspi' 2>/dev/null"), 0)
        << "python3-pyatspi is needed (scripts/deps.sh installs it)";
    TempDir work;
    std::filesystem::create_directories(work / "data");
    WriteBytes(work / "data" / "Ferrow.dat", RecordsBytes({"Lake House", "Car"}));
    WriteBytes(work / "drive.sh", kDriver);
    WriteBytes(work / "reader.py", kReader);

    const std::string command =
        "timeout 120 xvfb-run -a -s '-screen 0 1280x1024x24' "
        "dbus-run-session -- sh '" +
        (work / "drive.sh").string() + "' '" + FERROWICK_BINARY + "' '" + work.Path().string() +
        "' > '" + (work / "driver.log").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string readings = "main window:\n" + ReadBytes(work / "main.txt") +
                                 "record editor:\n" + ReadBytes(work / "editor.txt");
    ASSERT_EQ(status, 0) << ReadBytes(work / "driver.log") << ReadBytes(work / "program.log")
                         << readings;
    EXPECT_EQ(ReadBytes(work / "captions.txt"),
              "Ferrowick, ver 5.0w\nQfeN   -  \nLoan Data Record\n");
    EXPECT_TRUE(TitlesIn(work / "data" / "Ferrow.dat") ==
                (std::vector<std::string>{"Lake House", "Car"}))
        << "Ctrl+Q saved the data file";
}

}  // namespace
}  // namespace ferrow::ui::testing
