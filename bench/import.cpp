// `import loans` into an empty folder, each figure a ratio of two processes timed in turn in one
// run (so a machine that gets busier shifts both alike):
//   - 10,000 rows against a plain loop that reads the same CSV, makes as many empty files and
//     writes the 104-byte records, syncing them (aim: at most 2);
//   - 32,767 rows, the most a folder can take, against 10,000 rows (aim: at most 3.6, linear);
//   - the peak memory of each (aim: within 16 MB and 200 bytes a row);
//   - 32,767 rows against the plain loop, for the record.
// The rows are 360-month loans, so each detail file holds 360 lines.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "process_bench.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using ferrow::testing::TempDir;

// A CSV of `rows` loans as spreadsheets keep them.
const std::string& Csv(int rows) {
    static std::map<int, std::unique_ptr<TempDir>> dirs;
    static std::map<int, std::string> files;
    if (!files.count(rows)) {
        auto dir = std::make_unique<TempDir>();
        const std::string file = (dir->Path() / "loans.csv").string();
        std::ofstream out(file, std::ios::binary);
        out << "number,title,comment,principal,annual_rate,term_months,start_month,start_year,"
               "payment,detail_file,recurring_prepayment,recurring_from,recurring_to\r\n";
        for (int k = 1; k <= rows; ++k) {
            out << k << ",Loan " << k << ",imported," << 100000 + k
                << ".00,7.00,360,1,1990,,,0.00,0,0\r\n";
        }
        dirs[rows] = std::move(dir);
        files[rows] = file;
    }
    return files[rows];
}

std::vector<std::string> Import(int rows, const TempDir& into) {
    return {"import", "loans", Csv(rows), "--dir", into.Path().string()};
}

// The time of one run of `program` into a fresh empty folder (made and removed untimed).
double RunMs(const std::string& program,
             const std::function<std::vector<std::string>(const TempDir&)>& args) {
    TempDir into;
    const std::vector<std::string> argv = args(into);
    const auto t0 = Clock::now();
    const bool ok = ferrow::bench::RunQuietly(program, argv);
    const auto t1 = Clock::now();
    return ok ? std::chrono::duration<double, std::milli>(t1 - t0).count() : -1;
}

long PeakKb(int rows) {
    TempDir into;
    const std::string file = (into.Path() / "peak").string();
    fs::create_directory(into.Path() / "data");
    std::vector<std::string> argv{file,
                                  FERROWICK_BINARY,
                                  "import",
                                  "loans",
                                  Csv(rows),
                                  "--dir",
                                  (into.Path() / "data").string()};
    if (!ferrow::bench::RunQuietly(FERROWICK_PEAK_RSS, argv)) return -1;
    std::ifstream in(file);
    long kb = -1;
    in >> kb;
    return kb;
}

// Times `a` and `b` in turn and sets `<a>_ms`, `<b>_ms` and `ratio` (b over a).
void Pair(benchmark::State& state, const char* aName, const std::function<double()>& a,
          const char* bName, const std::function<double()>& b) {
    double aMs = 0, bMs = 0;
    for (auto _ : state) {
        const double ta = a(), tb = b();
        if (ta < 0 || tb < 0) state.SkipWithError("a process failed");
        aMs += ta;
        bMs += tb;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters[std::string(aName) + "_ms"] = aMs / n;
    state.counters[std::string(bName) + "_ms"] = bMs / n;
    state.counters["ratio"] = bMs / aMs;
}

void BM_Import10000AgainstPlainLoop(benchmark::State& state) {
    Pair(
        state, "loop",
        [] {
            return RunMs(FERROWICK_PLAINIMPORT, [](const TempDir& into) {
                return std::vector<std::string>{Csv(10000), into.Path().string()};
            });
        },
        "import",
        [] { return RunMs(FERROWICK_BINARY, [](const TempDir& d) { return Import(10000, d); }); });
    state.counters["import_kb"] = static_cast<double>(PeakKb(10000));
}

// The same at the folder's limit, for the table of figures.
void BM_Import32767AgainstPlainLoop(benchmark::State& state) {
    Pair(
        state, "loop",
        [] {
            return RunMs(FERROWICK_PLAINIMPORT, [](const TempDir& into) {
                return std::vector<std::string>{Csv(32767), into.Path().string()};
            });
        },
        "import",
        [] { return RunMs(FERROWICK_BINARY, [](const TempDir& d) { return Import(32767, d); }); });
}

void BM_Import32767Against10000(benchmark::State& state) {
    Pair(
        state, "of10000",
        [] { return RunMs(FERROWICK_BINARY, [](const TempDir& d) { return Import(10000, d); }); },
        "of32767",
        [] { return RunMs(FERROWICK_BINARY, [](const TempDir& d) { return Import(32767, d); }); });
    state.counters["of32767_kb"] = static_cast<double>(PeakKb(32767));
}

BENCHMARK(BM_Import10000AgainstPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Import32767Against10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Import32767AgainstPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
