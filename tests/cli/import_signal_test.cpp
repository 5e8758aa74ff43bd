// `ferrowick import loans` stopped by SIGINT, SIGTERM or SIGHUP while it makes its detail files
// takes back every file it made, leaves no temporary file and says that nothing was imported;
// after SIGKILL the next import goes ahead, not held up by what the killed one left, and removes
// the files the killed one made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "cli/cli_run.h"
#include "shared/test_loan.h"

namespace ferrow::testing {
namespace {

int DetailFilesIn(const std::filesystem::path& dir) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Det", 0) == 0 && name.size() > 7 && name.substr(name.size() - 4) == ".Dat")
            ++count;
    }
    return count;
}

// The binary importing `csv` into `dir`, its output going to files in `scratch`.
pid_t StartImport(const TempDir& scratch, const std::filesystem::path& csv,
                  const std::filesystem::path& dir) {
    std::vector<std::string> args = {FERROWICK_BINARY, "import", "loans",
                                     csv.string(),     "--dir",  dir.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = (scratch / "out").string(), err = (scratch / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Waits until the import has made `files` detail files (or has ended); false if it ended.
bool WaitForFiles(pid_t pid, const std::filesystem::path& dir, int files) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        if (DetailFilesIn(dir) >= files) return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

class ImportSignal : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteRecords(dir_ / "Ferrow.dat", {TestLoan("Old")
                                               .Serial(1)
                                               .Principal(Units(5000))
                                               .Rate(6.0f)
                                               .Term(12)
                                               .Starting(3, 2010)
                                               .DetailFile("Det1.Dat")});
        std::string detail;
        for (int n = 1; n <= 12; ++n)
            detail += " " + std::to_string(n) + ",0.0," + std::string(13, ' ') + "\r\n";
        WriteAll(dir_ / "Det1.Dat", detail);
        WriteAll(dir_ / "Qfen.Ptr", " 1\r\n");
        // Enough loans of 360 payments that the import is still at its files when signalled.
        std::string csv = "title,principal,annual_rate,term_months,start_month,start_year\r\n";
        for (int k = 0; k < 20000; ++k)
            csv += "Loan " + std::to_string(k) + ",1000,5,360,1,2020\r\n";
        WriteAll(files_ / "loans.csv", csv);
        before_ = FilesBelow(dir_.Path());
    }
    // Every file as it was but Qfen.Ptr, which may only have grown; no temporary file.
    void ExpectAsBefore() {
        auto now = FilesBelow(dir_.Path());
        ASSERT_TRUE(now.count("Qfen.Ptr"));
        EXPECT_GE(std::stoi(now["Qfen.Ptr"]), 1);
        now.erase("Qfen.Ptr");
        now.erase("Ferrow.lck");
        auto was = before_;
        was.erase("Qfen.Ptr");
        EXPECT_EQ(now.size(), was.size());
        for (const auto& [name, bytes] : now) EXPECT_TRUE(was.count(name)) << name;
        EXPECT_TRUE(now == was);
    }

    TempDir dir_, files_, scratch_;
    std::map<std::string, std::string> before_;
};

TEST_F(ImportSignal, SigintSigtermAndSighupTakeBackTheFilesMade) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        const pid_t pid = StartImport(scratch_, files_ / "loans.csv", dir_.Path());
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(WaitForFiles(pid, dir_.Path(), 50)) << ReadAll(scratch_ / "err");
        ASSERT_EQ(kill(pid, sig), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
        EXPECT_EQ(ReadAll(scratch_ / "err"), "The import was stopped by a signal (" +
                                                 std::string(strsignal(sig)) +
                                                 "): nothing was imported.\n");
        EXPECT_EQ(ReadAll(scratch_ / "out"), "");
        ExpectAsBefore();
    }
}

TEST_F(ImportSignal, AfterSigkillTheNextImportGoesAheadAndRemovesWhatItLeft) {
    const pid_t pid = StartImport(scratch_, files_ / "loans.csv", dir_.Path());
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForFiles(pid, dir_.Path(), 50));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Ferrow.dat is the one record still.
    EXPECT_EQ(ReadAll(dir_ / "Ferrow.dat"), before_["Ferrow.dat"]);

    WriteAll(files_ / "two.csv",
             "title,principal,annual_rate,term_months,start_month,start_year\r\n"
             "A,1000,5,12,1,2020\r\nB,2000,5,12,1,2020\r\n");
    const CliRun run =
        RunCli({"import", "loans", (files_ / "two.csv").string(), "--dir", dir_.Path().string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "2 loans imported.\n");
    EXPECT_EQ(ReadAll(dir_ / "Ferrow.dat").size(), 3 * kRecordSize);
    // The files the killed import made went: the old loan's and the two new ones stay.
    EXPECT_EQ(DetailFilesIn(dir_.Path()), 3);
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

}  // namespace
}  // namespace ferrow::testing
