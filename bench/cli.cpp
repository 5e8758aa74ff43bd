// The whole ferrowick process: a thirty-year continuous yearly schedule against the bare start
// of `ferrowick --version`, so the report's own work can be seen next to process start. Both
// run in a scratch data directory with one 360-month loan from 1990 with prepayments.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shared/temp_dir.h"
#include "shared/test_loan.h"
#include "storage/loanrecord.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class DataDir {
  public:
    DataDir() {
        using namespace ferrow::testing;
        const ferrow::LoanRecord loan = TestLoan("Thirty years from 1990")
                                            .Serial(1)
                                            .Principal(Units(100000))
                                            .Rate(7.0f)
                                            .Term(360)
                                            .Starting(1, 1990)
                                            .Payment(Cents(66530))
                                            .DetailFile("Det1.Dat");
        auto bytes = ferrow::EncodeRecord(loan);
        std::ofstream(dir_ / "Ferrow.dat", std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

        // A prepayment with every sixth payment, as the detail editor writes them.
        std::ofstream detail(dir_ / "Det1.Dat", std::ios::binary);
        for (int n = 1; n <= 360; ++n) {
            detail << ' ' << n << ',' << (n % 6 == 0 ? "$250.00" : "$.00") << ','
                   << std::string(13, ' ') << "\r\n";
        }
    }
    const fs::path& path() const { return dir_.Path(); }

  private:
    ferrow::testing::TempDir dir_;
};

const DataDir& Data() {
    static const DataDir dir;
    return dir;
}

// Starts ferrowick with its output thrown away and waits for it; false when it did not exit 0.
bool RunProcess(const std::vector<std::string>& args) {
    std::vector<std::string> strings{FERROWICK_BINARY};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, FERROWICK_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ProcessVersion(benchmark::State& state) {
    const std::vector<std::string> args{"--version"};
    for (auto _ : state) {
        if (!RunProcess(args)) state.SkipWithError("ferrowick --version failed");
    }
}
BENCHMARK(BM_ProcessVersion)->Unit(benchmark::kMillisecond)->UseRealTime();

std::vector<std::string> YearlyArgs() {
    return {"report",  "yearly",     "--year",  "1990",
            "--years", "30",         "--dir",   Data().path().string(),
            "--date",  "01-01-2000", "--owner", "Bench"};
}

void BM_ProcessYearly30Years(benchmark::State& state) {
    const std::vector<std::string> args = YearlyArgs();
    for (auto _ : state) {
        if (!RunProcess(args)) state.SkipWithError("ferrowick report yearly failed");
    }
}
BENCHMARK(BM_ProcessYearly30Years)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both processes in turn, so a machine that gets busier during the run shifts both figures
// alike; the counters give each mean and their ratio (the aim is at most 1.2).
void BM_ProcessRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::vector<std::string> version{"--version"};
    const std::vector<std::string> yearly = YearlyArgs();
    Clock::duration versionTime{};
    Clock::duration yearlyTime{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        bool ok = RunProcess(version);
        auto t1 = Clock::now();
        ok = RunProcess(yearly) && ok;
        auto t2 = Clock::now();
        if (!ok) state.SkipWithError("ferrowick failed");
        versionTime += t1 - t0;
        yearlyTime += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    const double versionMs = std::chrono::duration<double, std::milli>(versionTime).count() / n;
    const double yearlyMs = std::chrono::duration<double, std::milli>(yearlyTime).count() / n;
    state.counters["version_ms"] = versionMs;
    state.counters["yearly_ms"] = yearlyMs;
    state.counters["ratio"] = yearlyMs / versionMs;
}
BENCHMARK(BM_ProcessRatio)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
