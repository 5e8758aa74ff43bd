// The real program on a virtual X display, read the way a screen reader reads it: over the
// accessibility bus (AT-SPI, in a D-Bus session of the test's own). Every window of the program
// reads as a frame or dialog and every control in it with a name of its own (a list by its
// label, not its entry); the Help menu is in the bar; the captions the window system shows are
// exactly the program's texts; on the real display Ctrl+Y and Ctrl+Shift+Z redo in the workspace
// and an Alt chord with no menu letter types nothing; the What If window, the balance chart
// (its figures in its description) and the Payoff Plan window with its chart read with exactly
// their controls, each by its own caption,
// and the loans import's file dialog its lists by their captions; and Ctrl+Q from a window other
// than the main one saves and ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "ui_fixture.h"

namespace ferrow::ui::testing {
namespace {

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The accessibility bus of the test's own D-Bus session, then the walk (tests/ui/atspi_walk.py),
// which starts the program, opens and reads every window and ends the program with Ctrl+Q.
constexpr const char* kDriver = R"(#!/bin/sh
set -eu
walk=$1; bin=$2; work=$3
unset QT_QPA_PLATFORM
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
export XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
bus=$!
trap 'kill $bus 2>/dev/null || true' EXIT
/usr/bin/python3 "$walk" "$bin" "$work/data" "$work"
)";

TEST(AccessibilityUnderXvfb, EveryWindowReadsAsAWindowAndEveryControlWithAName) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    for (const char* tool : {"xdotool", "dbus-run-session", "/usr/libexec/at-spi-bus-launcher"})
        ASSERT_TRUE(OnPath(tool)) << tool << " is needed (scripts/deps.sh installs it)";
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import pyatspi' 2>/dev/null"), 0)
        << "python3-pyatspi is needed (scripts/deps.sh installs it)";
    TempDir work;
    WriteBytes(work / "drive.sh", kDriver);
    const std::string command = "timeout 240 '" FERROWICK_XVFB_EXEC
                                "' -s '-screen 0 1280x1024x24' "
                                "dbus-run-session -- sh '" +
                                (work / "drive.sh").string() + "' '" + FERROWICK_ATSPI_WALK +
                                "' '" + FERROWICK_BINARY + "' '" + work.Path().string() + "' > '" +
                                (work / "driver.log").string() + "' 2>&1";
    // Loans with the payment their figures make, so the balance chart has one to draw.
    std::string records;
    for (const auto& [number, title] : {std::pair{1, "Lake House"}, std::pair{2, "Car"}}) {
        LoanRecord loan = Loan(number, title);
        loan.MonthlyPayment = Cents(69921);
        const RecordBytes bytes = EncodeRecord(loan);
        records.append(bytes.data(), bytes.size());
    }
    int status = 0;
    // A run whose program could not reach its display says nothing of the program; it is made
    // once more.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        std::filesystem::remove_all(work / "data");
        std::filesystem::remove(work / "walk.txt");
        std::filesystem::remove(work / "captions.txt");
        std::filesystem::create_directories(work / "data");
        WriteBytes(work / "data" / "Ferrow.dat", records);
        status = std::system(command.c_str());
        if (ReadBytes(work / "program.log").find("cannot reach the display") == std::string::npos)
            break;
    }
    const std::string walk = ReadBytes(work / "walk.txt");
    // The readings, for the log of a run that passes too.
    std::cout << walk;
    ASSERT_EQ(status, 0) << ReadBytes(work / "driver.log") << ReadBytes(work / "program.log")
                         << walk;
    for (const char* window :
         {"Welcome",          "Main window",     "Record editor",     "Prepayment detail",
          "Directory",        "Balloon payment", "Remaining balance", "Yearly schedule",
          "Equity",           "Pie chart",       "Future value",      "Loan solver",
          "Owner name",       "About",           "Manual viewer",     "Message box",
          "Output selection", "Report file",     "Clipboard message", "Print preview",
          "What If",          "Balance chart",   "Import file",       "Import message",
          "Payoff plan",      "Payoff chart"}) {
        EXPECT_NE(walk.find(std::string("== ") + window + ":"), std::string::npos)
            << window << " was not read";
    }
    EXPECT_EQ(ReadBytes(work / "captions.txt"),
              "Ferrowick, ver 5.0w\nQfeN   -  \nLoan Data Record\n");
    EXPECT_TRUE(TitlesIn(work / "data" / "Ferrow.dat") ==
                (std::vector<std::string>{"Lake House", "Car", "Boat"}))
        << "the imported loan follows the others and Ctrl+Q saved the data file";
}

}  // namespace
}  // namespace ferrow::ui::testing
