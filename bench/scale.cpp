// The command line at scale, each figure a ratio of two processes timed in turn in one run (so a
// machine that gets busier shifts both alike):
//   - `report full-detail` against a C++ "hello" process (aim: at most 1.5);
//   - the same report on record 1 of 1,000,000 records against 1,000 records (aim: at most 1.5,
//     peak memory within 2 MB);
//   - `list` of 1,000,000 records against a plain loop over the records (aim: at most 1.2);
//   - `export loans` of 1,000,000 records against a plain loop that reads the same records and
//     writes as many bytes (aim: at most 1.5), and its peak memory against 1,000 records (aim:
//     within 2 MB).
// FERROWICK_BASELINE=/path/to/an/older/ferrowick adds that binary's figures for comparison.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process_bench.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using ferrow::bench::DataDir;

const DataDir& OneLoan() {
    static const DataDir dir(1);
    return dir;
}
const DataDir& Thousand() {
    static const DataDir dir(1000);
    return dir;
}
const DataDir& Million() {
    static const DataDir dir(1000000);
    return dir;
}

bool Run(const std::string& program, const std::vector<std::string>& args) {
    return ferrow::bench::RunQuietly(program, args);
}

// Peak resident memory in KB, measured by a small process of its own (a child would inherit
// this benchmark's peak).
long PeakKb(const std::string& program, const std::vector<std::string>& args) {
    const std::string file = (fs::temp_directory_path() / "ferrowick-scale-peak").string();
    std::vector<std::string> wrapped{file, program};
    wrapped.insert(wrapped.end(), args.begin(), args.end());
    if (!Run(FERROWICK_PEAK_RSS, wrapped)) return -1;
    std::ifstream in(file);
    long kb = -1;
    in >> kb;
    fs::remove(file);
    return kb;
}

std::vector<std::string> FullDetail(const DataDir& dir) {
    return {"report", "full-detail", "--record", "1",    "--dir", dir.path().string(),
            "--date", "01-01-2000",  "--owner",  "Bench"};
}

std::vector<std::string> List(const DataDir& dir) { return {"list", "--dir", dir.path().string()}; }

// Times two runs in turn and sets `<a>_ms`, `<b>_ms` and `ratio` (b over a).
template <typename A, typename B>
void Interleaved(benchmark::State& state, const char* aName, A&& a, const char* bName, B&& b) {
    Clock::duration aTime{}, bTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bool ok = a();
        const auto t1 = Clock::now();
        ok = b() && ok;
        const auto t2 = Clock::now();
        if (!ok) state.SkipWithError("a process failed");
        aTime += t1 - t0;
        bTime += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    const double aMs = std::chrono::duration<double, std::milli>(aTime).count() / n;
    const double bMs = std::chrono::duration<double, std::milli>(bTime).count() / n;
    state.counters[std::string(aName) + "_ms"] = aMs;
    state.counters[std::string(bName) + "_ms"] = bMs;
    state.counters["ratio"] = bMs / aMs;
}

void BM_FullDetailAgainstHello(benchmark::State& state, std::string binary) {
    Interleaved(
        state, "hello", [] { return Run(FERROWICK_HELLO, {}); }, "report",
        [&] { return Run(binary, FullDetail(OneLoan())); });
}

void BM_Record1Of1000000Against1000(benchmark::State& state, std::string binary) {
    Interleaved(
        state, "of1000", [&] { return Run(binary, FullDetail(Thousand())); }, "of1000000",
        [&] { return Run(binary, FullDetail(Million())); });
    const long small = PeakKb(binary, FullDetail(Thousand()));
    const long large = PeakKb(binary, FullDetail(Million()));
    state.counters["of1000_kb"] = static_cast<double>(small);
    state.counters["of1000000_kb"] = static_cast<double>(large);
    state.counters["extra_kb"] = static_cast<double>(large - small);
}

void BM_List1000000AgainstPlainLoop(benchmark::State& state, std::string binary) {
    Interleaved(
        state, "loop", [] { return Run(FERROWICK_PLAINLIST, {Million().file()}); }, "list",
        [&] { return Run(binary, List(Million())); });
    const long loop = PeakKb(FERROWICK_PLAINLIST, {Million().file()});
    const long list = PeakKb(binary, List(Million()));
    state.counters["loop_kb"] = static_cast<double>(loop);
    state.counters["list_kb"] = static_cast<double>(list);
}

std::vector<std::string> ExportLoans(const DataDir& dir) {
    return {"export", "loans", "--dir", dir.path().string()};
}

// The bytes `export loans` writes for `dir`.
long long ExportedBytes(const std::string& binary, const DataDir& dir) {
    const std::string file = (fs::temp_directory_path() / "ferrowick-scale-export").string();
    std::string command = binary;
    for (const std::string& a : ExportLoans(dir)) command += " '" + a + "'";
    command += " > '" + file + "'";
    if (std::system(command.c_str()) != 0) return -1;
    std::error_code ec;
    const auto size = static_cast<long long>(fs::file_size(file, ec));
    fs::remove(file, ec);
    return ec ? -1 : size;
}

void BM_ExportLoans1000000AgainstPlainLoop(benchmark::State& state, std::string binary) {
    const std::string bytes = std::to_string(ExportedBytes(binary, Million()));
    Interleaved(
        state, "loop",
        [&] {
            return Run(FERROWICK_PLAINCSV, {Million().file(), bytes});
        },
        "export", [&] { return Run(binary, ExportLoans(Million())); });
    const long small = PeakKb(binary, ExportLoans(Thousand()));
    const long large = PeakKb(binary, ExportLoans(Million()));
    state.counters["bytes"] = std::stod(bytes);
    state.counters["of1000_kb"] = static_cast<double>(small);
    state.counters["of1000000_kb"] = static_cast<double>(large);
    state.counters["extra_kb"] = static_cast<double>(large - small);
}

void Register(const std::string& label, const std::string& binary) {
    benchmark::RegisterBenchmark(("FullDetailAgainstHello/" + label).c_str(),
                                 BM_FullDetailAgainstHello, binary)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("Record1Of1000000Against1000/" + label).c_str(),
                                 BM_Record1Of1000000Against1000, binary)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("List1000000AgainstPlainLoop/" + label).c_str(),
                                 BM_List1000000AgainstPlainLoop, binary)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("ExportLoans1000000AgainstPlainLoop/" + label).c_str(),
                                 BM_ExportLoans1000000AgainstPlainLoop, binary)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

const bool registered = [] {
    Register("ferrowick", FERROWICK_BINARY);
    if (const char* baseline = std::getenv("FERROWICK_BASELINE")) Register("baseline", baseline);
    return true;
}();

}  // namespace
