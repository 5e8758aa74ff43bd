// Finance, Payoff Plan... in the real program on a virtual X display, driven by the keyboard
// alone: the menu by its access keys, the budget typed, the start month reached by its access
// key, Enter for the default button Plan, Escape to close the window; then the workspace goes
// to a disk file (Ctrl+Shift+S), which must hold the plan. The figures come from
// tests/tools/payoff_walk.py (its ThreeLoansAvalanche case). Skipped only where Xvfb is not
// installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "commands_fixture.h"
#include "storage/datafiles.h"
#include "storage/detailfile.h"

namespace ferrow::ui::testing {
namespace {

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Each step waits for its window by name before it types, so nothing depends on timing.
constexpr const char* kDriver = R"SH(#!/bin/sh
set -eu
bin=$1; work=$2
unset QT_QPA_PLATFORM
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
window() { xdotool search --sync --onlyvisible --name "$1" | tail -n 1; }
focus() { w=$(window "$1"); xdotool windowfocus --sync "$w"; echo "$w"; }
gone() { while xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; do :; done; }
menu() {  # Alt+$1 opens a menu; $2 is typed once its popup is up
    before=$(xdotool search --onlyvisible --pid "$pid" '' | wc -l)
    xdotool key "alt+$1"
    while [ "$(xdotool search --onlyvisible --pid "$pid" '' | wc -l)" -le "$before" ]; do :; done
    xdotool key "$2"
}
"$bin" --dir "$work/data" >"$work/program.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
focus 'Ferrowick, ver' >/dev/null; xdotool key Return
gone 'Ferrowick, ver'
focus '^QfeN' >/dev/null
menu n o
focus '^Payoff Plan$' >/dev/null
xdotool type '3500'
xdotool key alt+s ctrl+a; xdotool type '01-2027'
xdotool key Return
xdotool key Escape
gone '^Payoff Plan$'
focus '^QfeN' >/dev/null
xdotool key ctrl+shift+s
focus '^QFEN$' >/dev/null; xdotool key Return
focus '^Save Disk File As' >/dev/null; xdotool type 'plan.txt'; xdotool key Return
focus '^QFEN$' >/dev/null
test -f "$work/data/plan.txt"
xdotool key Return
focus '^QfeN' >/dev/null
menu f x
wait $pid
)SH";

LoanRecord Loan(const char* title, int serial, std::int64_t principal, float rate, int term,
                int month, int year, std::int64_t paymentCents) {
    return TestLoan(title)
        .Serial(serial)
        .Principal(Units(principal))
        .Rate(rate)
        .Term(term)
        .Starting(month, year)
        .Payment(Cents(paymentCents))
        .DetailFile(DetailFileName(serial));
}

TEST(PayoffPlanUnderXvfb, TheMenuItemPlansByKeyboardAlone) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(OnPath("xdotool")) << "xdotool is needed to drive the program (scripts/deps.sh)";
    TempDir work;
    const std::filesystem::path data = work / "data";
    std::filesystem::create_directories(data);
    LoanRecord student = Loan("Student loan", 3, 40000, 5.25f, 120, 9, 2021, 42917);
    student.FixedPrepayment = Units(100);
    student.FixedPrepayFrom = 1;
    student.FixedPrepayTo = 120;
    const LoanRecord loans[] = {Loan("House", 1, 250000, 6.5f, 360, 1, 2020, 158017),
                                Loan("Car", 2, 32000, 7.9f, 72, 6, 2024, 55950), student};
    std::string bytes;
    for (const LoanRecord& loan : loans) {
        const RecordBytes b = EncodeRecord(loan);
        bytes.append(b.data(), b.size());
        std::string detail;
        const bool house = loan.SerialNo == 1;
        for (int n = 1; n <= loan.TermMonths; ++n)
            detail += FormatDetailLine(n, house && n == 24 ? "$10000.00" : "$0.00", "");
        WriteBytes(data / loan.PrepayFileName.Trimmed(), detail);
    }
    WriteBytes(data / kLoanDataFile, bytes);
    WriteBytes(work / "drive.sh", kDriver);

    const std::string command = "timeout 120 '" FERROWICK_XVFB_EXEC "' sh '" +
                                (work / "drive.sh").string() + "' '" + FERROWICK_BINARY + "' '" +
                                work.Path().string() + "' > '" + (work / "driver.log").string() +
                                "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_EQ(status, 0) << ReadBytes(work / "driver.log") << ReadBytes(work / "program.log");
    const std::string written = ReadBytes(data / "plan.txt");
    const std::string sep(55, '=');
    for (const std::string& line :
         {sep + "\r\nPayoff Plan Report\r\n\r\n" + sep + "\r\n",
          std::string("Order          : Avalanche (highest rate first)\r\n"),
          std::string("Start          : 01-2027\r\n"),
          std::string("\r\nDebt-free Date:           01-2047          05-2034\r\n"),
          std::string("\r\nTotal Interest:       $171,820.43       $64,449.53\r\n")})
        EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;
}

}  // namespace
}  // namespace ferrow::ui::testing
