// The real program on a virtual X display, its record editor sent actions back to back over the
// accessibility bus (AT-SPI, in a D-Bus session of the test's own) and by the mouse
// (tests/ui/atspi_editor_actions.py): " Add New  Record", the boxes' texts and "* OK *" sent
// with nothing in between append a loan and leave the first one as it was; one click on the
// scroll bar's arrow of a new record brings up one box and moves one record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace ferrow::ui::testing {
namespace {

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

constexpr const char* kDriver = R"(#!/bin/sh
set -eu
script=$1; bin=$2; work=$3
unset QT_QPA_PLATFORM
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
export XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
bus=$!
trap 'kill $bus 2>/dev/null || true' EXIT
/usr/bin/python3 "$script" "$bin" "$work/data" "$work"
)";

TEST(EditorActionsUnderXvfb, ActionsSentBackToBackActOnTheRecordShownInTheirOrder) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    for (const char* tool : {"xdotool", "dbus-run-session", "/usr/libexec/at-spi-bus-launcher"})
        ASSERT_TRUE(OnPath(tool)) << tool << " is needed (scripts/deps.sh installs it)";
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import pyatspi' 2>/dev/null"), 0)
        << "python3-pyatspi is needed (scripts/deps.sh installs it)";
    TempDir work;
    WriteBytes(work / "drive.sh", kDriver);
    const std::string command = "timeout 180 '" FERROWICK_XVFB_EXEC
                                "' -s '-screen 0 1280x1024x24' "
                                "dbus-run-session -- sh '" +
                                (work / "drive.sh").string() + "' '" +
                                FERROWICK_ATSPI_EDITOR_ACTIONS + "' '" + FERROWICK_BINARY + "' '" +
                                work.Path().string() + "' > '" + (work / "driver.log").string() +
                                "' 2>&1";
    int status = 0;
    // A run whose program could not reach its display says nothing of the program; it is made
    // once more.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        std::filesystem::remove_all(work / "data");
        std::filesystem::remove_all(work / "home");
        std::filesystem::create_directories(work / "data");
        WriteBytes(work / "data" / "Ferrow.dat", RecordsBytes({"Lake House", "Car"}));
        status = std::system(command.c_str());
        if (ReadBytes(work / "program.log").find("cannot reach the display") == std::string::npos)
            break;
    }
    const std::string actions = ReadBytes(work / "actions.txt");
    std::cout << actions;
    EXPECT_EQ(status, 0) << ReadBytes(work / "driver.log") << ReadBytes(work / "program.log")
                         << actions;
    EXPECT_TRUE(TitlesIn(work / "data" / "Ferrow.dat") ==
                (std::vector<std::string>{"Lake House", "Car", "Boat", "Skiff"}))
        << "the loans saved are not the two there were and the two added after them";
}

}  // namespace
}  // namespace ferrow::ui::testing
