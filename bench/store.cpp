// What a user waits for when the editor stores: a record store (the write and the sync of the
// Working file), a prepayment table saved from the detail editor (Qfen.Ptr, a new detail file
// and the record naming it, each synced) and a delete (the Working file rewritten through a
// synced temporary file and a rename), on databases of 26 and 100,000 records. Each stays
// below what a user feels: 50 ms at 100,000 records for a store.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/scripted_prompter.h"
#include "shared/temp_dir.h"
#include "storage/database.h"
#include "storage/detailfile.h"
#include "storage/loanrecord.h"

namespace {

// A started run on a Ferrow.dat of `records` records, each with a 360-line table.
class Run {
  public:
    explicit Run(int records) {
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(records) * ferrow::kRecordSize);
        for (int i = 1; i <= records; ++i) {
            ferrow::LoanRecord r;
            r.SerialNo = i;
            r.Title.Assign("Loan " + std::to_string(i));
            r.Principal = ferrow::Money::FromUnits(100000 + i);
            r.AnnualRate = 7.5f;
            r.TermMonths = 360;
            r.StartMonth = 1;
            r.StartYearIndex = 30;
            r.PrepayFileName.Assign(ferrow::DetailFileName(1));
            const ferrow::RecordBytes b = ferrow::EncodeRecord(r);
            bytes.append(b.data(), b.size());
        }
        std::ofstream(dir_.Path() / "Ferrow.dat", std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        db.Dir = dir_.Path();
        ferrow::ReadPointerFile(db, prompter);
        ok = ferrow::OpenLoanDatabase(db, prompter) && db.RecordCount == records;
    }

    ferrow::LoanDatabase db;
    ferrow::testing::ScriptedPrompter prompter;  // gives every disk error up
    bool ok = false;

  private:
    ferrow::testing::TempDir dir_;
};

// One run per size, kept for every benchmark of that size.
Run& RunOf(int records) {
    static std::map<int, std::unique_ptr<Run>> runs;
    auto& run = runs[records];
    if (!run) run = std::make_unique<Run>(records);
    return *run;
}

void BM_StoreRecord(benchmark::State& state) {
    Run& run = RunOf(static_cast<int>(state.range(0)));
    if (!run.ok) {
        state.SkipWithError("the run did not start");
        return;
    }
    const std::int32_t n = run.db.RecordCount / 2 + 1;
    if (!ferrow::ReadRecord(run.db, run.prompter, n)) state.SkipWithError("read failed");
    int k = 0;
    for (auto _ : state) {
        run.db.CurrentLoan.Comments.Assign("store " + std::to_string(++k));
        if (!ferrow::WriteRecord(run.db, run.prompter, n)) {
            state.SkipWithError("store failed");
            break;
        }
    }
}
BENCHMARK(BM_StoreRecord)->Arg(26)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DetailEditorSave(benchmark::State& state) {
    Run& run = RunOf(static_cast<int>(state.range(0)));
    if (!run.ok) {
        state.SkipWithError("the run did not start");
        return;
    }
    run.db.LoadedRecNo = run.db.ActiveRecNo = 1;
    if (!ferrow::ReadRecord(run.db, run.prompter, 1)) state.SkipWithError("read failed");
    std::vector<ferrow::DetailLine> lines;
    for (int i = 1; i <= 360; ++i)
        lines.push_back(ferrow::DetailLine{std::to_string(i), i == 12 ? "$250.00" : "$.00", ""});
    for (auto _ : state) {
        if (!ferrow::WriteCurrentDetailFile(run.db, run.prompter, lines)) {
            state.SkipWithError("save failed");
            break;
        }
    }
}
BENCHMARK(BM_DetailEditorSave)->Arg(26)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DeleteRecord(benchmark::State& state) {
    Run& run = RunOf(static_cast<int>(state.range(0)));
    if (!run.ok) {
        state.SkipWithError("the run did not start");
        return;
    }
    for (auto _ : state) {
        // The middle record goes; a copy of the last one is appended again untimed, so every
        // delete meets the same number of records.
        if (!ferrow::DeleteWorkingRecord(run.db, run.prompter, run.db.RecordCount / 2)) {
            state.SkipWithError("delete failed");
            break;
        }
        state.PauseTiming();
        ferrow::ReadRecord(run.db, run.prompter, run.db.RecordCount);
        ferrow::WriteRecord(run.db, run.prompter, run.db.RecordCount + 1);
        run.db.RecordCount += 1;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteRecord)->Arg(26)->Arg(100000)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
