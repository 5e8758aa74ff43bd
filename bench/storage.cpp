// Start and end of a run on a large database: OpenLoanDatabase + SaveDataFile of a
// 1,000,000-record Ferrow.dat, against copying the same file twice (std::filesystem::copy_file,
// and /bin/cp as the user would; neither syncs). And each of the two on its own against
// `cp` + `sync` of the same bytes, timed in turn (aim: at most 1.5): the start-up copy into the
// Working file, and the exit save that rebuilds Ferrow.dat from it.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "shared/temp_dir.h"
#include "storage/database.h"
#include "storage/loanrecord.h"

extern char** environ;

namespace {

constexpr int kRecords = 1000000;

class QuietPrompter : public ferrow::Prompter {
  public:
    void Show(const ferrow::Message&) override {}
    ferrow::Answer Ask(const ferrow::Question&) override { return ferrow::Answer::Cancel; }
    std::optional<std::string> Input(const std::string&, const std::string&,
                                     const std::string&) override {
        return std::nullopt;
    }
};

// A data directory holding a Ferrow.dat of kRecords records, removed at exit.
class BigDatabase {
  public:
    BigDatabase() {
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(kRecords) * ferrow::kRecordSize);
        for (int i = 1; i <= kRecords; ++i) {
            ferrow::LoanRecord r;
            r.SerialNo = i;
            r.Title.Assign("Loan " + std::to_string(i));
            r.Principal = ferrow::Money::FromUnits(100000 + i);
            r.AnnualRate = 7.5f;
            r.TermMonths = 360;
            r.StartMonth = 1;
            r.StartYearIndex = 30;
            r.PrepayFileName.Assign(ferrow::DetailFileName(i % 32767));
            ferrow::RecordBytes b = ferrow::EncodeRecord(r);
            bytes.append(b.data(), b.size());
        }
        std::ofstream(Dir() / "Ferrow.dat", std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::filesystem::path& Dir() const { return dir_.Path(); }

  private:
    ferrow::testing::TempDir dir_;
};

BigDatabase& Data() {
    static BigDatabase data;
    return data;
}

void BM_OpenAndSave(benchmark::State& state) {
    QuietPrompter prompter;
    for (auto _ : state) {
        ferrow::LoanDatabase db;
        db.Dir = Data().Dir();
        if (!ferrow::OpenLoanDatabase(db, prompter) || db.RecordCount != kRecords ||
            !ferrow::SaveDataFile(db, prompter)) {
            state.SkipWithError("open or save failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kRecords *
                            static_cast<std::int64_t>(ferrow::kRecordSize));
}
BENCHMARK(BM_OpenAndSave)->Unit(benchmark::kMillisecond);

void BM_CopyFileTwice(benchmark::State& state) {
    const auto& dir = Data().Dir();
    for (auto _ : state) {
        std::filesystem::copy_file(dir / "Ferrow.dat", dir / "copy1",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(dir / "Ferrow.dat", dir / "copy2",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove(dir / "copy1");
    std::filesystem::remove(dir / "copy2");
}
BENCHMARK(BM_CopyFileTwice)->Unit(benchmark::kMillisecond);

bool RunCp(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::string a = from.string(), b = to.string();
    char cp[] = "/bin/cp";
    char* argv[] = {cp, a.data(), b.data(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, cp, nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_CpTwice(benchmark::State& state) {
    const auto& dir = Data().Dir();
    for (auto _ : state) {
        if (!RunCp(dir / "Ferrow.dat", dir / "copy1") ||
            !RunCp(dir / "Ferrow.dat", dir / "copy2")) {
            state.SkipWithError("/bin/cp failed");
            break;
        }
    }
    std::error_code ec;
    std::filesystem::remove(dir / "copy1", ec);
    std::filesystem::remove(dir / "copy2", ec);
}
BENCHMARK(BM_CpTwice)->Unit(benchmark::kMillisecond);

bool RunSync(const std::filesystem::path& file) {
    std::string a = file.string();
    char sync[] = "/bin/sync";
    char* argv[] = {sync, a.data(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, sync, nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// `cp` of Ferrow.dat to a new file and `sync` of that file, as a user would copy it safely.
bool CpAndSync(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::remove(dir / "copy1", ec);
    return RunCp(dir / "Ferrow.dat", dir / "copy1") && RunSync(dir / "copy1");
}

using Clock = std::chrono::steady_clock;

// Runs `prepare` (untimed), then times cp + sync and `ours` in turn. The counters give the
// medians of the iterations and the ratio of the medians.
template <typename Prepare, typename Ours>
void AgainstCpAndSync(benchmark::State& state, Prepare&& prepare, Ours&& ours) {
    std::vector<double> oursMs, cpMs;
    const auto& dir = Data().Dir();
    for (auto _ : state) {
        bool ok = prepare();
        const auto t0 = Clock::now();
        ok = CpAndSync(dir) && ok;
        const auto t1 = Clock::now();
        ok = ours() && ok;
        const auto t2 = Clock::now();
        if (!ok) {
            state.SkipWithError("a copy failed");
            break;
        }
        cpMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        oursMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    std::error_code ec;
    std::filesystem::remove(dir / "copy1", ec);
    if (oursMs.empty()) return;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["cp_sync_ms"] = median(cpMs);
    state.counters["ours_ms"] = median(oursMs);
    state.counters["ratio"] = median(oursMs) / median(cpMs);
}

// The start-up copy: OpenLoanDatabase copies Ferrow.dat into a new, synced Working file. The
// Working file of the run before is dropped first, so that each start copies afresh.
void BM_StartCopyAgainstCpSync(benchmark::State& state) {
    QuietPrompter prompter;
    ferrow::LoanDatabase db;
    const auto drop = [&] {
        std::error_code ec;
        db.Working.Close(ec);
        std::filesystem::remove(Data().Dir() / "Ferrow.tmp", ec);
        db = ferrow::LoanDatabase();
        db.Dir = Data().Dir();
        return true;
    };
    AgainstCpAndSync(state, drop, [&] {
        return ferrow::OpenLoanDatabase(db, prompter) && db.RecordCount == kRecords;
    });
    drop();
}
BENCHMARK(BM_StartCopyAgainstCpSync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

// The exit save: SaveDataFile writes Ferrow.dat anew from the Working file, synced and renamed
// into place. The open before it is not timed.
void BM_ExitSaveAgainstCpSync(benchmark::State& state) {
    QuietPrompter prompter;
    ferrow::LoanDatabase db;
    const auto open = [&] {
        db = ferrow::LoanDatabase();
        db.Dir = Data().Dir();
        return ferrow::OpenLoanDatabase(db, prompter) && db.RecordCount == kRecords;
    };
    AgainstCpAndSync(state, open, [&] { return ferrow::SaveDataFile(db, prompter); });
}
BENCHMARK(BM_ExitSaveAgainstCpSync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

}  // namespace
