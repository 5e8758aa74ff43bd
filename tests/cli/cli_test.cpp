// The command line as users run it: the real binary in a data directory built byte by byte,
// its exit statuses, its messages on standard error, report texts on standard output, and that
// no file of the data directory is created or changed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/report_check.h"
#include "shared/temp_dir.h"
#include "shared/test_loan.h"
#include "storage/datalock.h"
#include "storage/filesystem.h"
#include "storage/loanrecord.h"

// Starts the built ferrowick binary as a child process and compares its exit status, standard
// output and standard error with expected texts. A test fills a temporary data directory with
// encoded loan records and detail files; ChildEnvironment gives the child a scratch home and no
// display. RunFerrowick adds `--dir .` where a command needs it and passes on to
// RunFerrowickAsGiven, which spawns, drains and reaps the child into a RunResult. Snapshots before
// and after show whether a command touched the data. Two places spawn the child themselves because
// they examine it while it is running.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using ferrow::testing::Cents;
using ferrow::testing::CrLfLines;
using ferrow::testing::TestLoan;
using ferrow::testing::Units;

// The rule of 55 equals signs in the loan reports. The calculator and solver blocks use a rule of
// 85, which their tests write out themselves.
const std::string kSep = std::string(55, '=');

// --- Data directories ---------------------------------------------------------------------

using ferrow::testing::TempDir;

// Creates missing parent folders, then replaces the whole file; binary mode keeps CR LF and single
// bytes such as FF as given. ASSERT_TRUE can stand only in a function returning void, and a
// failure leaves just this function: the calling test goes on.
void WriteFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(f.good()) << path;
}

// A file that cannot be opened reads as an empty string. Reading to the end through iterators,
// without asking for a size first, also works for files under /proc, which report size 0; the
// checks of maps and cmdline depend on that.
std::string ReadFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Lays the records end to end without a header or separator, so a record's place in the vector,
// counted from 1, is the number that `--record` takes.
std::string Encode(const std::vector<ferrow::LoanRecord>& records) {
    std::string bytes;
    for (const auto& r : records) {
        auto b = ferrow::EncodeRecord(r);
        bytes.append(b.data(), b.size());
    }
    return bytes;
}

// A detail file as the program writes it: " n,amount,comment" CR LF for payments 1..term.
std::string DetailFile(int term, const std::map<int, std::string>& amounts) {
    std::string text;
    for (int n = 1; n <= term; ++n) {
        auto it = amounts.find(n);
        text += " " + std::to_string(n) + "," + (it == amounts.end() ? "0.0" : it->second) + "," +
                std::string(13, ' ') + "\r\n";
    }
    return text;
}

// Loan 1: 100000 at 7 % for 360 months from July 1990, payment 665.30, with prepayments of
// 500 (payment 12) and 1500 (payment 24) in Det1.Dat.
ferrow::LoanRecord FirstHome() {
    return TestLoan("First Home")
        .Serial(1)
        .Principal(Units(100000))
        .Rate(7.0f)
        .Term(360)
        .Starting(7, 1990)
        .Comments("Thirty year fixed")
        .Payment(Cents(66530))
        .DetailFile("Det1.Dat");
}

// Loan 2: 12000 at 9.5 % for 48 months from May 1994, with a recurring prepayment of 100 for
// payments 1 to 12 in its record; its detail file Det2.Dat is missing.
ferrow::LoanRecord CarLoan() {
    return TestLoan("Car")
        .Serial(2)
        .Principal(Units(12000))
        .Rate(9.5f)
        .Term(48)
        .Starting(5, 1994)
        .Recurring(Units(100), 1, 12)
        .Payment(Cents(30147))
        .DetailFile("Det2.Dat");
}

// Record 2 names Det2.Dat, which is not written here. Tests that expect the "can not be found"
// message depend on that, so adding the file would change their results.
void BuildStandardDir(const fs::path& dir) {
    WriteFile(dir / "Ferrow.dat", Encode({FirstHome(), CarLoan()}));
    WriteFile(dir / "Det1.Dat", DetailFile(360, {{12, "$500.00"}, {24, "$1500.00"}}));
}

// Every file below `dir` with its content, to compare before and after a run.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    // Paths are kept relative to `dir`. Whatever is not a regular file gets the text "<dir>", so a
    // new empty folder changes the map just as a new file does. Contents are compared and not
    // times: a file rewritten with the same bytes looks unchanged.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        files[fs::relative(entry.path(), dir).string()] =
            entry.is_regular_file() ? ReadFile(entry.path()) : std::string("<dir>");
    }
    return files;
}

// --- Running the binary -------------------------------------------------------------------

struct RunResult {
    int exitCode = -1;  // -1 when the process did not exit normally
    // The signal that ended the child, 0 when none did. A run killed at the timeout has SIGKILL
    // here and `timedOut` set.
    int signal = 0;
    bool timedOut = false;
    long peakKilobytes = 0;  // the child's highest resident memory
    std::string out;
    std::string err;
};

// Lets an assertion end in `<< r`, so that a failure shows the whole run. Standard output is cut
// to 400 characters because some tests produce thousands of lines; standard error is printed in
// full.
std::ostream& operator<<(std::ostream& os, const RunResult& r) {
    return os << "exit " << r.exitCode << " signal " << r.signal
              << (r.timedOut ? " (timed out)" : "")
              << "\nstderr: " << ferrow::testing::EscapeReportText(r.err)
              << "\nstdout: " << ferrow::testing::EscapeReportText(r.out.substr(0, 400));
}

// A scratch HOME and config directory for the child, so no saved setting of the user reaches
// it, and no display, so the desktop program can never open a window.
class ChildEnvironment {
  public:
    // Copies the parent's environment without six names and then sets three of them anew. Dropping
    // comes first because with a name listed twice it would be up to the child which value it
    // reads. The display variables stay unset. The `config` folder is created, the `data` folder
    // only named: tests that check that reading creates no folder rely on its absence.
    ChildEnvironment() {
        fs::create_directories(home_.Path() / "config");
        for (char** e = environ; *e != nullptr; ++e) {
            std::string_view var = *e;
            // For an entry without "=" find returns npos, and the whole entry counts as the name.
            auto name = var.substr(0, var.find('='));
            if (name == "HOME" || name == "XDG_CONFIG_HOME" || name == "XDG_DATA_HOME" ||
                name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM") {
                continue;
            }
            vars_.emplace_back(var);
        }
        vars_.push_back("HOME=" + home_.Path().string());
        vars_.push_back("XDG_CONFIG_HOME=" + ConfigDir().string());
        vars_.push_back("XDG_DATA_HOME=" + DataHome().string());
    }
    fs::path Home() const { return home_.Path(); }
    fs::path ConfigDir() const { return home_.Path() / "config"; }
    fs::path DataHome() const { return home_.Path() / "data"; }
    // One more variable, as "NAME=value".
    void Add(std::string var) { vars_.push_back(std::move(var)); }
    // The pointers lead into the strings of `vars_`, so the array is good only until the next Add
    // or the end of this object; callers fetch a fresh one for each spawn. posix_spawn needs the
    // null pointer to find the end.
    std::vector<char*> Envp() {
        std::vector<char*> envp;
        for (auto& v : vars_) envp.push_back(v.data());
        envp.push_back(nullptr);
        return envp;
    }

  private:
    TempDir home_;
    std::vector<std::string> vars_;
};

// Runs ferrowick with `args` exactly as given in `cwd`. The timeout only guards against a hang;
// a run that reaches it is killed and reported as a failure.
RunResult RunFerrowickAsGiven(const std::vector<std::string>& args, const fs::path& cwd,
                              ChildEnvironment& env,
                              std::chrono::seconds timeout = std::chrono::seconds(60),
                              const char* stdoutFile = nullptr, bool asOtherUser = false,
                              const char* binary = FERROWICK_BINARY) {
    RunResult result;
    int outPipe[2];
    int errPipe[2];
    // O_CLOEXEC keeps these descriptors out of the child, while the copies that dup2 makes at 1
    // and 2 do not carry the flag. The child therefore holds just its standard streams, and its
    // end closes the pipes.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe failed";
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Reading standard input gives end of file at once, so a command that tried it could not wait
    // for the terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The file must exist, as it is opened without O_CREAT: /dev/full is a device, and PeakKb
    // makes its file beforehand. `result.out` stays empty in this case, because nothing writes to
    // the output pipe.
    if (stdoutFile != nullptr) {
        posix_spawn_file_actions_addopen(&actions, 1, stdoutFile, O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    }
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

    std::vector<std::string> argvStrings{binary};
    // Root may read anything; permission tests run the binary as the user nobody.
    const bool wrap = asOtherUser && geteuid() == 0;
    // setpriv changes user and group to 65534, drops root's supplementary groups and then runs the
    // binary named after its options. When the tests run as an ordinary user there is no wrapper,
    // and the file modes apply to that user directly.
    if (wrap) {
        argvStrings = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                       binary};
    }
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    // These are pointers into `argvStrings`, so they are gathered after the last insert; a later
    // one could move the strings and leave the pointers dangling.
    std::vector<char*> argv;
    for (auto& a : argvStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto envp = env.Envp();

    pid_t pid = -1;
    // posix_spawn does not search PATH, so argv[0] has to be a path. It returns the error number
    // itself instead of setting errno, which is why `rc` goes into the message.
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write ends before it reads. While it held one, the pipe would
    // never report end of file and the loop below would run until the timeout.
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        ADD_FAILURE() << "cannot start " << binary << ": " << rc;
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Both pipes are drained side by side. Reading one to its end first could block for good: the
    // child would wait for room in the other pipe and never close the first.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        // The time left is worked out anew in each round, so the limit covers the whole run and
        // not a single wait. The cast drops fractions: with less than a millisecond left the run
        // counts as timed out.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        // An interrupted wait goes round again with the time recalculated. When poll runs into its
        // limit it returns 0 with no event set, the loop below skips both pipes, and the check at
        // the top ends the run.
        if (poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP has to count as well: at the end of the output it can come without POLLIN,
            // and it takes the read that returns 0 to close this pipe.
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            char buffer[65536];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                // poll ignores an entry with a negative descriptor, so the finished pipe can stay
                // in the array while the other is still read.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // A pipe is still open here only when the loop was left at the timeout.
    for (auto& f : fds) {
        if (f.fd >= 0) close(f.fd);
    }
    int status = 0;
    struct rusage usage {};
    // wait4 reaps this one child, after a kill too, so no zombie stays behind. It also reports the
    // child's own resource use; on Linux ru_maxrss is in kilobytes.
    wait4(pid, &status, 0, &usage);
    result.peakKilobytes = usage.ru_maxrss;
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

// The same on the data in `cwd`: a report, list or export without --dir of its own gets
// "--dir .", as the data folder of a run without --dir is the user's (see CliDataFolder).
RunResult RunFerrowick(std::vector<std::string> args, const fs::path& cwd, ChildEnvironment& env,
                       std::chrono::seconds timeout = std::chrono::seconds(60),
                       const char* stdoutFile = nullptr, bool asOtherUser = false,
                       const char* binary = FERROWICK_BINARY) {
    // Only these three commands get the addition. The tests of compare and chart name the folder
    // themselves, solve refuses --dir, and a desktop start must reach the binary as written.
    const bool readsData = !args.empty() && (args.front() == "report" || args.front() == "list" ||
                                             args.front() == "export");
    bool hasDir = false;
    // rfind from position 0 looks at the start of the argument alone. "--dir=x" counts as given,
    // while a value that merely contains "--dir=" does not.
    for (const std::string& a : args) hasDir = hasDir || a == "--dir" || a.rfind("--dir=", 0) == 0;
    if (readsData && !hasDir) {
        args.push_back("--dir");
        args.push_back(".");
    }
    return RunFerrowickAsGiven(args, cwd, env, timeout, stdoutFile, asOtherUser, binary);
}

// Splits at LF and leaves a CR in place, so a report line ends in "\r" here. A closing line end
// adds no empty line: "a\nb" and "a\nb\n" both give two lines, and an empty text gives none.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Finds `line` only as a whole line between two CR LF pairs. The pair put in front of the text
// lets the first line match as well; a last line without CR LF does not match. Trailing blanks
// belong to the line, so the expected texts spell them out.
bool HasLine(std::string_view text, std::string_view line) {
    std::string needle = "\r\n" + std::string(line) + "\r\n";
    return ("\r\n" + std::string(text)).find(needle) != std::string::npos;
}

// For trace messages. Nothing is quoted, so arguments with blanks cannot be told apart in the
// result.
std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const auto& a : args) text += (text.empty() ? "" : " ") + a;
    return text;
}

// substr stops at the end of a shorter text, which then compares unequal. An empty prefix matches
// whatever the text is, so a SolveStatus row with "" as its message makes no demand on standard
// error.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The common options every report test passes, so nothing depends on the clock or a setting.
std::vector<std::string> Report(std::vector<std::string> args) {
    // Report({"cost"}) becomes `report cost --date 03-07-1996 --owner "Test Owner"`. Tests that
    // need another owner or date build their arguments by hand, since an option given twice is a
    // usage error.
    args.insert(args.begin(), "report");
    for (const char* a : {"--date", "03-07-1996", "--owner", "Test Owner"}) args.push_back(a);
    return args;
}

// Gives each test its own data directory with the two standard loans and its own child
// environment, so a file or setting written by one test does not reach the next. Run starts the
// child inside that directory, which is what `--dir .` then refers to.
class CliTest : public ::testing::Test {
  protected:
    void SetUp() override { BuildStandardDir(data_.Path()); }
    RunResult Run(const std::vector<std::string>& args) {
        return RunFerrowick(args, data_.Path(), env_);
    }

    TempDir data_;
    ChildEnvironment env_;
};

// The header of the common report header for loan 1, from its separator line to its empty
// last line.
std::string FirstHomeHeader(std::string_view owner = "Test Owner") {
    // The title is shown at its stored width of 25 characters: "First Home" has 10, so 15 blanks
    // follow. The rate is written without needless decimals, 7% here and 9.5% for loan 2.
    return CrLfLines({kSep, "", "Report Produced for: " + std::string(owner),
                      "Report Date: 03-07-1996", "", "Title     : First Home               ",
                      "Principal : $100,000.00    Interest  :  7%    Term  :  360 months",
                      "Starting Month and Year :  7, 1990", ""});
}

// --- Help, version and usage errors ---------------------------------------------------------

TEST_F(CliTest, VersionAndHelp) {
    auto version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0) << version;
    EXPECT_EQ(version.out, "Ferrowick ver 5.0w\n");
    EXPECT_EQ(version.err, "");

    auto help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0) << help;
    EXPECT_NE(help.out.find("ferrowick report NAME [OPTIONS]"), std::string::npos);
    EXPECT_NE(help.out.find("yearly --year TEXT [--years TEXT]"), std::string::npos);
    EXPECT_EQ(help.err, "");
}

// A row of a table test. `name` becomes the last part of the test's name, so it has to be unique
// within its table and consist of letters, digits and underscores, as GoogleTest demands.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
};

class UsageErrorTest : public CliTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageErrorTest, ExitsWithStatus2AndOneLineHint) {
    auto r = Run(GetParam().args);
    EXPECT_EQ(r.exitCode, 2) << r;
    EXPECT_EQ(r.out, "") << r;
    // A fatal check, because r.err.back() below must not be called on an empty string. With
    // exactly one line there is at least one character.
    ASSERT_EQ(Lines(r.err).size(), 1u) << r;
    EXPECT_NE(r.err.find("--help"), std::string::npos) << r;
    EXPECT_EQ(r.err.back(), '\n');
    EXPECT_TRUE(StartsWith(r.err, "ferrowick: ")) << r;
    // Catches a message that was given the program's name twice on its way out.
    EXPECT_EQ(r.err.find("ferrowick: ferrowick:"), std::string::npos) << r;
}

// The rows cover missing, unknown and repeated names and options, options of another command,
// values in a wrong form, and the desktop start with its toolkit options. The last argument takes
// the test name from the row, which gives names such as
// Cli/UsageErrorTest.ExitsWithStatus2AndOneLineHint/UnknownReport.
INSTANTIATE_TEST_SUITE_P(
    Cli, UsageErrorTest,
    ::testing::Values(
        UsageCase{"UnknownCommand", {"frobnicate"}}, UsageCase{"ReportWithoutName", {"report"}},
        UsageCase{"UnknownReport", {"report", "amortize"}},
        UsageCase{"TwoReportNames", {"report", "cost", "payment"}},
        UsageCase{"UnknownOption", {"report", "cost", "--colour"}},
        UsageCase{"OptionOfAnotherReport", {"report", "cost", "--year", "1990"}},
        UsageCase{"OptionWithoutValue", {"report", "cost", "--record"}},
        UsageCase{"OptionGivenTwice", {"report", "cost", "--owner", "A", "--owner", "B"}},
        UsageCase{"FlagWithValue",
                  {"report", "remaining", "--as-of-today=yes", "--date", "03-07-1996"}},
        UsageCase{"RecordNotANumber", {"report", "cost", "--record", "2abc"}},
        UsageCase{"DateInOtherForm", {"report", "cost", "--date", "1996-03-07"}},
        UsageCase{"BalloonWithoutPayments", {"report", "balloon", "--amount", "0.00"}},
        UsageCase{"RemainingWithoutCount", {"report", "remaining"}},
        UsageCase{"RemainingWithBoth", {"report", "remaining", "--payments", "5", "--as-of-today"}},
        UsageCase{"EquityWithoutValue", {"report", "equity", "--payments", "12"}},
        UsageCase{"YearlyWithoutYear", {"report", "yearly", "--years", "2"}},
        UsageCase{"TvmWithDataOption", {"tvm", "--record", "1", "--pv", "100"}},
        UsageCase{"TvmWithPositional", {"tvm", "future"}},
        UsageCase{"ListWithRecord", {"list", "--record", "1"}},
        UsageCase{"VersionWithArgument", {"--version", "now"}},
        UsageCase{"DesktopDirWithoutValue", {"--dir"}},
        UsageCase{"DesktopWithOtherOption", {"--owner", "X"}},
        UsageCase{"DesktopWithPositional", {"--dir", ".", "extra"}},
        UsageCase{"DesktopDirTwice", {"--dir", ".", "--dir", "."}},
        UsageCase{"ToolkitOptionWithoutValue", {"-platform"}},
        UsageCase{"ToolkitOptionWithEqualsItDoesNotRead", {"-platform=offscreen"}},
        UsageCase{"UnknownSingleDashOption", {"-frobnicate"}},
        UsageCase{"ToolkitOptionAfterACommand", {"list", "-platform", "offscreen"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A 100,000-character argument is repeated as its first 80 characters and "…", however it
// reaches a message: a command, a report name, an option's value, a path, a desktop option.
class LongArgumentTest : public CliTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(LongArgumentTest, IsQuotedAsItsFirst80Characters) {
    auto r = Run(GetParam().args);
    EXPECT_NE(r.exitCode, 0) << r.err.substr(0, 300);
    // 80 characters: a path's leading slash is one of them.
    const std::size_t cut = r.err.find("x\xe2\x80\xa6");
    // `cut` is the index of the last x before the "…", which is the three bytes E2 80 A6 in UTF-8.
    // The 79 characters ending there start at cut - 78 and must all be x; the eightieth may be the
    // slash of a path, so `cut` has to be at least 79 to leave room for it.
    ASSERT_NE(cut, std::string::npos) << r.err.substr(0, 300);
    EXPECT_GE(cut, 79u);
    EXPECT_EQ(r.err.substr(cut - 78, 79), std::string(79, 'x')) << r.err.substr(0, 300);
    // A run of 81 would mean that the argument got into the message uncut in some other place.
    EXPECT_EQ(r.err.find(std::string(81, 'x')), std::string::npos) << r.err.substr(0, 300);
    EXPECT_LT(r.err.size(), 400u);
}

const std::string kLong(100000, 'x');

// The path row takes 200 characters, which fit the usual limit of 255 bytes for a file name. The
// folder is then simply absent, whereas the full 100,000 would fail as a name that is too long.
INSTANTIATE_TEST_SUITE_P(
    Cli, LongArgumentTest,
    ::testing::Values(UsageCase{"Command", {kLong}}, UsageCase{"ReportName", {"report", kLong}},
                      UsageCase{"RecordValue", {"report", "cost", "--record", kLong}},
                      UsageCase{"DateValue", {"report", "cost", "--date", kLong}},
                      UsageCase{"ExportWhat", {"export", kLong}},
                      UsageCase{"MissingDataFolder", {"list", "--dir", "/" + kLong.substr(0, 200)}},
                      UsageCase{"DesktopArgument", {"--dir", ".", kLong}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Whole report texts ----------------------------------------------------------------------

TEST_F(CliTest, FullDetailReportByteForByte) {
    auto r = Run(Report({"full-detail"}));
    ASSERT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.err, "");
    // This report has a layout of its own and does not use FirstHomeHeader. Its amounts drop
    // trailing zeros, so 665.30 appears as "$ 665.3". The accumulated $ 2000 is the 500 and 1500
    // of Det1.Dat.
    const std::string expected =
        "\r\n" +
        CrLfLines({kSep, "Full Detail Report", "Report Date : 03-07-1996", "",
                   "-------- Loan Detail --------->", "Title     : First Home               ",
                   "Comments   : Thirty year fixed        ",
                   "Principal : $ 100000     Interest  :  7%     Term      :  360 months",
                   "Start Month:  7          Start Year :  1990", "",
                   "Accumulated Prepayments already made: $ 2000     ", "Monthly Payment: $ 665.3",
                   "", kSep, ""});
    EXPECT_REPORT_TEXT(expected, r.out);
}

TEST_F(CliTest, CostOfLoanReportByteForByte) {
    auto r = Run(Report({"cost"}));
    ASSERT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.err, "");
    const std::string twelve(12, ' ');
    // The cost is payments less principal: 360 * 665.30 = 239,508.00, and less 100,000.00 that
    // leaves 139,508.00. The prepayments in Det1.Dat do not enter into it.
    const std::string expected =
        "\r\n" + FirstHomeHeader() +
        CrLfLines({kSep, "Extended Cost of Loan Report",
                   "             Payments       -           Principal       =        Est. Cost",
                   twelve + "$239,508.00  " + twelve + "$100,000.00  " + twelve + "$139,508.00 ",
                   kSep});
    EXPECT_REPORT_TEXT(expected, r.out);
}

// Loan 2 carries a recurring prepayment, which adds the "PrePayment: $" line to the header.
TEST_F(CliTest, CostOfLoanWithRecurringPrepaymentInHeader) {
    auto r = Run(Report({"cost", "--record", "2"}));
    ASSERT_EQ(r.exitCode, 0) << r;
    const std::string twelve(12, ' ');
    // 48 * 301.47 = 14,470.56, less 12,000.00 gives 2,470.56. The recurring 100 shows in the
    // header but does not change the cost.
    const std::string expected =
        "\r\n" +
        CrLfLines({kSep, "", "Report Produced for: Test Owner", "Report Date: 03-07-1996", "",
                   "Title     : Car                      ",
                   "Principal : $12,000.00    Interest  :  9.5%    Term  :  48 months",
                   "Starting Month and Year :  5, 1994",
                   "PrePayment: $ 100   starting with payment  1 and ending with payment  12", "",
                   kSep, "Extended Cost of Loan Report",
                   "             Payments       -           Principal       =        Est. Cost",
                   twelve + "$14,470.56  " + twelve + "$12,000.00  " + twelve + "$2,470.56 ",
                   kSep});
    EXPECT_REPORT_TEXT(expected, r.out);
}

TEST_F(CliTest, PaymentReportByteForByte) {
    auto r = Run(Report({"payment"}));
    ASSERT_EQ(r.exitCode, 0) << r;
    // The common header stands inside this report, below its name, whereas the cost report starts
    // with an empty line and the header. The order of the joined pieces therefore matters.
    const std::string expected = CrLfLines({kSep, "Estimated Monthly Payment Report", ""}) +
                                 FirstHomeHeader() +
                                 CrLfLines({"Monthly Payment: $665.30", "", kSep});
    EXPECT_REPORT_TEXT(expected, r.out);
}

// --- Messages and exit statuses --------------------------------------------------------------

TEST_F(CliTest, MissingDetailFileIsShownAndTheReportStillWritten) {
    auto r = Run(Report({"full-detail", "--record", "2"}));
    EXPECT_EQ(r.exitCode, 0) << r;
    // Text on standard error goes together with status 0 here, so a caller has to judge success by
    // the status and not by silence.
    EXPECT_EQ(r.err, "File Det2.Dat     can not be found?? \n");
    // Without its detail file the loan still prepays its recurring 100 with payments 1 to 12.
    EXPECT_TRUE(HasLine(r.out, "Accumulated Prepayments already made: $ 1200     ")) << r;
}

TEST_F(CliTest, RecordNumberOutsideTheFileIsRefused) {
    // Two records are stored, so 0 and 3 lie just outside at either end. The long value exceeds a
    // 64-bit number and must be refused like the others, not wrapped round to a record that
    // exists. A value that is no number, such as 2abc, is a usage error with status 2 instead.
    for (const char* n : {"0", "3", "-1", "99999999999999999999999"}) {
        SCOPED_TRACE(n);
        auto r = Run(Report({"cost", "--record", n}));
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_EQ(r.err, "Invalid Record Number Entered!\n");
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CliTest, EquityDialogMessagesRefuseTheReport) {
    // A "$" in front reads as 0; both messages come, in the dialog's order.
    auto r = Run(Report({"equity", "--payments", "0.5", "--value", "$150,000"}));
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_EQ(r.err, "Invalid number of payments...redo!\nInvalid Estimated Value....redo!\n");
    EXPECT_EQ(r.out, "");

    // A blank in front of the count and a comma between thousands are both read; the refused run
    // above differs by its fraction and its dollar sign.
    auto ok = Run(Report({"equity", "--payments", " 12", "--value", "150,000"}));
    EXPECT_EQ(ok.exitCode, 0) << ok;
    EXPECT_TRUE(HasLine(ok.out, "After  12 payments have been made, the following applies:")) << ok;
    EXPECT_TRUE(HasLine(ok.out, "Estimated Value of Property  : $150,000.00")) << ok;
}

TEST_F(CliTest, CountsBeyond16BitsAreRefused) {
    // 40000 is more than 32767, the largest signed 16-bit number; squeezed into 16 bits it would
    // turn into -25536. It has to be refused with one message and without a report.
    for (auto args : {Report({"balloon", "--payments", "40000", "--amount", "0.00"}),
                      Report({"remaining", "--payments", "40000"}),
                      Report({"equity", "--payments", "40000", "--value", "150000"})}) {
        SCOPED_TRACE(Joined(args));
        auto r = Run(args);
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_EQ(Lines(r.err).size(), 1u) << r;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CliTest, BalloonAndRemainingBalanceRun) {
    // An amount of 0.00 passes without a message. The 1,500 further down is less than what is
    // still owed after 60 payments, which brings the note, yet both runs end with status 0 and a
    // report.
    auto balloon = Run(Report({"balloon", "--payments", "60", "--amount", "0.00"}));
    EXPECT_EQ(balloon.exitCode, 0) << balloon;
    EXPECT_EQ(balloon.err, "");
    EXPECT_TRUE(StartsWith(balloon.out, kSep + "\r\nBalloon Payment Report\r\n")) << balloon;
    EXPECT_TRUE(HasLine(balloon.out, "At the term of this BALLOON, you will have:")) << balloon;

    // A final payment below the balance is the dialog's note, not a refusal.
    auto low = Run(Report({"balloon", "--payments", "60", "--amount", "$1,500"}));
    EXPECT_EQ(low.exitCode, 0) << low;
    EXPECT_EQ(low.err,
              "Note that your Final Balloon Payment specified is less than the balance "
              "due!...using calculated values\n");

    // Zero payments is a valid count. The sentence then has no number in front and starts with a
    // blank, where 68 payments would read "68 Payments of".
    auto none = Run(Report({"remaining", "--payments", "0"}));
    EXPECT_EQ(none.exitCode, 0) << none;
    EXPECT_NE(none.out.find("\r\n Payments of "), std::string::npos) << none;
}

// July 1990 to March 1996: (1996 - 1990 - 1) * 12 + (12 - 7) + 3 = 68 payments, counted from
// --date and not from the clock.
TEST_F(CliTest, RemainingBalanceAsOfTodayUsesTheGivenDate) {
    auto r = Run(Report({"remaining", "--as-of-today"}));
    EXPECT_EQ(r.exitCode, 0) << r;
    EXPECT_NE(r.out.find("\r\n68 Payments of "), std::string::npos) << r;
}

// Payment 1: interest 583.33 on 100000 at 7 %, principal 665.30 - 583.33 = 81.97.
const std::string kFirstPaymentLine = std::string(5, ' ') + " 001 " + "  " + "     07 " +
                                      std::string(17, ' ') + ".00 " + "       665.30 " +
                                      "     81.97 " + "    583.33 " + "   99918.03 ";

TEST_F(CliTest, YearlyScheduleModes) {
    // Mode S replaces the workspace, so the text starts with the block's own rule.
    auto single = Run(Report({"yearly", "--year", "1991"}));
    ASSERT_EQ(single.exitCode, 0) << single;
    EXPECT_TRUE(StartsWith(single.out, "     " + kSep + "\r\n")) << single;
    EXPECT_TRUE(HasLine(single.out, "     Year :1991")) << single;
    // Both neighbours are looked for, because a schedule that ran on or started too early would
    // still contain the line for 1991.
    EXPECT_EQ(single.out.find("Year :1990"), std::string::npos);
    EXPECT_EQ(single.out.find("Year :1992"), std::string::npos);

    // Mode C: a run of two years, the first of them half a year.
    auto run = Run(Report({"yearly", "--year", "1990", "--years", "2"}));
    ASSERT_EQ(run.exitCode, 0) << run;
    EXPECT_TRUE(HasLine(run.out, "     Year :1990")) << run;
    EXPECT_TRUE(HasLine(run.out, "     Year :1991")) << run;
    EXPECT_EQ(run.out.find("Year :1992"), std::string::npos);
    EXPECT_TRUE(HasLine(run.out, kFirstPaymentLine)) << run;

    // The year gets the check of the dialog: out of range becomes 1992.
    auto checked = Run(Report({"yearly", "--year", "1800"}));
    ASSERT_EQ(checked.exitCode, 0) << checked;
    EXPECT_TRUE(HasLine(checked.out, "     Year :1992")) << checked;
}

// Output that never arrives is no success: a full disk gives a message and status 1.
TEST_F(CliTest, FailedWriteOfStandardOutputIsAnError) {
    for (auto args : {Report({"cost"}), std::vector<std::string>{"list"},
                      std::vector<std::string>{"--version"}}) {
        SCOPED_TRACE(Joined(args));
        // /dev/full can be opened like a file but fails each write with "no space left". A short
        // text may sit in a buffer until the program ends, so status 1 also shows that the final
        // flush is checked.
        auto r = RunFerrowick(args, data_.Path(), env_, std::chrono::seconds(60), "/dev/full");
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_EQ(r.err, "ferrowick: cannot write standard output\n") << r;
    }
}

// --- The calculator ----------------------------------------------------------------------------

TEST_F(CliTest, TimeValueOfMoneyAnswers) {
    // The calculator works out the figure that is left out, here the present value. 6 % a year is
    // 0.5 % a month, and 10,000 / 1.005^12 = 9,419.05.
    auto pv = Run({"tvm", "--fv", "10000", "--rate", "6", "--months", "12", "--owner", "T"});
    ASSERT_EQ(pv.exitCode, 0) << pv;
    EXPECT_TRUE(StartsWith(pv.out, std::string(85, '=') + "\r\nReport produced for : T\r\n"));
    EXPECT_TRUE(HasLine(pv.out, "Find The Present Value:")) << pv;
    EXPECT_TRUE(HasLine(pv.out, "Present Value   : $9,419.05")) << pv;

    // 12 % a year is 1 % a month: 1,000 * 1.01^12 = 1,126.83 after rounding to cents.
    auto fv = Run({"tvm", "--pv", "1000", "--rate", "12", "--months", "12", "--owner", "T"});
    ASSERT_EQ(fv.exitCode, 0) << fv;
    EXPECT_TRUE(HasLine(fv.out, "Find the Future Value:")) << fv;
    EXPECT_TRUE(HasLine(fv.out, "Future Value      : $1,126.83")) << fv;

    // The rate is the figure missing here. 12.694 is this calculator's own result; `solve` gives
    // 11.999351 for the same figures, and the tests expect the two commands to differ.
    auto rate =
        Run({"tvm", "--pv", "$10,000", "--months", "36", "--pmt", "332.14", "--owner", "T"});
    ASSERT_EQ(rate.exitCode, 0) << rate;
    EXPECT_TRUE(HasLine(rate.out, "Find the Interest Rate:")) << rate;
    EXPECT_TRUE(HasLine(rate.out, "Interest Rate     : 12.694")) << rate;
    EXPECT_TRUE(HasLine(rate.out, "Monthly Payment   : $332.14")) << rate;
    EXPECT_EQ(rate.out.find("Future Value"), std::string::npos);
}

TEST_F(CliTest, TimeValueOfMoneyRefusals) {
    // Missing figures are answered in the calculator's own words with status 1; they do not count
    // as a usage error, which would be status 2.
    auto empty = Run({"tvm"});
    EXPECT_EQ(empty.exitCode, 1) << empty;
    EXPECT_EQ(empty.err,
              "You need to provide additional information to calculate your results...\n");
    EXPECT_EQ(empty.out, "");

    // -1 months makes the rate formula divide by zero: refused with a message, nothing written.
    auto zero = Run({"tvm", "--pv", "10000", "--months", "-1", "--pmt", "100"});
    EXPECT_EQ(zero.exitCode, 1) << zero;
    EXPECT_EQ(Lines(zero.err).size(), 1u) << zero;
    EXPECT_EQ(zero.out, "");
}

// --- The listing -------------------------------------------------------------------------------

TEST_F(CliTest, ListShowsNumberTabAndStoredTitle) {
    auto r = Run({"list"});
    EXPECT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.out, "1\tFirst Home               \r\n2\tCar                      \r\n");
    EXPECT_EQ(r.err, "");
}

// While a desktop program holds the folder's lock, the commands that read its loans say in one
// more line that they show the last saved Ferrow.dat; what they write and their exit status stay
// as they are, and a lock file nobody holds says nothing.
TEST_F(CliTest, ANoteSaysWhenADesktopProgramHasTheFolderOpen) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err;  // without the note
    };
    // The rows include a run with a message of its own and one that fails, so that the note is
    // seen to come first and to change neither the message nor the status.
    const std::vector<Case> cases = {
        {{"list"}, 0, ""},
        {Report({"payment"}), 0, ""},
        {{"export", "loans"}, 0, ""},
        {{"export", "schedule", "--record", "2"}, 0, "File Det2.Dat     can not be found?? \n"},
        {{"compare", "--extra", "100", "--dir", "."}, 0, ""},
        {{"chart", "balance", "--dir", "."}, 0, ""},
        {Report({"payment", "--record", "3"}), 1, "Invalid Record Number Entered!\n"},
    };
    // The child is given `--dir .`, but the note names the full path with links resolved, hence
    // fs::canonical.
    const std::string note = "ferrowick: note: a desktop program has " +
                             fs::canonical(data_.Path()).string() +
                             " open; its changes are saved to Ferrow.dat when it ends\n";
    // The lock file as a desktop program that has ended leaves it.
    ferrow::LockDataDirectory(ferrow::RealFileSystem(), data_.Path());
    // The lock result above is a temporary, so its lock ends with that statement while the file
    // stays. The first run of each round therefore meets a lock file that nobody holds.
    ASSERT_TRUE(fs::is_regular_file(data_.Path() / "Ferrow.lck"));
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const RunResult free = Run(c.args);
        EXPECT_EQ(free.exitCode, c.exitCode) << free;
        EXPECT_EQ(free.err, c.err) << free;

        // The test process takes the lock itself and plays the part of the desktop program. ASSERT
        // ends the test if it cannot, because the second run would then say nothing about the
        // note.
        ferrow::DataLockResult held =
            ferrow::LockDataDirectory(ferrow::RealFileSystem(), data_.Path());
        ASSERT_EQ(held.status, ferrow::DataLockStatus::Held);
        const RunResult open = Run(c.args);
        EXPECT_EQ(open.exitCode, c.exitCode) << open;
        EXPECT_EQ(open.err, note + c.err) << open;
        EXPECT_EQ(open.out, free.out);
        // Released before the check below takes the lock once more. That lock is again a
        // temporary, so the next round starts with the folder free.
        held.lock.Release();
        // Looking took no lock: the folder can be locked again at once.
        EXPECT_EQ(ferrow::LockDataDirectory(ferrow::RealFileSystem(), data_.Path()).status,
                  ferrow::DataLockStatus::Held);
    }

    // The case that puzzled users: a folder the desktop program has open but never saved.
    TempDir fresh;
    ferrow::DataLockResult held = ferrow::LockDataDirectory(ferrow::RealFileSystem(), fresh.Path());
    ASSERT_EQ(held.status, ferrow::DataLockStatus::Held);
    const RunResult list = RunFerrowick({"list"}, fresh.Path(), env_);
    EXPECT_EQ(list.exitCode, 1) << list;
    EXPECT_EQ(list.out, "");
    // One line is the note and the other the refusal. Taking the lock put no Ferrow.dat into the
    // folder, so `list` still fails with status 1.
    EXPECT_EQ(Lines(list.err).size(), 2u) << list;
    EXPECT_TRUE(StartsWith(list.err, "ferrowick: note: a desktop program has " +
                                         fs::canonical(fresh.Path()).string() + " open;"))
        << list;
    EXPECT_NE(list.err.find("holds no loans"), std::string::npos) << list;
}

TEST(CliList, WindowsCharactersComeOutAsUtf8AndPartialRecordsAreIgnored) {
    TempDir dir;
    ChildEnvironment env;
    auto loan = FirstHome();
    loan.Title.Assign("Caf\xC3\xA9 Lane");  // stored as the single byte E9
    // The 50 extra bytes are less than a whole record and must not show up as a second loan.
    WriteFile(dir.Path() / "Ferrow.dat", Encode({loan}) + std::string(50, 'x'));
    // The title begins at byte 4 of the record and the é is its fourth character. This makes sure
    // that the file really holds the single byte E9 before the conversion is tested.
    ASSERT_EQ(ReadFile(dir.Path() / "Ferrow.dat")[4 + 3], '\xE9');
    auto r = RunFerrowick({"list"}, dir.Path(), env);
    EXPECT_EQ(r.exitCode, 0) << r;
    // The 9 characters of the title and 16 blanks make 25. The é takes two bytes in UTF-8, so the
    // width is counted in stored characters and not in output bytes.
    EXPECT_EQ(r.out, "1\tCaf\xC3\xA9 Lane" + std::string(16, ' ') + "\r\n");
}

// --- Damaged and missing data ----------------------------------------------------------------

// A folder without Ferrow.dat is most likely the wrong folder: said, with where it looked.
TEST(CliData, FolderWithoutLoanFileSaysItHoldsNoLoans) {
    // The empty folder is the whole setup. The message is expected to name it by its resolved path
    // although the child was given `--dir .`.
    TempDir dir;
    ChildEnvironment env;
    const std::string where =
        "the data folder \"" + fs::canonical(dir.Path()).string() + "\" holds no loans";
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"list"}, Report({"cost"}), {"export", "schedule"}, {"export", "loans"}}) {
        SCOPED_TRACE(Joined(args));
        auto r = RunFerrowick(args, dir.Path(), env);
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(Lines(r.err).size(), 1u) << r;
        EXPECT_NE(r.err.find(where), std::string::npos) << r;
        EXPECT_NE(r.err.find("Ferrow.dat"), std::string::npos) << r;
        // A complaint about the record number would send the user looking in the wrong place, as
        // there is no file that could hold a record.
        EXPECT_EQ(r.err.find("Invalid Record Number"), std::string::npos) << r;
    }
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

// An empty Ferrow.dat (all loans purged) lists nothing; a report or a schedule export says
// there is no loan.
TEST(CliData, EmptyLoanFileListsNothingAndRefusesAReport) {
    TempDir dir;
    ChildEnvironment env;
    // An empty file and a missing one are different cases: `list` succeeds with no output on the
    // first and fails with status 1 on the second.
    WriteFile(dir.Path() / "Ferrow.dat", "");
    auto list = RunFerrowick({"list"}, dir.Path(), env);
    EXPECT_EQ(list.exitCode, 0) << list;
    EXPECT_EQ(list.out, "");
    for (const auto& args :
         std::vector<std::vector<std::string>>{Report({"full-detail"}), {"export", "schedule"}}) {
        SCOPED_TRACE(Joined(args));
        auto r = RunFerrowick(args, dir.Path(), env);
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("holds no loans: its Ferrow.dat has no records"), std::string::npos)
            << r;
    }
}

// --dir naming a plain file says it is no folder, whichever command is run.
TEST(CliData, DirNamingAFileSaysItIsNotAFolder) {
    TempDir dir;
    ChildEnvironment env;
    const std::string plain = (dir.Path() / "plain").string();
    WriteFile(plain, "not a folder");
    // The last row has no command and so is a desktop start. The child has no display, yet the
    // folder has to be the thing reported.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"list", "--dir", plain}, Report({"cost", "--dir", plain}), {"--dir", plain}}) {
        SCOPED_TRACE(Joined(args));
        auto r = RunFerrowick(args, dir.Path(), env);
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_EQ(r.err, "ferrowick: \"" + plain + "\" is not a folder\n");
    }
}

// Only days the month has are report dates.
TEST(CliData, DateThatDoesNotExistIsAUsageError) {
    TempDir dir;
    ChildEnvironment env;
    // 2023 is no leap year, and April has 30 days. The folder is empty, which would give status 1
    // if it were read, so status 2 shows that the date is checked before the data.
    for (const char* date : {"02-31-2024", "02-29-2023", "04-31-1996"}) {
        SCOPED_TRACE(date);
        auto r = RunFerrowick({"report", "cost", "--date", date}, dir.Path(), env);
        EXPECT_EQ(r.exitCode, 2) << r;
        EXPECT_NE(r.err.find(date), std::string::npos) << r;
    }
}

TEST(CliData, MissingOrUnreadableDirectoryGivesOneLine) {
    TempDir dir;
    ChildEnvironment env;
    WriteFile(dir.Path() / "plain", "not a directory");
    fs::create_directories(dir.Path() / "odd" / "Ferrow.dat");  // a directory where the file goes
    // A path that does not exist, a plain file as the folder, a folder whose Ferrow.dat is itself
    // a folder, and a desktop start. Only the shape of the answer is checked here: status 1, one
    // line, no output.
    const std::vector<std::vector<std::string>> runs = {
        {"list", "--dir", (dir.Path() / "absent").string()},
        Report({"cost", "--dir", (dir.Path() / "absent").string()}),
        {"list", "--dir", (dir.Path() / "plain").string()},
        Report({"cost", "--dir", (dir.Path() / "odd").string()}),
        {"--dir", (dir.Path() / "absent").string()},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(Joined(args));
        auto r = RunFerrowick(args, dir.Path(), env);
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_EQ(Lines(r.err).size(), 1u) << r;
        EXPECT_EQ(r.out, "");
    }
    // Neither a command nor the desktop start may create the folder it was told to use.
    EXPECT_FALSE(fs::exists(dir.Path() / "absent"));
}

// Hostile files and folders: a FIFO where a data file belongs, a folder the user may not
// search, a read-only Ferrow.dat, a huge detail file. Each run ends at once with a status of
// its own and a message that names the file or folder and the error.
struct HostileDirCase {
    // Becomes the test's name, so the same rules hold as for UsageCase. Each row describes the
    // damage as a function, which runs on a freshly built data folder.
    const char* name;
    // Makes the data folder `dir` (which holds the standard loans) hostile.
    std::function<void(const fs::path& dir)> arrange;
    std::vector<std::string> args;  // --dir is added
    int exitCode;
    std::string err;  // "DIR" stands for the quoted data folder
    // For rows that depend on file modes, since root would read past them. Their `arrange` also
    // calls GiveToNobody, so that the user who runs the binary owns the files.
    bool asOtherUser = false;
};

// Gives a folder to the user nobody (when running as root) so that its mode decides.
void GiveToNobody(const fs::path& dir) {
    // An ordinary user already owns what the test made and may not give it away, so there is
    // nothing to do.
    if (geteuid() != 0) return;
    // lchown changes a link itself and not its target. The folder is no entry of its own listing
    // and is handled separately below.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        ASSERT_EQ(lchown(e.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
}

// GoogleTest calls this to print a parameter. Without it a failure would show the raw bytes of the
// struct.
void PrintTo(const HostileDirCase& c, std::ostream* os) { *os << c.name; }

class CliHostileDir : public ::testing::TestWithParam<HostileDirCase> {};

TEST_P(CliHostileDir, EndsAtOnceWithATrueMessage) {
    const HostileDirCase& c = GetParam();
    TempDir top;
    // The data folder lies one level below the temporary one, so a row can also close the parent.
    // The search permission added next lets the user nobody get through to it.
    const fs::path dir = top.Path() / "data";
    fs::create_directories(dir);
    fs::permissions(top.Path(), fs::perms::others_exec | fs::perms::group_exec,
                    fs::perm_options::add);
    BuildStandardDir(dir);
    c.arrange(dir);
    std::vector<std::string> args = c.args;
    args.push_back("--dir");
    args.push_back(dir.string());
    ChildEnvironment env;
    auto r = RunFerrowick(args, top.Path(), env, std::chrono::seconds(30), nullptr, c.asOtherUser);
    EXPECT_FALSE(r.timedOut) << r;
    EXPECT_EQ(r.exitCode, c.exitCode) << r;
    std::string err = c.err;
    // Replaces the first "DIR" with the quoted path, which is known only at run time. Rows whose
    // message names just the file have none and stay as they are.
    if (auto at = err.find("DIR"); at != std::string::npos)
        err.replace(at, 3, "\"" + dir.string() + "\"");
    EXPECT_EQ(r.err, err) << r;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::permissions(top.Path(), fs::perms::owner_all, fs::perm_options::add);
}

// Opening a FIFO for reading waits until somebody writes, so a program that simply opened it would
// hang until the timeout. The old file goes first because mkfifo fails when the name is taken.
void MakeFifo(const fs::path& path) {
    fs::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
}

// The status tells what was lost. Without the loan file or its folder there is no result and the
// status is 1; an unreadable detail file costs one message, the report is still written and the
// status is 0. A Ferrow.dat that can only be read is no obstacle, because listing does not write.
INSTANTIATE_TEST_SUITE_P(
    Table, CliHostileDir,
    ::testing::Values(
        HostileDirCase{"fifo_as_data_file",
                       [](const fs::path& d) { MakeFifo(d / "Ferrow.dat"); },
                       {"list"},
                       1,
                       "ferrowick: cannot read Ferrow.dat in DIR: not a regular file\n"},
        HostileDirCase{"fifo_as_detail_file", [](const fs::path& d) { MakeFifo(d / "Det1.Dat"); },
                       Report({"full-detail", "--record", "1"}), 0,
                       "File Det1.Dat could not be read (not a regular file).\n"},
        HostileDirCase{"unsearchable_folder_list",
                       [](const fs::path& d) {
                           // The owner is changed before the mode. Read and write without search
                           // permission lets the names in the folder be listed, but no file in it
                           // can be opened.
                           GiveToNobody(d);
                           fs::permissions(d, fs::perms::owner_read | fs::perms::owner_write);
                       },
                       {"list"},
                       1,
                       "ferrowick: cannot read Ferrow.dat in DIR: Permission denied\n",
                       true},
        HostileDirCase{"unsearchable_folder_report",
                       [](const fs::path& d) {
                           GiveToNobody(d);
                           fs::permissions(d, fs::perms::owner_read | fs::perms::owner_write);
                       },
                       Report({"full-detail", "--record", "1"}), 1,
                       "ferrowick: cannot read Ferrow.dat in DIR: Permission denied\n", true},
        HostileDirCase{"unsearchable_parent_folder",
                       [](const fs::path& d) {
                           // Here the parent loses its search permission, so the data folder
                           // itself cannot be looked up and the message speaks of the directory,
                           // not of Ferrow.dat.
                           GiveToNobody(d.parent_path());
                           fs::permissions(d.parent_path(),
                                           fs::perms::owner_read | fs::perms::owner_write);
                       },
                       {"list"},
                       1,
                       "ferrowick: cannot reach the data directory DIR: Permission denied\n",
                       true},
        HostileDirCase{"read_only_data_file",
                       [](const fs::path& d) {
                           GiveToNobody(d);
                           fs::permissions(d / "Ferrow.dat", fs::perms::owner_read |
                                                                 fs::perms::group_read |
                                                                 fs::perms::others_read);
                       },
                       {"list"},
                       0,
                       "",
                       true}),
    [](const auto& info) { return std::string(info.param.name); });

// 100 MB of commas as a detail file: the report reads what it can use and no more, so the
// program's memory stays that of any other report.
TEST(CliHugeDetailFile, HundredMegabytesOfCommasCostNoMemory) {
    TempDir dir;
    ChildEnvironment env;
    BuildStandardDir(dir.Path());
    // The same report with the ordinary detail file sets the baseline, so the limit below does not
    // depend on how much memory the program's libraries take on this machine.
    auto normal = RunFerrowick(Report({"prepayment", "--record", "1"}), dir.Path(), env);
    ASSERT_EQ(normal.exitCode, 0) << normal;
    {
        // The inner block ends the stream's life, so that its last buffer is in the file before
        // the child starts. Writing in pieces of 1 MB keeps the test itself from holding 100 MB.
        std::ofstream out(dir.Path() / "Det1.Dat", std::ios::binary | std::ios::trunc);
        const std::string megabyte(1 << 20, ',');
        for (int i = 0; i < 100; ++i) out << megabyte;
    }
    auto huge = RunFerrowick(Report({"prepayment", "--record", "1"}), dir.Path(), env);
    EXPECT_EQ(huge.exitCode, 0) << huge;
    EXPECT_EQ(huge.err,
              "File Det1.Dat could not be read from line 1 on; the payments from there prepay "
              "nothing.\n");
    // The figures are in kilobytes, so the allowance is 32 MB. A program that kept the 100 MB in
    // memory would go far beyond it.
    EXPECT_LT(huge.peakKilobytes, normal.peakKilobytes + 32 * 1024)
        << "peak " << huge.peakKilobytes << " kB against " << normal.peakKilobytes << " kB";
}

// Records of garbage: every report must end with a status of its own, never a crash or a hang.
TEST(CliData, GarbageRecordsNeverCrashAReport) {
    TempDir dir;
    ChildEnvironment env;
    // The first record is all FF bytes and three of random bytes follow. The C++ standard fixes
    // the sequence of mt19937, so seed 1996 gives the same file in each run and a failure can be
    // repeated.
    ferrow::RecordBytes ones;
    ones.fill('\xFF');
    std::string bytes(ones.data(), ones.size());
    std::mt19937 random(1996);
    for (int i = 0; i < 3; ++i) {
        for (std::size_t k = 0; k < ferrow::kRecordSize; ++k) {
            bytes += static_cast<char>(random() & 0xFF);
        }
    }
    WriteFile(dir.Path() / "Ferrow.dat", bytes);
    WriteFile(dir.Path() / "Det1.Dat", DetailFile(3, {{2, "$99999999999.00"}}));
    const std::vector<std::vector<std::string>> reports = {
        {"full-detail"},
        {"payment"},
        {"balloon", "--payments", "12", "--amount", ""},
        {"remaining", "--payments", "360"},
        {"remaining", "--as-of-today"},
        {"equity", "--payments", "12", "--value", "100000"},
        {"yearly", "--year", "1990", "--years", "200"},
        {"summary"},
        {"cost"},
        {"prepayment"},
        {"rates"},
    };
    for (const char* record : {"1", "2", "3", "4"}) {
        for (auto args : reports) {
            args.push_back("--record");
            args.push_back(record);
            SCOPED_TRACE(args.front() + " on record " + record);
            auto r = RunFerrowick(Report(args), dir.Path(), env);
            EXPECT_FALSE(r.timedOut) << r;
            EXPECT_EQ(r.signal, 0) << r;
            // Status 0 and 1 are both fair answers to garbage. Status 2 would mean that the
            // arguments in the table are wrong and the report was never tried.
            EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r;
        }
    }
}

// --- Nothing in the data directory changes ----------------------------------------------------

TEST_F(CliTest, NoFileIsCreatedOrChanged) {
    const auto before = Snapshot(data_.Path());
    // Loan 2 is in the list because its detail file is missing: a report must not create it.
    // Record 7 does not exist and adds a run that fails.
    const std::vector<std::vector<std::string>> runs = {
        Report({"full-detail"}),
        Report({"full-detail", "--record", "2"}),
        Report({"payment"}),
        Report({"balloon", "--payments", "60", "--amount", "0.00"}),
        Report({"remaining", "--as-of-today", "--record", "2"}),
        Report({"equity", "--payments", "12", "--value", "150000"}),
        Report({"yearly", "--year", "1990", "--years", "30"}),
        Report({"yearly", "--year", "1995", "--record", "2"}),
        Report({"summary"}),
        Report({"cost"}),
        Report({"prepayment"}),
        Report({"prepayment", "--record", "2"}),
        Report({"rates"}),
        Report({"cost", "--record", "7"}),
        {"tvm", "--pv", "1000", "--rate", "12", "--months", "12"},
        {"list"},
    };
    for (const auto& args : runs) {
        auto r = Run(args);
        EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r;
    }
    EXPECT_EQ(Snapshot(data_.Path()), before);
    // The comparison of the maps already covers these three names. They are checked again so that
    // a failure says plainly which file appeared.
    EXPECT_FALSE(fs::exists(data_.Path() / "Ferrow.tmp"));
    EXPECT_FALSE(fs::exists(data_.Path() / "Qfen.Ptr"));
    EXPECT_FALSE(fs::exists(data_.Path() / "Det2.Dat"));
}

// --- The owner name and the desktop -------------------------------------------------------------

// Without --owner the name comes from the desktop program's setting; a build without the
// desktop program has no setting and uses the empty name.
TEST_F(CliTest, OwnerDefaultsToTheSavedSetting) {
    auto none = Run({"report", "cost", "--date", "03-07-1996"});
    ASSERT_EQ(none.exitCode, 0) << none;
    EXPECT_TRUE(HasLine(none.out, "Report Produced for: ")) << none;

    WriteFile(env_.ConfigDir() / "Ferrowick" / "Ferrowick.conf", "[General]\nowner=Jane Doe\n");
    // The expected name depends on how the binary was built, and its help text tells that.
    const bool hasDesktop = Run({"--help"}).out.find("(not in this build)") == std::string::npos;
    auto saved = Run({"report", "cost", "--date", "03-07-1996"});
    ASSERT_EQ(saved.exitCode, 0) << saved;
    EXPECT_TRUE(
        HasLine(saved.out, hasDesktop ? "Report Produced for: Jane Doe" : "Report Produced for: "))
        << saved;

    // --owner wins over the setting.
    auto given = Run({"report", "cost", "--date", "03-07-1996", "--owner", "Given"});
    EXPECT_TRUE(HasLine(given.out, "Report Produced for: Given")) << given;
}

// --- The data folder without --dir ------------------------------------------------------------

// Without --dir the loans are those of the folder chosen in the desktop program, else those of
// $XDG_DATA_HOME/Ferrowick; the current directory counts only as "--dir .".
TEST(CliDataFolder, WithoutDirTheDataFolderIsRead) {
    // The current directory holds the car loan alone and the data folder holds both loans, so the
    // listing shows which was read. RunFerrowickAsGiven is needed here because RunFerrowick would
    // add `--dir .`.
    TempDir cwd;
    ChildEnvironment env;
    WriteFile(cwd.Path() / "Ferrow.dat", Encode({CarLoan()}));
    const fs::path home = env.DataHome() / "Ferrowick";
    fs::create_directories(home);
    WriteFile(home / "Ferrow.dat", Encode({FirstHome(), CarLoan()}));

    auto r = RunFerrowickAsGiven({"list"}, cwd.Path(), env);
    EXPECT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.out, "1\tFirst Home               \r\n2\tCar                      \r\n");

    auto here = RunFerrowickAsGiven({"list", "--dir", "."}, cwd.Path(), env);
    EXPECT_EQ(here.out, "1\tCar                      \r\n") << here;

    // The folder chosen last, with blanks and a comma in its name (QSettings quotes it).
    const fs::path chosen = cwd.Path() / "My Loans, 2024";
    fs::create_directories(chosen);
    WriteFile(chosen / "Ferrow.dat", Encode({FirstHome()}));
    WriteFile(env.ConfigDir() / "Ferrowick" / "Ferrowick.conf",
              "[General]\ndataFolder=\"" + chosen.string() + "\"\nowner=Jane\n");
    auto picked = RunFerrowickAsGiven({"list"}, cwd.Path(), env);
    EXPECT_EQ(picked.exitCode, 0) << picked;
    EXPECT_EQ(picked.out, "1\tFirst Home               \r\n");
    auto report =
        RunFerrowickAsGiven({"report", "payment", "--date", "03-07-1996"}, cwd.Path(), env);
    EXPECT_EQ(report.exitCode, 0) << report;
}

TEST(CliDataFolder, AMissingDataFolderIsOneLineAndIsNotCreated) {
    TempDir cwd;
    ChildEnvironment env;
    // A loan file in the current directory must not stand in for the missing data folder; if it
    // did, the runs below would succeed.
    WriteFile(cwd.Path() / "Ferrow.dat", Encode({CarLoan()}));
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"list"}, {"report", "cost", "--date", "03-07-1996"}}) {
        SCOPED_TRACE(Joined(args));
        auto r = RunFerrowickAsGiven(args, cwd.Path(), env);
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_EQ(Lines(r.err).size(), 1u) << r;
        EXPECT_NE(r.err.find((env.DataHome() / "Ferrowick").string()), std::string::npos) << r;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(fs::exists(env.DataHome())) << "reading creates no folder";

    // This path is never created. A chosen folder that is gone is reported together with where the
    // choice was made, and the default folder is not used in its place.
    const fs::path gone = cwd.Path() / "unplugged";
    WriteFile(env.ConfigDir() / "Ferrowick" / "Ferrowick.conf",
              "[General]\ndataFolder=" + gone.string() + "\n");
    auto r = RunFerrowickAsGiven({"list"}, cwd.Path(), env);
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_NE(r.err.find("chosen in the desktop program"), std::string::npos) << r;
    EXPECT_FALSE(fs::exists(gone));
}

// A data folder that cannot be one says what stands in the way, not that it is missing.
TEST(CliDataFolder, AFileInThePlaceOfTheDataFolderIsNamed) {
    TempDir cwd;
    ChildEnvironment env;
    struct Case {
        fs::path file;    // made a file
        std::string why;  // what the line says about it
    };
    // The first case puts a file where $XDG_DATA_HOME should be a folder, the second one level
    // further down. The line names the wanted data folder both times and then what is in its way.
    for (const Case& c :
         {Case{env.DataHome(),
               env.DataHome().string() + " is a file, not a folder (XDG_DATA_HOME names it)"},
          Case{env.DataHome() / "Ferrowick",
               (env.DataHome() / "Ferrowick").string() + " is a file, not a folder"}}) {
        // Clears away the previous round: the second case needs a folder where the first one left
        // a file.
        fs::remove_all(env.DataHome());
        fs::create_directories(c.file.parent_path());
        WriteFile(c.file, "not a folder");
        auto r = RunFerrowickAsGiven({"list"}, cwd.Path(), env);
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_EQ(r.err, "ferrowick: the data folder \"" + (env.DataHome() / "Ferrowick").string() +
                             "\" cannot be used: " + c.why +
                             "; use --dir DIR for loans kept elsewhere\n")
            << r;
        EXPECT_EQ(ReadFile(c.file), "not a folder");
    }
}

TEST(CliDataFolder, HelpSaysWhereTheLoansLive) {
    TempDir cwd;
    ChildEnvironment env;
    auto help = RunFerrowickAsGiven({"--help"}, cwd.Path(), env);
    EXPECT_EQ(help.exitCode, 0) << help;
    for (const char* text : {"$XDG_DATA_HOME/Ferrowick", "~/.local/share/Ferrowick",
                             "Options, Data Folder...", "--dir . is the"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
}

// With no display (and in a build without the desktop program) the start says so in one line.
TEST_F(CliTest, DesktopWithoutDisplaySaysSoInOneLine) {
    // No arguments at all means a desktop start, and RunFerrowick adds no --dir to it. The default
    // data folder is therefore the one that could be created by mistake.
    auto r = RunFerrowick({}, data_.Path(), env_, std::chrono::seconds(30));
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_EQ(Lines(r.err).size(), 1u) << r;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(env_.DataHome())) << "a start that cannot succeed makes no folder";
}

// --- Reading only what a command needs ---------------------------------------------------------

// n records "Loan 1" .. "Loan n", each a copy of loan 1 under its own title.
std::string NumberedRecords(int n) {
    std::string bytes;
    // The largest call asks for 300,000 records, so the space is taken once instead of growing
    // step by step.
    bytes.reserve(static_cast<std::size_t>(n) * ferrow::kRecordSize);
    // One record object serves all rounds; serial number and title are set anew each time. The
    // rest stays that of loan 1, so each of these loans names Det1.Dat.
    ferrow::LoanRecord loan = FirstHome();
    for (int i = 1; i <= n; ++i) {
        loan.SerialNo = i;
        loan.Title.Assign("Loan " + std::to_string(i));
        const auto b = ferrow::EncodeRecord(loan);
        bytes.append(b.data(), b.size());
    }
    return bytes;
}

// Fills up with blanks and never cuts, since max keeps a longer text at its own length. "Loan 1"
// at width 25 gets 19 blanks.
std::string Padded(std::string text, std::size_t width) {
    text.resize(std::max(width, text.size()), ' ');
    return text;
}

// The listing goes through the file in blocks; lines at the block edges come out like the rest.
TEST(CliLarge, ListStreamsEveryRecordAcrossBlocks) {
    TempDir dir;
    ChildEnvironment env;
    // The 60 zero bytes at the end are less than a record. They must not add a line, so the count
    // below is exactly 20000.
    WriteFile(dir.Path() / "Ferrow.dat", NumberedRecords(20000) + std::string(60, '\0'));
    auto r = RunFerrowick({"list"}, dir.Path(), env);
    ASSERT_EQ(r.exitCode, 0) << r;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 20000u);
    // The numbers sit on both sides of 8192 and 16384, where blocks of 8192 records would meet,
    // and at the first and last record.
    for (int n : {1, 8191, 8192, 8193, 16384, 16385, 20000}) {
        EXPECT_EQ(lines[static_cast<std::size_t>(n - 1)],
                  std::to_string(n) + "\t" + Padded("Loan " + std::to_string(n), 25) + "\r")
            << n;
    }
}

TEST(CliLarge, AReportReadsItsRecordOfALargeFile) {
    TempDir dir;
    ChildEnvironment env;
    WriteFile(dir.Path() / "Ferrow.dat", NumberedRecords(20000));
    auto last = RunFerrowick(Report({"cost", "--record", "20000"}), dir.Path(), env);
    ASSERT_EQ(last.exitCode, 0) << last;
    EXPECT_TRUE(HasLine(last.out, "Title     : " + Padded("Loan 20000", 25))) << last;
    // One past the last record: the upper limit has to follow from the size of this file, for a
    // large one as for a small one.
    auto beyond = RunFerrowick(Report({"cost", "--record", "20001"}), dir.Path(), env);
    EXPECT_EQ(beyond.exitCode, 1) << beyond;
    EXPECT_EQ(beyond.err, "Invalid Record Number Entered!\n");
}

// The peak resident memory in KB of ferrowick run with `args`, its output thrown away.
long PeakKb(const std::vector<std::string>& args, const fs::path& cwd, ChildEnvironment& env) {
    // The figure is written beside the data folder and not into it, so the folder keeps only the
    // loans.
    const fs::path file = cwd.string() + ".peak";
    // FERROWICK_PEAK_RSS is the program started; it gets the file for its figure first, then the
    // real binary with its arguments. As the first argument is then no command name, RunFerrowick
    // adds no --dir, and it is appended here.
    std::vector<std::string> wrapped{file.string(), FERROWICK_BINARY};
    wrapped.insert(wrapped.end(), args.begin(), args.end());
    wrapped.insert(wrapped.end(), {"--dir", "."});
    TempDir none;
    const fs::path sink = none.Path() / "out";
    // The file has to exist before the run, because the spawn opens it for writing without
    // creating it.
    WriteFile(sink, "");
    auto r = RunFerrowick(wrapped, cwd, env, std::chrono::seconds(60), sink.c_str(), false,
                          FERROWICK_PEAK_RSS);
    EXPECT_EQ(r.exitCode, 0) << r;
    const std::string text = ReadFile(file);
    fs::remove(file);
    // An empty or missing figure gives -1, which the caller's ASSERT_GT refuses, so a failed
    // measurement of the small file cannot pass as a low one.
    return text.empty() ? -1 : std::stol(text);
}

// Peak memory, not time: a file 300 times larger may not cost more than a few megabytes more.
TEST(CliLarge, MemoryDoesNotGrowWithTheFile) {
    TempDir small;
    TempDir large;
    ChildEnvironment env;
    WriteFile(small.Path() / "Ferrow.dat", NumberedRecords(1000));
    WriteFile(large.Path() / "Ferrow.dat", NumberedRecords(300000));  // 31 MB
    // `list` goes through the whole file and `full-detail` needs one record of it; memory has to
    // stay level in both cases.
    const std::vector<std::vector<std::string>> runs = {{"list"}, Report({"full-detail"})};
    for (const auto& args : runs) {
        SCOPED_TRACE(Joined(args));
        const long a = PeakKb(args, small.Path(), env);
        const long b = PeakKb(args, large.Path(), env);
        ASSERT_GT(a, 0);
        // The allowance is 4 MB. The files are about 0.1 MB and 31 MB, so a command that read the
        // whole file into memory would miss it clearly.
        EXPECT_LT(b - a, 4 * 1024) << a << " KB against " << b << " KB";
    }
}

// --- No Qt on the command line ------------------------------------------------------------------

bool BuiltWithDesktop(ChildEnvironment& env) {
    // Asks the binary itself through its help text. Help reads no loans, so an empty folder is
    // enough.
    TempDir any;
    return RunFerrowick({"--help"}, any.Path(), env).out.find("(not in this build)") ==
           std::string::npos;
}

// The dynamic loader names every library it starts, those opened later with dlopen included.
TEST_F(CliTest, CommandsLoadNoQtLibrary) {
    // Makes glibc's loader write what it does to standard error, including a "calling init:" line
    // for each library it starts. The variable stays in `env_` and so applies to the desktop run
    // at the end as well.
    env_.Add("LD_DEBUG=libs");
    const std::vector<std::vector<std::string>> runs = {
        {"--version"},
        {"--help"},
        {"list"},
        Report({"full-detail"}),
        Report({"yearly", "--year", "1990", "--years", "30"}),
        {"report", "cost", "--date", "03-07-1996"},  // reads the saved owner name
        {"tvm", "--pv", "1000", "--rate", "12", "--months", "12"},
        {"solve", "--pv", "200000", "--rate", "6", "--months", "360"},
        {"export", "schedule", "--record", "2"},
        {"export", "loans"},
        {"frobnicate"},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(Joined(args));
        auto r = Run(args);
        // Without this line a loader that wrote no trace would let the next check pass for
        // nothing.
        EXPECT_NE(r.err.find("calling init:"), std::string::npos) << "the loader says nothing";
        EXPECT_EQ(r.err.find("libQt6"), std::string::npos) << r.err;
    }
    // The same check sees Qt where it is loaded: in the desktop program.
    if (BuiltWithDesktop(env_)) {
        // There is no display, so the desktop program soon ends, but by then it has loaded its Qt
        // libraries and the trace shows them.
        auto desktop = RunFerrowick({}, data_.Path(), env_, std::chrono::seconds(30));
        EXPECT_NE(desktop.err.find("libQt6Core"), std::string::npos) << desktop;
    }
}

// What a running command has mapped: the reader stops reading after the first bytes, so the
// command is still there, blocked on a full pipe, when its maps are read.
std::string MapsWhileWriting(const std::vector<std::string>& args, const fs::path& cwd,
                             ChildEnvironment& env) {
    int out[2];
    // Failures come back as text. None of these texts contains "/libc.so", so the caller's first
    // check fails and prints it.
    if (pipe2(out, O_CLOEXEC) != 0) return "pipe failed";
    // 4096 bytes is the smallest pipe on the usual page size. The command's output has to be
    // longer than that, or the child could end before its maps are read.
    fcntl(out[0], F_SETPIPE_SZ, 4096);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<std::string> strings{FERROWICK_BINARY};
    strings.insert(strings.end(), args.begin(), args.end());
    strings.insert(strings.end(), {"--dir", "."});
    std::vector<char*> argv;
    for (auto& a : strings) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto envp = env.Envp();
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, FERROWICK_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return "spawn failed";
    }
    // Its first output means main() runs, so every library it needs is mapped.
    char first = 0;
    // One byte is read and the rest stays in the pipe, so the child goes on waiting for room. The
    // maps have to be read before the loop below empties the pipe.
    std::string maps = read(out[0], &first, 1) == 1
                           ? ReadFile("/proc/" + std::to_string(pid) + "/maps")
                           : "no output";
    char buffer[65536];
    // Taking the rest lets the child write to its end and exit normally; closing the pipe at once
    // would end it with SIGPIPE. waitpid then has a finished child to reap.
    while (read(out[0], buffer, sizeof buffer) > 0) {
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return maps;
}

TEST_F(CliTest, ARunningCommandMapsNoQtLibrary) {
    // 2000 list lines of at least 29 bytes each (number, tab, 25 characters, CR LF) make 58,000
    // bytes, far more than the pipe of 4096 holds.
    WriteFile(data_.Path() / "Ferrow.dat", NumberedRecords(2000));
    WriteFile(data_.Path() / "Det1.Dat", DetailFile(360, {}));
    const std::vector<std::vector<std::string>> runs = {
        {"list"}, Report({"yearly", "--year", "1990", "--years", "30"})};
    for (const auto& args : runs) {
        SCOPED_TRACE(Joined(args));
        const std::string maps = MapsWhileWriting(args, data_.Path(), env_);
        // The maps list the shared libraries it loaded (the C library at least), so that the
        // absence of Qt's says something.
        EXPECT_NE(maps.find("/libc.so"), std::string::npos) << maps.substr(0, 300);
        EXPECT_EQ(maps.find("libQt6"), std::string::npos) << maps;
    }
}

// --- Starting the desktop program
// -----------------------------------------------------------------

// Qt's own options reach Qt: with no display at all, -platform offscreen lets the desktop program
// start, and it is the desktop executable that runs, with the arguments as given.
TEST_F(CliTest, ToolkitOptionsReachTheDesktopProgram) {
    if (!BuiltWithDesktop(env_)) GTEST_SKIP() << "a build without the desktop program";
    const std::string records = ReadFile(data_.Path() / "Ferrow.dat");
    // Spawned directly because RunFerrowickAsGiven waits for the child to end, while this test
    // looks at the running program.
    std::vector<std::string> strings{FERROWICK_BINARY, "-platform", "offscreen",
                                     "-reverse",       "--dir",     data_.Path().string()};
    std::vector<char*> argv;
    for (auto& a : strings) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto envp = env_.Envp();
    const std::string log = data_.Path().string() + ".log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The actions run in the order they were added: descriptor 1 is opened first and 2 becomes a
    // copy of it, so both streams end up in the same log.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, FERROWICK_BINARY, &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    // The start-up window has opened the database once the Working file is there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    bool exited = false;
    // Looks every 10 ms for the Working file, an early end of the child or the end of the time.
    // waitpid also reaps the child, so the result is kept in `exited`; a second call for the same
    // pid would fail.
    while (!fs::exists(data_.Path() / "Ferrow.tmp") &&
           std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            break;
        }
        usleep(10000);
    }
    ASSERT_FALSE(exited) << "ended early: " << ReadFile(log);
    ASSERT_TRUE(fs::exists(data_.Path() / "Ferrow.tmp")) << ReadFile(log);
    // The pid is that of the ferrowick process started above. Finding ferrowick-desktop under it
    // shows that the program was replaced in place and not started as a further child, so the
    // signal below reaches the right process.
    const std::string cmdline = ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
    // /proc separates the arguments with zero bytes and ends with one. The sum has to begin with a
    // std::string: "-platform" + '\0' on its own would be pointer arithmetic and add nothing.
    const std::string expected = std::string("-platform") + '\0' + "offscreen" + '\0' + "-reverse" +
                                 '\0' + "--dir" + '\0' + data_.Path().string() + '\0';
    EXPECT_NE(cmdline.find(std::string("ferrowick-desktop") + '\0' + expected), std::string::npos)
        << cmdline;
    EXPECT_NE(ReadFile("/proc/" + std::to_string(pid) + "/maps").find("libQt6Gui"),
              std::string::npos);

    // A termination request ends it through the same save as File, Exit.
    kill(pid, SIGTERM);
    // The ending gets up to 30 seconds beyond the first deadline, so a slow start does not eat
    // into the time for saving.
    while (!exited && std::chrono::steady_clock::now() < deadline + std::chrono::seconds(30)) {
        exited = waitpid(pid, &status, WNOHANG) == pid;
        if (!exited) usleep(10000);
    }
    // A program that does not react is killed and reaped so that none stays behind. `exited`
    // remains false, and the assertion below still reports the failure.
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(exited) << ReadFile(log);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ReadFile(log);
    // A clean end removes the Working file, and as nothing was edited the saved Ferrow.dat must
    // have the same bytes as before the start.
    EXPECT_FALSE(fs::exists(data_.Path() / "Ferrow.tmp"));
    EXPECT_EQ(ReadFile(data_.Path() / "Ferrow.dat"), records);
    fs::remove(log);
}

// Inside single quotes the shell takes each character as it is, except the quote itself. That one
// closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// An install finds its desktop program relative to its own executable, also after the whole
// tree was moved; without it the start says what is missing in one line.
TEST_F(CliTest, AMovedInstallStillFindsTheDesktopProgram) {
    TempDir root;
    const fs::path first = root.Path() / "first";
    ASSERT_EQ(
        std::system((ShellQuote(FERROWICK_CMAKE) + " --install " + ShellQuote(FERROWICK_BUILD_DIR) +
                     " --prefix " + ShellQuote(first.string()) + " >/dev/null")
                        .c_str()),
        0);
    const fs::path moved = root.Path() / "moved";
    // Both names lie under the same temporary root, so this is a plain rename. After it the path
    // given to the installation no longer exists, and a program that remembered that path would
    // find nothing.
    fs::rename(first, moved);
    const std::string binary = (moved / "bin" / "ferrowick").string();
    ASSERT_TRUE(fs::exists(binary));

    auto version = RunFerrowick({"--version"}, data_.Path(), env_, std::chrono::seconds(30),
                                nullptr, false, binary.c_str());
    EXPECT_EQ(version.out, "Ferrowick ver 5.0w\n") << version;

    auto start = RunFerrowick({"--dir", data_.Path().string()}, data_.Path(), env_,
                              std::chrono::seconds(30), nullptr, false, binary.c_str());
    EXPECT_EQ(start.exitCode, 1) << start;
    ASSERT_EQ(Lines(start.err).size(), 1u) << start;
    // Such a build has no desktop program to look for, so the test ends after checking the message
    // for that case.
    if (!BuiltWithDesktop(env_)) {
        EXPECT_NE(start.err.find("this build has no desktop program"), std::string::npos) << start;
        return;
    }
    // The desktop program itself says there is no display.
    EXPECT_NE(start.err.find("no display"), std::string::npos) << start;

    fs::remove(moved / "libexec" / "ferrowick-desktop");
    auto missing = RunFerrowick({}, data_.Path(), env_, std::chrono::seconds(30), nullptr, false,
                                binary.c_str());
    EXPECT_EQ(missing.exitCode, 1) << missing;
    ASSERT_EQ(Lines(missing.err).size(), 1u) << missing;
    EXPECT_NE(missing.err.find("ferrowick: the desktop program is not installed"),
              std::string::npos)
        << missing;
    // The message has to name the place inside the moved tree, which shows that the path is worked
    // out from the running executable.
    EXPECT_NE(missing.err.find((moved / "libexec" / "ferrowick-desktop").string()),
              std::string::npos)
        << missing;
}

}  // namespace

namespace {

// --- solve --------------------------------------------------------------------------------------

TEST_F(CliTest, SolvePrintsTheBlock) {
    // 10000 over 36 months at 332.14 costs 11.999351 % a year exactly (bisection in Python's
    // decimal module); the calculator's approximation says 12.694 %.
    auto r =
        Run({"solve", "--pv", "$10,000", "--months", "36", "--pmt", "332.14", "--owner", "Jo"});
    ASSERT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.err, "");
    // "(solved)" marks the figure that was left out of the command. The final balance was not
    // given either; it counts as 0.00 and is not treated as a missing figure.
    EXPECT_REPORT_TEXT(
        CrLfLines({std::string(85, '='), "Report produced for : Jo", "Loan Solver:", "",
                   "Amount            : $10,000.00", "Annual Rate       : 11.999351 %  (solved)",
                   "Number of Months  : 36.00", "Monthly Payment   : $332.14",
                   "Final Balance     : $0.00"}),
        r.out);
}

// Two rates fit these figures, 10.357760 % and -799.988455 % a year (roots of the equation
// found with mpmath); the block shows the one that is not negative.
TEST_F(CliTest, SolveOfTwoRatesShowsTheOneNotNegative) {
    auto r = Run({"solve", "--pv", "1000", "--months", "12", "--pmt", "100", "--fv", "-150",
                  "--owner", "Jo"});
    ASSERT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.err, "");
    // Without interest, 12 payments of 100 would take 1,000 to -200. Ending at -150 leaves 50 for
    // interest, which is why a moderate positive rate fits.
    EXPECT_REPORT_TEXT(
        CrLfLines({std::string(85, '='), "Report produced for : Jo", "Loan Solver:", "",
                   "Amount            : $1,000.00", "Annual Rate       : 10.357760 %  (solved)",
                   "Number of Months  : 12.00", "Monthly Payment   : $100.00",
                   "Final Balance     : -$150.00"}),
        r.out);
}

struct SolveStatusCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    // Compared with the beginning of standard error, so a row may leave out the rest of a long
    // message. A row that ends in a line feed pins the first line completely.
    const char* errStart;
};

class SolveStatus : public CliTest, public ::testing::WithParamInterface<SolveStatusCase> {};

TEST_P(SolveStatus, ExitsWith) {
    auto r = Run(GetParam().args);
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r;
    EXPECT_TRUE(StartsWith(r.err, GetParam().errStart)) << r;
    // A refused run must leave standard output empty. For a run that succeeds, the text is checked
    // in the tests above.
    if (r.exitCode != 0) {
        EXPECT_EQ(r.out, "");
    }
}

// Status 2 means the wrong set of options, status 1 figures that cannot be read or have no answer.
// 600 a month fails because the first month's interest is 100,000 * 7.5 % / 12 = 625. Twelve
// payments of 100 make 1,200 against 10,000, so no positive rate fits. An empty value counts as
// left out, which makes two missing figures in EmptyTextIsLeftOut.
INSTANTIATE_TEST_SUITE_P(
    Cli, SolveStatus,
    ::testing::Values(
        SolveStatusCase{"NegativeBalanceCounts",
                        {"solve", "--rate", "6", "--months", "12", "--pmt", "100", "--fv", "-50"},
                        0,
                        ""},
        SolveStatusCase{"PaymentBelowTheInterest",
                        {"solve", "--pv", "100000", "--rate", "7.5", "--pmt", "600"},
                        1,
                        "The monthly payment does not exceed the first month's interest"},
        SolveStatusCase{"NotANumber",
                        {"solve", "--pv", "ten", "--rate", "7.5", "--pmt", "600"},
                        1,
                        "Amount \"ten\" is not a number: "},
        // Numbers are read whole: a comma only between groups of three digits, no exponent.
        SolveStatusCase{"CommaAsADecimalPoint",
                        {"solve", "--pv", "10000", "--rate", "6,5", "--pmt", "100"},
                        1,
                        "Annual Rate \"6,5\" is not a number: a comma may only separate groups "
                        "of three digits (1,000,000).\n"},
        SolveStatusCase{"ShortCommaGroup",
                        {"solve", "--pv", "1,00", "--rate", "6", "--months", "12"},
                        1,
                        "Amount \"1,00\" is not a number: a comma may only separate groups of "
                        "three digits (1,000,000).\n"},
        SolveStatusCase{"Exponent",
                        {"solve", "--pv", "1e3", "--rate", "6", "--months", "12"},
                        1,
                        "Amount \"1e3\" is not a number: only digits, one decimal point and "
                        "commas between thousands are read.\n"},
        SolveStatusCase{"ThousandsCommas",
                        {"solve", "--pv", "1,000,000", "--rate", "6", "--months", "360"},
                        0,
                        ""},
        SolveStatusCase{"NoPositiveRate",
                        {"solve", "--pv", "10000", "--months", "12", "--pmt", "100"},
                        1,
                        "No positive rate fits: the payments add up to less than the amount (the "
                        "exact rate would be -280.354257 % a year).\n"},
        SolveStatusCase{"NothingLeftOut",
                        {"solve", "--pv", "1", "--rate", "7.5", "--months", "3", "--pmt", "6"},
                        2,
                        "ferrowick: solve needs exactly one of"},
        SolveStatusCase{"TwoLeftOut",
                        {"solve", "--pv", "1", "--rate", "7.5"},
                        2,
                        "ferrowick: solve needs exactly one of"},
        SolveStatusCase{"EmptyTextIsLeftOut",
                        {"solve", "--pv", "", "--rate", "", "--months", "3", "--pmt", "6"},
                        2,
                        "ferrowick: solve needs exactly one of"},
        SolveStatusCase{"NoReportOptions",
                        {"solve", "--pv", "1", "--rate", "7.5", "--months", "3", "--dir", "."},
                        2,
                        "ferrowick: solve does not take --dir"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- export -------------------------------------------------------------------------------------

TEST_F(CliTest, ExportLoansWritesEveryRecord) {
    const auto before = Snapshot(data_.Path());
    auto r = Run({"export", "loans", "--dir", data_.Path().string()});
    ASSERT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.err, "");
    // Unlike the reports, the export drops the padding of texts and writes amounts without "$" or
    // thousands commas, since a comma would split the field. An empty comment leaves an empty
    // field, as in "2,Car,,12000.00".
    EXPECT_REPORT_TEXT(
        CrLfLines({"number,title,comment,principal,annual_rate,term_months,start_month,"
                   "start_year,payment,detail_file,recurring_prepayment,recurring_from,"
                   "recurring_to",
                   "1,First Home,Thirty year fixed,100000.00,7.00,360,7,1990,665.30,Det1.Dat,"
                   "0.00,0,0",
                   "2,Car,,12000.00,9.50,48,5,1994,301.47,Det2.Dat,100.00,1,12"}),
        r.out);
    EXPECT_EQ(Snapshot(data_.Path()), before);
}

TEST_F(CliTest, ExportScheduleRowsSumToTheYearlyTotals) {
    // Loan 2 has no detail file (said on standard error) and prepays 100 a month for a year.
    for (const char* record : {"1", "2"}) {
        SCOPED_TRACE(record);
        const auto before = Snapshot(data_.Path());
        auto csv = Run({"export", "schedule", "--record", record});
        ASSERT_EQ(csv.exitCode, 0) << csv;
        EXPECT_EQ(csv.err,
                  std::string(record) == "2" ? "File Det2.Dat     can not be found?? \n" : "");
        // 40 years from 1990 reach past the end of both loans, the longer of which runs to June
        // 2020. The yearly totals therefore cover the same payments as the export.
        auto yearly =
            Run(Report({"yearly", "--record", record, "--year", "1990", "--years", "40"}));
        ASSERT_EQ(yearly.exitCode, 0) << yearly;
        EXPECT_EQ(Snapshot(data_.Path()), before);

        TempDir scratch;
        WriteFile(scratch.Path() / "schedule.csv", csv.out);
        WriteFile(scratch.Path() / "yearly.txt", yearly.out);
        // The script compares the two texts and its exit status is the verdict. Both files lie in
        // a scratch folder, away from the data directory.
        const std::string command = std::string("python3 ") + FERROWICK_CSV_CHECK + " " +
                                    (scratch.Path() / "schedule.csv").string() + " " +
                                    (scratch.Path() / "yearly.txt").string();
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
}

TEST_F(CliTest, ExportUsage) {
    // A missing or unknown thing to export is a usage error, and so is --record with `loans`,
    // which writes out all records. Record 3 below is a proper request that the two stored loans
    // cannot meet, hence status 1.
    EXPECT_EQ(Run({"export"}).exitCode, 2);
    EXPECT_EQ(Run({"export", "payments"}).exitCode, 2);
    EXPECT_EQ(Run({"export", "loans", "--record", "1"}).exitCode, 2);
    auto outside = Run({"export", "schedule", "--record", "3"});
    EXPECT_EQ(outside.exitCode, 1);
    EXPECT_EQ(outside.err, "Invalid Record Number Entered!\n");
}

}  // namespace
