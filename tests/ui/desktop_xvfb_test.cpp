// The real program on a virtual X display, driven the way a user drives it: the menus by their
// access keys (Alt+D, F for Full Detail), then "Report" to a disk file; the file written must
// hold the report. Skipped only where Xvfb is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "reports/reports.h"
#include "storage/datafiles.h"
#include "storage/detailfile.h"
#include "storage/prepayments.h"
#include "text/textconv.h"

namespace ferrow::ui::testing {
namespace {

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// What every driver starts with: its arguments, a home of its own, and the steps it is made of.
// Each step waits for its window by name before it types, so nothing depends on timing.
constexpr const char* kDriverSteps = R"SH(#!/bin/sh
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
# The program started on the data folder ($1.log its output), past Welcome, its record editor
# open.
start_editor() {
    "$bin" --dir "$work/data" >"$work/$1.log" 2>&1 &
    pid=$!
    focus 'Ferrowick, ver' >/dev/null; xdotool key Return
    gone 'Ferrowick, ver'
    focus '^QfeN' >/dev/null
    menu d e
    focus '^Loan Data Record$' >/dev/null
}
# The next start, answering the recovery question with Alt+$1, then ended from the File menu.
restart_and_end() {
    "$bin" --dir "$work/data" >"$work/second.log" 2>&1 &
    pid=$!
    focus '^Recover Unsaved Changes' >/dev/null; xdotool key "alt+$1"
    focus 'Ferrowick, ver' >/dev/null; xdotool key Return
    gone 'Ferrowick, ver'
    focus '^QfeN' >/dev/null
    menu f x
    wait $pid
}
)SH";

constexpr const char* kDriver = R"SH("$bin" --dir "$work/data" >"$work/program.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

# The main window shows before Welcome does; keys for it wait until Welcome, which is modal,
# has gone.
focus 'Ferrowick, ver' >/dev/null; xdotool key Return
gone 'Ferrowick, ver'
main=$(focus '^QfeN')
menu d f
# "Report" has no access key: a click on it (left column, below the menu bar).
xdotool mousemove --window "$main" 20 300 click 1
out=$(focus '^Select Output Option$')
xdotool mousemove --window "$out" 60 88 click 1
xdotool key Return
focus '^QFEN$' >/dev/null; xdotool key Return
focus '^Save Disk File As' >/dev/null; xdotool type 'written.txt'; xdotool key Return
focus '^QFEN$' >/dev/null
test -f "$work/data/written.txt"
xdotool key Return
)SH";

TEST(DesktopUnderXvfb, FullDetailByAccessKeysThenReportToADiskFile) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(OnPath("xdotool")) << "xdotool is needed to drive the program (scripts/deps.sh)";
    TempDir work;
    const std::filesystem::path data = work / "data";
    std::filesystem::create_directories(data);
    const LoanRecord loan = HouseLoan();
    const RecordBytes bytes = EncodeRecord(loan);
    WriteBytes(data / kLoanDataFile, std::string(bytes.data(), bytes.size()));
    std::string detail;
    for (int n = 1; n <= loan.TermMonths; ++n)
        detail += FormatDetailLine(n, n == 3 ? "$500.00" : "$0.00", "");
    WriteBytes(data / loan.PrepayFileName.Trimmed(), detail);
    WriteBytes(work / "drive.sh", std::string(kDriverSteps) + kDriver);

    const CivilDate today = ferrow::Today();
    const std::string command = "timeout 120 '" FERROWICK_XVFB_EXEC "' sh '" +
                                (work / "drive.sh").string() + "' '" + FERROWICK_BINARY + "' '" +
                                work.Path().string() + "' > '" + (work / "driver.log").string() +
                                "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_EQ(status, 0) << ReadBytes(work / "driver.log") << ReadBytes(work / "program.log");

    const ReportContext context{loan, "", today, ""};
    const ReportOutput expected =
        FullDetailReport(context, LoadPrepayments(RealFileSystem(), data, loan));
    EXPECT_TRUE(SameReportText(expected.workspace + "\r\n", ReadBytes(data / "written.txt")));
}

// A run killed (SIGKILL, no save) after an edit: the next start asks, "Yes" recovers the edit,
// and the exit puts it into Ferrow.dat.
constexpr const char* kKillDriver = R"SH(
start_editor first
xdotool key alt+t ctrl+a; xdotool type 'Edited while killed'
xdotool key Escape
while xdotool search --onlyvisible --name '^Loan Data Record$' >/dev/null 2>&1; do sleep 0.1; done
kill -KILL $pid
wait $pid || true
test -f "$work/data/Ferrow.tmp"
restart_and_end y
)SH";

// Runs `driver` after the shared steps under a virtual display of its own, with `args` after
// the binary and the work folder; its exit status, the logs of both runs with a failure.
::testing::AssertionResult RunKillDriver(const TempDir& work, const char* driver,
                                         const std::string& args = "") {
    WriteBytes(work / "drive.sh", std::string(kDriverSteps) + driver);
    const std::string command =
        "timeout 120 '" FERROWICK_XVFB_EXEC "' -s '-screen 0 1280x1024x24' sh '" +
        (work / "drive.sh").string() + "' '" + FERROWICK_BINARY + "' '" + work.Path().string() +
        "' " + args + " > '" + (work / "driver.log").string() + "' 2>&1";
    if (std::system(command.c_str()) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ReadBytes(work / "driver.log") << ReadBytes(work / "first.log")
           << ReadBytes(work / "second.log");
}

TEST(DesktopUnderXvfb, AnEditBeforeASigkillIsRecoveredAtTheNextStart) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(OnPath("xdotool")) << "xdotool is needed to drive the program (scripts/deps.sh)";
    TempDir work;
    const std::filesystem::path data = work / "data";
    std::filesystem::create_directories(data);
    LoanRecord loan = HouseLoan();
    loan.SerialNo = 1;
    const RecordBytes bytes = EncodeRecord(loan);
    WriteBytes(data / kLoanDataFile, std::string(bytes.data(), bytes.size()));
    ASSERT_TRUE(RunKillDriver(work, kKillDriver));

    const std::string saved = ReadBytes(data / kLoanDataFile);
    ASSERT_EQ(saved.size(), kRecordSize);
    RecordBytes record;
    std::copy_n(saved.data(), kRecordSize, record.data());
    EXPECT_EQ(DecodeRecord(record).Title.Trimmed(), "Edited while killed");
    EXPECT_FALSE(std::filesystem::exists(data / kWorkingFile));
}

// A loan with prepayments deleted in the record editor, the run killed (SIGKILL, no save) once
// the delete is in the Working file, then the next start answering the recovery question with
// the key given ($3: y or n), and a normal end. The delete question, where the program asks one,
// is answered Yes.
constexpr const char* kDeleteKillDriver = R"SH(
start_editor first
# From the title box along the tab order to "Delete Record".
xdotool key alt+t Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab space
# The delete is done when the Working file holds two records.
while [ "$(stat -c %s "$work/data/Ferrow.tmp")" -ne 208 ]; do
    if w=$(xdotool search --onlyvisible --name '^Delete Loan Record$' 2>/dev/null); then
        xdotool windowfocus --sync "$(echo "$w" | tail -n 1)" key alt+y
    fi
    sleep 0.1
done
kill -KILL $pid
wait $pid || true
restart_and_end "$3"
)SH";

struct DeleteKillCase {
    const char* name;
    const char* key;
    std::vector<std::string> titles;  // Ferrow.dat after the second run
};

class DeleteThenKill : public ::testing::TestWithParam<DeleteKillCase> {};

TEST_P(DeleteThenKill, TheNextStartBringsTheLoanBackWithItsPrepaymentsOrLeavesItGone) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(OnPath("xdotool")) << "xdotool is needed to drive the program (scripts/deps.sh)";
    const DeleteKillCase& c = GetParam();
    TempDir work;
    const std::filesystem::path data = work / "data";
    std::filesystem::create_directories(data);
    std::string records;
    const std::vector<std::string> titles = {"House on Elm", "Car", "Boat"};
    for (int i = 1; i <= 3; ++i) {
        LoanRecord loan = HouseLoan();
        loan.SerialNo = i;
        loan.Title.Assign(titles[static_cast<std::size_t>(i - 1)]);
        loan.PrepayFileName.Assign(DetailFileName(i));
        const RecordBytes bytes = EncodeRecord(loan);
        records.append(bytes.data(), bytes.size());
        std::string detail;
        for (int n = 1; n <= loan.TermMonths; ++n) {
            const char* amount = "$.00";
            if (i == 1 && n == 3) amount = "$250.00";
            if (i == 1 && n == 15) amount = "$1500.00";
            detail += FormatDetailLine(n, amount, "");
        }
        WriteBytes(data / DetailFileName(i), detail);
    }
    WriteBytes(data / kLoanDataFile, records);
    WriteBytes(data / kPointerFile, " 3\r\n");
    ASSERT_TRUE(RunKillDriver(work, kDeleteKillDriver, c.key));

    const std::string saved = ReadBytes(data / kLoanDataFile);
    ASSERT_EQ(saved.size(), c.titles.size() * kRecordSize);
    std::vector<std::string> found;
    for (std::size_t at = 0; at < saved.size(); at += kRecordSize) {
        RecordBytes record;
        std::copy_n(saved.data() + at, kRecordSize, record.data());
        const LoanRecord loan = DecodeRecord(record);
        found.push_back(loan.Title.Trimmed());
        const PrepaymentLoad load = LoadPrepayments(RealFileSystem(), data, loan);
        EXPECT_FALSE(load.message) << loan.Title.Trimmed() << ": its table is lost";
        const bool house = loan.Title.Trimmed() == "House on Elm";
        EXPECT_EQ(load.table(3), house ? 250 : 0) << loan.Title.Trimmed();
        EXPECT_EQ(load.table(15), house ? 1500 : 0) << loan.Title.Trimmed();
    }
    EXPECT_EQ(found, c.titles);
    EXPECT_FALSE(std::filesystem::exists(data / kWorkingFile));
    // After No the kept copy of the killed run (which lacks the loan) stays; after Yes the
    // kept copy of the Ferrow.dat it replaced (which has it), and with it the loan's table.
    EXPECT_TRUE(std::filesystem::exists(data / "Det1.Dat"));
    int unsaved = 0, replaced = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        unsaved += IsUnsavedCopyName(name) ? 1 : 0;
        replaced += IsKeptCopyName(name) && !IsUnsavedCopyName(name) ? 1 : 0;
    }
    EXPECT_EQ(unsaved, c.titles.size() == 3 ? 1 : 0);
    EXPECT_EQ(replaced, c.titles.size() == 3 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DeleteThenKill,
    ::testing::Values(DeleteKillCase{"No", "n", {"House on Elm", "Car", "Boat"}},
                      DeleteKillCase{"Yes", "y", {"Car", "Boat"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ferrow::ui::testing
