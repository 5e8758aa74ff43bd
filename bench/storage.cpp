// Start and end of a run on a large database: OpenLoanDatabase + SaveDataFile of a
// 100,000-record Ferrow.dat, against copying the same file twice (std::filesystem::copy_file,
// and /bin/cp as the user would). The save syncs its file and the directory; the copies do not.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "shared/temp_dir.h"
#include "storage/database.h"
#include "storage/loanrecord.h"

extern char** environ;

namespace {

constexpr int kRecords = 100000;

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

}  // namespace
