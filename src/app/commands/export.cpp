// ferrowick export schedule|loans|plan: the CSV texts of the desktop program's exports.
#include <ostream>

#include "app/commands/command.h"
#include "app/commands/folder.h"
#include "app/commands/plan.h"
#include "reports/csv.h"
#include "storage/dirnames.h"
#include "storage/filesystem.h"
#include "storage/loandatafile.h"
#include "storage/recordblocks.h"
#include "text/quoting.h"

namespace ferrow::app {
namespace {

// The loans go out in blocks as the file is read, so memory stays flat however many records
// there are; a block that cannot be read ends the export with a refusal after the rows before.
int ExportLoans(const std::filesystem::path& dir, std::ostream& out, std::ostream& err) {
    DirectoryNames names(RealFileSystem(), dir);
    LoanDataReader data;
    if (!OpenLoanData(names, data, err)) return kExitRefused;
    LoansCsvWriter csv([&out](std::string_view piece) { return WritePiece(out, piece); });
    std::error_code ec;
    // Small blocks: each is still in the processor's cache when its rows are made.
    const bool read = data.ReadBlocks([&csv](const RecordBlock& block) { return csv.Add(block); },
                                      ec, kCachedBlockRecords);
    csv.Finish();
    if (!read) {
        ReportUnreadable(dir, ec, err);
        return kExitRefused;
    }
    return kExitOk;
}

}  // namespace

// The CSV texts of the desktop program's two exports, to standard output.
int RunExport(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
              const CliEnvironment& env) {
    if (parsed.positional.empty()) throw UsageError{"export needs schedule or loans"};
    if (parsed.positional.size() > 1) {
        throw UsageError{"export: unexpected argument '" + Excerpt(parsed.positional[1]) + "'"};
    }
    const std::string& what = parsed.positional.front();
    if (what == "plan") return RunPlan(parsed, PlanOutput::Csv, "export plan", out, err, env);
    if (what == "loans") {
        RequireOnly(parsed, kDirOption, "export loans");
        const std::optional<std::filesystem::path> dir = ReadingDir(parsed, env, err);
        if (!dir) return kExitRefused;
        return ExportLoans(*dir, out, err);
    }
    if (what != "schedule") throw UsageError{"unknown export '" + Excerpt(what) + "'"};
    RequireOnly(parsed, kLoanFileOptions, "export schedule");
    LoanRecord loan;
    PrepaymentLoad prepayments;
    if (!ReadLoanWithPrepayments(parsed, env, err, loan, prepayments)) return kExitRefused;
    WriteScheduleCsv(loan, prepayments.table,
                     [&out](std::string_view piece) { return WritePiece(out, piece); });
    return kExitOk;
}

}  // namespace ferrow::app
