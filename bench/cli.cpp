// The whole ferrowick process: a thirty-year continuous yearly schedule against the bare start
// of `ferrowick --version`, so the report's own work can be seen next to process start, and
// against the smallest C++ process (aim: at most 1.5). All run in a scratch data directory with
// one 360-month loan from 1990 with prepayments.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process_bench.h"

namespace {

namespace fs = std::filesystem;

const ferrow::bench::DataDir& Data() {
    static const ferrow::bench::DataDir dir(1);
    return dir;
}

// Starts ferrowick with its output thrown away and waits for it; false when it did not exit 0.
bool RunProcess(const std::vector<std::string>& args) {
    return ferrow::bench::RunQuietly(FERROWICK_BINARY, args);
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

// The schedule and the C++ hello process in turn; the medians of the pairs and their ratio.
void BM_YearlyAgainstHello(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::vector<std::string> yearly = YearlyArgs();
    std::vector<double> helloMs, yearlyMs;
    for (auto _ : state) {
        auto t0 = Clock::now();
        bool ok = ferrow::bench::RunQuietly(FERROWICK_HELLO, {});
        auto t1 = Clock::now();
        ok = RunProcess(yearly) && ok;
        auto t2 = Clock::now();
        if (!ok) state.SkipWithError("a process failed");
        helloMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        yearlyMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["hello_ms"] = median(helloMs);
    state.counters["yearly_ms"] = median(yearlyMs);
    state.counters["ratio"] = median(yearlyMs) / median(helloMs);
}
BENCHMARK(BM_YearlyAgainstHello)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
