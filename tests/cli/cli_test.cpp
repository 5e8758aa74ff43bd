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
#include "storage/loanrecord.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using ferrow::testing::CrLfLines;

const std::string kSep = std::string(55, '=');

// --- Data directories ---------------------------------------------------------------------

class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "ferrowick-cli-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

void WriteFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(f.good()) << path;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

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
    ferrow::LoanRecord r;
    r.SerialNo = 1;
    r.Title.Assign("First Home");
    r.Principal = ferrow::Money::FromUnits(100000);
    r.AnnualRate = 7.0f;
    r.TermMonths = 360;
    r.StartMonth = 7;
    r.StartYearIndex = 26;  // 1990
    r.Comments.Assign("Thirty year fixed");
    r.MonthlyPayment = ferrow::Money::FromTicks(6653000);
    r.PrepayFileName.Assign("Det1.Dat");
    return r;
}

// Loan 2: 12000 at 9.5 % for 48 months from May 1994, with a recurring prepayment of 100 for
// payments 1 to 12 in its record; its detail file Det2.Dat is missing.
ferrow::LoanRecord CarLoan() {
    ferrow::LoanRecord r;
    r.SerialNo = 2;
    r.Title.Assign("Car");
    r.Principal = ferrow::Money::FromUnits(12000);
    r.AnnualRate = 9.5f;
    r.TermMonths = 48;
    r.StartMonth = 5;
    r.StartYearIndex = 30;  // 1994
    r.Comments.Assign("");
    r.FixedPrepayment = ferrow::Money::FromUnits(100);
    r.FixedPrepayFrom = 1;
    r.FixedPrepayTo = 12;
    r.MonthlyPayment = ferrow::Money::FromTicks(3014700);  // 301.47
    r.PrepayFileName.Assign("Det2.Dat");
    return r;
}

void BuildStandardDir(const fs::path& dir) {
    WriteFile(dir / "Ferrow.dat", Encode({FirstHome(), CarLoan()}));
    WriteFile(dir / "Det1.Dat", DetailFile(360, {{12, "$500.00"}, {24, "$1500.00"}}));
}

// Every file below `dir` with its content, to compare before and after a run.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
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
    int signal = 0;
    bool timedOut = false;
    long peakKilobytes = 0;  // the child's highest resident memory
    std::string out;
    std::string err;
};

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
    ChildEnvironment() {
        fs::create_directories(home_.path() / "config");
        for (char** e = environ; *e != nullptr; ++e) {
            std::string_view var = *e;
            auto name = var.substr(0, var.find('='));
            if (name == "HOME" || name == "XDG_CONFIG_HOME" || name == "DISPLAY" ||
                name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM") {
                continue;
            }
            vars_.emplace_back(var);
        }
        vars_.push_back("HOME=" + home_.path().string());
        vars_.push_back("XDG_CONFIG_HOME=" + ConfigDir().string());
    }
    fs::path ConfigDir() const { return home_.path() / "config"; }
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

// Runs ferrowick with `args` in `cwd`. The timeout only guards against a hang; a run that
// reaches it is killed and reported as a failure.
RunResult RunFerrowick(const std::vector<std::string>& args, const fs::path& cwd,
                       ChildEnvironment& env,
                       std::chrono::seconds timeout = std::chrono::seconds(60),
                       const char* stdoutFile = nullptr, bool asOtherUser = false) {
    RunResult result;
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe failed";
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (stdoutFile != nullptr) {
        posix_spawn_file_actions_addopen(&actions, 1, stdoutFile, O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    }
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

    std::vector<std::string> argvStrings{FERROWICK_BINARY};
    // Root may read anything; permission tests run the binary as the user nobody.
    const bool wrap = asOtherUser && geteuid() == 0;
    if (wrap) {
        argvStrings = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                       FERROWICK_BINARY};
    }
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto envp = env.Envp();

    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        ADD_FAILURE() << "cannot start " << FERROWICK_BINARY << ": " << rc;
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            char buffer[65536];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& f : fds) {
        if (f.fd >= 0) close(f.fd);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    result.peakKilobytes = usage.ru_maxrss;
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool HasLine(std::string_view text, std::string_view line) {
    std::string needle = "\r\n" + std::string(line) + "\r\n";
    return ("\r\n" + std::string(text)).find(needle) != std::string::npos;
}

std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const auto& a : args) text += (text.empty() ? "" : " ") + a;
    return text;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The common options every report test passes, so nothing depends on the clock or a setting.
std::vector<std::string> Report(std::vector<std::string> args) {
    args.insert(args.begin(), "report");
    for (const char* a : {"--date", "03-07-1996", "--owner", "Test Owner"}) args.push_back(a);
    return args;
}

class CliTest : public ::testing::Test {
  protected:
    void SetUp() override { BuildStandardDir(data_.path()); }
    RunResult Run(const std::vector<std::string>& args) {
        return RunFerrowick(args, data_.path(), env_);
    }

    TempDir data_;
    ChildEnvironment env_;
};

// The header of the common report header for loan 1, from its separator line to its empty
// last line.
std::string FirstHomeHeader(std::string_view owner = "Test Owner") {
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

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
};

class UsageErrorTest : public CliTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageErrorTest, ExitsWithStatus2AndOneLineHint) {
    auto r = Run(GetParam().args);
    EXPECT_EQ(r.exitCode, 2) << r;
    EXPECT_EQ(r.out, "") << r;
    ASSERT_EQ(Lines(r.err).size(), 1u) << r;
    EXPECT_NE(r.err.find("--help"), std::string::npos) << r;
    EXPECT_EQ(r.err.back(), '\n');
}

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
        UsageCase{"DesktopWithOtherOption", {"--owner", "X"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Whole report texts ----------------------------------------------------------------------

TEST_F(CliTest, FullDetailReportByteForByte) {
    auto r = Run(Report({"full-detail"}));
    ASSERT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.err, "");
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
    const std::string expected = CrLfLines({kSep, "Estimated Monthly Payment Report", ""}) +
                                 FirstHomeHeader() +
                                 CrLfLines({"Monthly Payment: $665.30", "", kSep});
    EXPECT_REPORT_TEXT(expected, r.out);
}

// --- Messages and exit statuses --------------------------------------------------------------

TEST_F(CliTest, MissingDetailFileIsShownAndTheReportStillWritten) {
    auto r = Run(Report({"full-detail", "--record", "2"}));
    EXPECT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.err, "File Det2.Dat     can not be found?? \n");
    // Without its detail file the loan still prepays its recurring 100 with payments 1 to 12.
    EXPECT_TRUE(HasLine(r.out, "Accumulated Prepayments already made: $ 1200     ")) << r;
}

TEST_F(CliTest, RecordNumberOutsideTheFileIsRefused) {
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

    auto ok = Run(Report({"equity", "--payments", " 12", "--value", "150,000"}));
    EXPECT_EQ(ok.exitCode, 0) << ok;
    EXPECT_TRUE(HasLine(ok.out, "After  12 payments have been made, the following applies:")) << ok;
    EXPECT_TRUE(HasLine(ok.out, "Estimated Value of Property  : $150,000.00")) << ok;
}

TEST_F(CliTest, CountsBeyond16BitsAreRefused) {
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
        auto r = RunFerrowick(args, data_.path(), env_, std::chrono::seconds(60), "/dev/full");
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_EQ(r.err, "ferrowick: cannot write standard output\n") << r;
    }
}

// --- The calculator ----------------------------------------------------------------------------

TEST_F(CliTest, TimeValueOfMoneyAnswers) {
    auto pv = Run({"tvm", "--fv", "10000", "--rate", "6", "--months", "12", "--owner", "T"});
    ASSERT_EQ(pv.exitCode, 0) << pv;
    EXPECT_TRUE(StartsWith(pv.out, std::string(85, '=') + "\r\nReport produced for : T\r\n"));
    EXPECT_TRUE(HasLine(pv.out, "Find The Present Value:")) << pv;
    EXPECT_TRUE(HasLine(pv.out, "Present Value   : $9,419.05")) << pv;

    auto fv = Run({"tvm", "--pv", "1000", "--rate", "12", "--months", "12", "--owner", "T"});
    ASSERT_EQ(fv.exitCode, 0) << fv;
    EXPECT_TRUE(HasLine(fv.out, "Find the Future Value:")) << fv;
    EXPECT_TRUE(HasLine(fv.out, "Future Value      : $1,126.83")) << fv;

    auto rate =
        Run({"tvm", "--pv", "$10,000", "--months", "36", "--pmt", "332.14", "--owner", "T"});
    ASSERT_EQ(rate.exitCode, 0) << rate;
    EXPECT_TRUE(HasLine(rate.out, "Find the Interest Rate:")) << rate;
    EXPECT_TRUE(HasLine(rate.out, "Interest Rate     : 12.694")) << rate;
    EXPECT_TRUE(HasLine(rate.out, "Monthly Payment   : $332.14")) << rate;
    EXPECT_EQ(rate.out.find("Future Value"), std::string::npos);
}

TEST_F(CliTest, TimeValueOfMoneyRefusals) {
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

TEST(CliList, WindowsCharactersComeOutAsUtf8AndPartialRecordsAreIgnored) {
    TempDir dir;
    ChildEnvironment env;
    auto loan = FirstHome();
    loan.Title.Assign("Caf\xC3\xA9 Lane");  // stored as the single byte E9
    WriteFile(dir.path() / "Ferrow.dat", Encode({loan}) + std::string(50, 'x'));
    ASSERT_EQ(ReadFile(dir.path() / "Ferrow.dat")[4 + 3], '\xE9');
    auto r = RunFerrowick({"list"}, dir.path(), env);
    EXPECT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.out, "1\tCaf\xC3\xA9 Lane" + std::string(16, ' ') + "\r\n");
}

// --- Damaged and missing data ----------------------------------------------------------------

TEST(CliData, MissingLoanFileIsAnEmptyDatabase) {
    TempDir dir;
    ChildEnvironment env;
    auto list = RunFerrowick({"list"}, dir.path(), env);
    EXPECT_EQ(list.exitCode, 0) << list;
    EXPECT_EQ(list.out, "");
    auto report = RunFerrowick(Report({"full-detail"}), dir.path(), env);
    EXPECT_EQ(report.exitCode, 1) << report;
    EXPECT_EQ(report.err, "Invalid Record Number Entered!\n");
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(CliData, MissingOrUnreadableDirectoryGivesOneLine) {
    TempDir dir;
    ChildEnvironment env;
    WriteFile(dir.path() / "plain", "not a directory");
    fs::create_directories(dir.path() / "odd" / "Ferrow.dat");  // a directory where the file goes
    const std::vector<std::vector<std::string>> runs = {
        {"list", "--dir", (dir.path() / "absent").string()},
        Report({"cost", "--dir", (dir.path() / "absent").string()}),
        {"list", "--dir", (dir.path() / "plain").string()},
        Report({"cost", "--dir", (dir.path() / "odd").string()}),
        {"--dir", (dir.path() / "absent").string()},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(Joined(args));
        auto r = RunFerrowick(args, dir.path(), env);
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_EQ(Lines(r.err).size(), 1u) << r;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(fs::exists(dir.path() / "absent"));
}

// Hostile files and folders: a FIFO where a data file belongs, a folder the user may not
// search, a read-only Ferrow.dat, a huge detail file. Each run ends at once with a status of
// its own and a message that names the file or folder and the error.
struct HostileDirCase {
    const char* name;
    // Makes the data folder `dir` (which holds the standard loans) hostile.
    std::function<void(const fs::path& dir)> arrange;
    std::vector<std::string> args;  // --dir is added
    int exitCode;
    std::string err;  // "DIR" stands for the quoted data folder
    bool asOtherUser = false;
};

// Gives a folder to the user nobody (when running as root) so that its mode decides.
void GiveToNobody(const fs::path& dir) {
    if (geteuid() != 0) return;
    for (const auto& e : fs::recursive_directory_iterator(dir)) ASSERT_EQ(lchown(e.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
}

void PrintTo(const HostileDirCase& c, std::ostream* os) { *os << c.name; }

class CliHostileDir : public ::testing::TestWithParam<HostileDirCase> {};

TEST_P(CliHostileDir, EndsAtOnceWithATrueMessage) {
    const HostileDirCase& c = GetParam();
    TempDir top;
    const fs::path dir = top.path() / "data";
    fs::create_directories(dir);
    fs::permissions(top.path(), fs::perms::others_exec | fs::perms::group_exec,
                    fs::perm_options::add);
    BuildStandardDir(dir);
    c.arrange(dir);
    std::vector<std::string> args = c.args;
    args.push_back("--dir");
    args.push_back(dir.string());
    ChildEnvironment env;
    auto r = RunFerrowick(args, top.path(), env, std::chrono::seconds(30), nullptr, c.asOtherUser);
    EXPECT_FALSE(r.timedOut) << r;
    EXPECT_EQ(r.exitCode, c.exitCode) << r;
    std::string err = c.err;
    if (auto at = err.find("DIR"); at != std::string::npos)
        err.replace(at, 3, "\"" + dir.string() + "\"");
    EXPECT_EQ(r.err, err) << r;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::permissions(top.path(), fs::perms::owner_all, fs::perm_options::add);
}

void MakeFifo(const fs::path& path) {
    fs::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliHostileDir,
    ::testing::Values(
        HostileDirCase{"fifo_as_data_file", [](const fs::path& d) { MakeFifo(d / "Ferrow.dat"); },
                       {"list"}, 1,
                       "ferrowick: cannot read Ferrow.dat in DIR: not a regular file\n"},
        HostileDirCase{"fifo_as_detail_file", [](const fs::path& d) { MakeFifo(d / "Det1.Dat"); },
                       Report({"full-detail", "--record", "1"}), 0,
                       "File Det1.Dat could not be read (not a regular file).\n"},
        HostileDirCase{"unsearchable_folder_list",
                       [](const fs::path& d) {
                           GiveToNobody(d);
                           fs::permissions(d, fs::perms::owner_read | fs::perms::owner_write);
                       },
                       {"list"}, 1,
                       "ferrowick: cannot read Ferrow.dat in DIR: Permission denied\n", true},
        HostileDirCase{"unsearchable_folder_report",
                       [](const fs::path& d) {
                           GiveToNobody(d);
                           fs::permissions(d, fs::perms::owner_read | fs::perms::owner_write);
                       },
                       Report({"full-detail", "--record", "1"}), 1,
                       "ferrowick: cannot read Ferrow.dat in DIR: Permission denied\n", true},
        HostileDirCase{"unsearchable_parent_folder",
                       [](const fs::path& d) {
                           GiveToNobody(d.parent_path());
                           fs::permissions(d.parent_path(),
                                           fs::perms::owner_read | fs::perms::owner_write);
                       },
                       {"list"}, 1,
                       "ferrowick: cannot reach the data directory DIR: Permission denied\n", true},
        HostileDirCase{"read_only_data_file",
                       [](const fs::path& d) {
                           GiveToNobody(d);
                           fs::permissions(d / "Ferrow.dat", fs::perms::owner_read |
                                                                 fs::perms::group_read |
                                                                 fs::perms::others_read);
                       },
                       {"list"}, 0, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

// 100 MB of commas as a detail file: the report reads what it can use and no more, so the
// program's memory stays that of any other report.
TEST(CliHugeDetailFile, HundredMegabytesOfCommasCostNoMemory) {
    TempDir dir;
    ChildEnvironment env;
    BuildStandardDir(dir.path());
    auto normal = RunFerrowick(Report({"prepayment", "--record", "1"}), dir.path(), env);
    ASSERT_EQ(normal.exitCode, 0) << normal;
    {
        std::ofstream out(dir.path() / "Det1.Dat", std::ios::binary | std::ios::trunc);
        const std::string megabyte(1 << 20, ',');
        for (int i = 0; i < 100; ++i) out << megabyte;
    }
    auto huge = RunFerrowick(Report({"prepayment", "--record", "1"}), dir.path(), env);
    EXPECT_EQ(huge.exitCode, 0) << huge;
    EXPECT_EQ(huge.err, "File Det1.Dat     can not be found?? \n");
    EXPECT_LT(huge.peakKilobytes, normal.peakKilobytes + 32 * 1024)
        << "peak " << huge.peakKilobytes << " kB against " << normal.peakKilobytes << " kB";
}

// Records of garbage: every report must end with a status of its own, never a crash or a hang.
TEST(CliData, GarbageRecordsNeverCrashAReport) {
    TempDir dir;
    ChildEnvironment env;
    ferrow::RecordBytes ones;
    ones.fill('\xFF');
    std::string bytes(ones.data(), ones.size());
    std::mt19937 random(1996);
    for (int i = 0; i < 3; ++i) {
        for (std::size_t k = 0; k < ferrow::kRecordSize; ++k) {
            bytes += static_cast<char>(random() & 0xFF);
        }
    }
    WriteFile(dir.path() / "Ferrow.dat", bytes);
    WriteFile(dir.path() / "Det1.Dat", DetailFile(3, {{2, "$99999999999.00"}}));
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
            auto r = RunFerrowick(Report(args), dir.path(), env);
            EXPECT_FALSE(r.timedOut) << r;
            EXPECT_EQ(r.signal, 0) << r;
            EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r;
        }
    }
}

// --- Nothing in the data directory changes ----------------------------------------------------

TEST_F(CliTest, NoFileIsCreatedOrChanged) {
    const auto before = Snapshot(data_.path());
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
    EXPECT_EQ(Snapshot(data_.path()), before);
    EXPECT_FALSE(fs::exists(data_.path() / "Ferrow.tmp"));
    EXPECT_FALSE(fs::exists(data_.path() / "Qfen.Ptr"));
    EXPECT_FALSE(fs::exists(data_.path() / "Det2.Dat"));
}

// --- The owner name and the desktop -------------------------------------------------------------

// Without --owner the name comes from the desktop program's setting; a build without the
// desktop program has no setting and uses the empty name.
TEST_F(CliTest, OwnerDefaultsToTheSavedSetting) {
    auto none = Run({"report", "cost", "--date", "03-07-1996"});
    ASSERT_EQ(none.exitCode, 0) << none;
    EXPECT_TRUE(HasLine(none.out, "Report Produced for: ")) << none;

    WriteFile(env_.ConfigDir() / "Ferrowick" / "Ferrowick.conf", "[General]\nowner=Jane Doe\n");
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

// With no display (and in a build without the desktop program) the start says so in one line.
TEST_F(CliTest, DesktopWithoutDisplaySaysSoInOneLine) {
    auto r = RunFerrowick({}, data_.path(), env_, std::chrono::seconds(30));
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_EQ(Lines(r.err).size(), 1u) << r;
    EXPECT_EQ(r.out, "");
}

}  // namespace

namespace {

// --- solve --------------------------------------------------------------------------------------

TEST_F(CliTest, SolvePrintsTheBlock) {
    // 10000 over 36 months at 332.14 costs 11.999351 % a year exactly (bisection in Python's
    // decimal module); the calculator's approximation says 12.694 %.
    auto r = Run({"solve", "--pv", "$10,000", "--months", "36", "--pmt", "332.14", "--owner", "Jo"});
    ASSERT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.err, "");
    EXPECT_REPORT_TEXT(CrLfLines({std::string(85, '='), "Report produced for : Jo", "Loan Solver:",
                                  "", "Amount            : $10,000.00",
                                  "Annual Rate       : 11.999351 %  (solved)",
                                  "Number of Months  : 36.00", "Monthly Payment   : $332.14",
                                  "Final Balance     : $0.00"}),
                       r.out);
}

struct SolveStatusCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* errStart;
};

class SolveStatus : public CliTest, public ::testing::WithParamInterface<SolveStatusCase> {};

TEST_P(SolveStatus, ExitsWith) {
    auto r = Run(GetParam().args);
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r;
    EXPECT_TRUE(StartsWith(r.err, GetParam().errStart)) << r;
    if (r.exitCode != 0) {
        EXPECT_EQ(r.out, "");
    }
}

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
                        "Amount \"ten\" is not a number."},
        SolveStatusCase{"NothingLeftOut",
                        {"solve", "--pv", "1", "--rate", "7.5", "--months", "3", "--pmt", "6"},
                        2,
                        "ferrowick: solve needs exactly one of"},
        SolveStatusCase{"TwoLeftOut", {"solve", "--pv", "1", "--rate", "7.5"}, 2,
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
    const auto before = Snapshot(data_.path());
    auto r = Run({"export", "loans", "--dir", data_.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.err, "");
    EXPECT_REPORT_TEXT(
        CrLfLines({"number,title,comment,principal,annual_rate,term_months,start_month,"
                   "start_year,payment,detail_file,recurring_prepayment,recurring_from,"
                   "recurring_to",
                   "1,First Home,Thirty year fixed,100000.00,7.00,360,7,1990,665.30,Det1.Dat,"
                   "0.00,0,0",
                   "2,Car,,12000.00,9.50,48,5,1994,301.47,Det2.Dat,100.00,1,12"}),
        r.out);
    EXPECT_EQ(Snapshot(data_.path()), before);
}

TEST_F(CliTest, ExportScheduleRowsSumToTheYearlyTotals) {
    // Loan 2 has no detail file (said on standard error) and prepays 100 a month for a year.
    for (const char* record : {"1", "2"}) {
        SCOPED_TRACE(record);
        const auto before = Snapshot(data_.path());
        auto csv = Run({"export", "schedule", "--record", record});
        ASSERT_EQ(csv.exitCode, 0) << csv;
        EXPECT_EQ(csv.err, std::string(record) == "2" ? "File Det2.Dat     can not be found?? \n"
                                                      : "");
        auto yearly = Run(Report({"yearly", "--record", record, "--year", "1990", "--years", "40"}));
        ASSERT_EQ(yearly.exitCode, 0) << yearly;
        EXPECT_EQ(Snapshot(data_.path()), before);

        TempDir scratch;
        WriteFile(scratch.path() / "schedule.csv", csv.out);
        WriteFile(scratch.path() / "yearly.txt", yearly.out);
        const std::string command = std::string("python3 ") + FERROWICK_CSV_CHECK + " " +
                                    (scratch.path() / "schedule.csv").string() + " " +
                                    (scratch.path() / "yearly.txt").string();
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
}

TEST_F(CliTest, ExportUsage) {
    EXPECT_EQ(Run({"export"}).exitCode, 2);
    EXPECT_EQ(Run({"export", "payments"}).exitCode, 2);
    EXPECT_EQ(Run({"export", "loans", "--record", "1"}).exitCode, 2);
    auto outside = Run({"export", "schedule", "--record", "3"});
    EXPECT_EQ(outside.exitCode, 1);
    EXPECT_EQ(outside.err, "Invalid Record Number Entered!\n");
}

}  // namespace
