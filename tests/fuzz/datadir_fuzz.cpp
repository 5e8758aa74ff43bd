// Fuzz target: a whole data directory made from the fuzzer's bytes. The input is cut into a
// Ferrow.dat of any length, a Qfen.Ptr, a detail file (written under every name the records give)
// and the texts typed into the report dialogs and the calculator:
//
//   byte 0-1  length of Ferrow.dat (little-endian)   byte 2  length of Qfen.Ptr
//   byte 3-4  length of the detail file               then the three files, then the texts,
//                                                      one per line
//
// The directory is opened the way the program starts (ReadPointerFile, OpenLoanDatabase), every
// record is read and its prepayments loaded, shown as the two editors would show it, and sent
// through every report builder, the calculator and the chart arithmetic. Finally the database
// is saved, which must give back exactly the whole records that were read.
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/scripted_prompter.h"
#include "editing/editing.h"
#include "fuzz/fuzz_check.h"
#include "reports/piechart.h"
#include "reports/reports.h"
#include "reports/tvm.h"
#include "reports/yearly.h"
#include "storage/database.h"
#include "storage/datafiles.h"
#include "storage/filesystem.h"
#include "storage/prepayments.h"

namespace {

using ferrow::fuzz::Check;
using ferrow::fuzz::ScratchDir;

// Cuts the input from the front. What was taken is gone from bytes, so the order of the calls
// fixes the layout of the input. The view does not own its bytes and holds only as long as the
// fuzzer's buffer.
struct Input {
    std::string_view bytes;
    // A request beyond the end gets what is left, possibly nothing, so even the shortest input is
    // usable.
    std::string_view Take(std::size_t n) {
        n = std::min(n, bytes.size());
        std::string_view part = bytes.substr(0, n);
        bytes.remove_prefix(n);
        return part;
    }
    // Lowest byte first: the bytes 10 02 in hex give 0x0210 = 528, and missing bytes count as
    // zero. width must not exceed the size of std::size_t, or the shift goes out of range.
    std::size_t Length(int width) {
        std::string_view b = Take(static_cast<std::size_t>(width));
        std::size_t n = 0;
        // The cast through unsigned char keeps a byte such as 0x80 at 128; a signed char would
        // spread its sign over the upper bits.
        for (std::size_t i = 0; i < b.size(); ++i)
            n |= static_cast<std::size_t>(static_cast<unsigned char>(b[i])) << (8 * i);
        return n;
    }
};

// Keeps the folder itself and clears its contents, so that no detail file of one input is found by
// the next.
void Empty(const std::filesystem::path& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        std::filesystem::remove_all(entry.path());
}

void Put(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    ferrow::RealFileSystem().ReplaceFile(path, bytes, ec);
}

// The program's own files keep the content the input gave them.
bool IsOwnFile(const std::string& name) {
    // A record may name Ferrow.dat as its detail file, in any mix of cases. Writing the detail
    // bytes there would replace the records, and the record count and save checks would fail on a
    // correct program.
    const std::string low = ferrow::fuzz::Lowered(name);
    for (std::string own : {"ferrow.dat", "ferrow.tmp", "qfen.ptr"}) {
        if (low == own || low == own + ".tmp") return true;
    }
    return false;
}

void CheckText(std::string_view text, bool inputsMentionNonFinite, const char* what) {
    // A report may echo titles and typed texts, so a non-finite word that came in with them says
    // nothing about the arithmetic. Without such input the word can only come from a computed
    // figure.
    if (!inputsMentionNonFinite) Check(!ferrow::fuzz::HasNonFiniteWord(text), what, text);
}

void CheckChart(const ferrow::PieChartData& chart) {
    for (const auto& [width, height] : {std::pair{4800.0, 3600.0}, std::pair{0.0, 0.0}}) {
        auto drawing = ferrow::DrawPieChart(chart, width, height, 240.0);
        // Having no drawing is an accepted answer, for instance for the empty area; a drawing that
        // is returned must be finite.
        if (!drawing) continue;
        Check(std::isfinite(drawing->radius) && std::isfinite(drawing->centreX) &&
                  std::isfinite(drawing->centreY),
              "pie chart geometry not finite");
        for (const auto& w : drawing->wedges)
            Check(std::isfinite(w.startAngle) && std::isfinite(w.endAngle),
                  "wedge angle not finite");
        for (const auto& row : drawing->legend) {
            Check(std::isfinite(row.boxX) && std::isfinite(row.boxY) && std::isfinite(row.textX) &&
                      std::isfinite(row.textY),
                  "legend position not finite");
            // No exception is made here for words from the input, so a legend that came to show a
            // typed text would need the flag that CheckText takes.
            Check(!ferrow::fuzz::HasNonFiniteWord(row.text), "legend text", row.text);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{std::string_view(reinterpret_cast<const char*>(data), size)};
    // The three lengths are taken before any content, each in its own statement so that their
    // order is certain.
    const std::size_t datLen = in.Length(2);
    const std::size_t ptrLen = in.Length(1);
    const std::size_t detLen = in.Length(2);
    const std::string_view dat = in.Take(datLen);
    const std::string_view ptr = in.Take(ptrLen);
    const std::string_view det = in.Take(detLen);
    std::vector<std::string> texts;
    // Lines after the twelfth are ignored, and an empty line stays an empty text instead of
    // getting a default. The last line needs no line end: find gives npos, substr takes the whole
    // rest, and the rest is then emptied.
    for (std::string_view rest = in.bytes; !rest.empty() && texts.size() < 12;) {
        std::size_t nl = rest.find('\n');
        texts.emplace_back(rest.substr(0, nl));
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    }
    // Fills the positions a short input leaves open. 0 and 1 are the balloon boxes, and 0 serves
    // the remaining balance too; 2 and 3 are equity, 4 and 5 the yearly schedule, 6 to 10 the
    // calculator, 11 the owner.
    const char* defaults[12] = {"12",     "1000", "24",  "150000", "1990", "3",
                                "100000", "7.5",  "360", "",       "",     "Owner"};
    for (std::size_t i = texts.size(); i < 12; ++i) texts.emplace_back(defaults[i]);
    bool textsMentionNonFinite = false;
    for (const auto& t : texts) textsMentionNonFinite |= ferrow::fuzz::MentionsNonFinite(t);

    const std::filesystem::path& dir = ScratchDir();
    Empty(dir);
    // A missing file and an empty one are different starts: length 0 writes no file, while a
    // larger length with no bytes left writes an empty one.
    if (!dat.empty() || datLen > 0) Put(dir / "Ferrow.dat", dat);
    if (!ptr.empty() || ptrLen > 0) Put(dir / "Qfen.Ptr", ptr);
    // The detail file under every plain name the records carry, and the first generated name.
    std::set<std::string> names = {"Det1.Dat"};
    // Goes over whole records only and stops at six names, the generated one included, which
    // bounds the writes for a large file.
    for (std::size_t off = 0; off + ferrow::kRecordSize <= dat.size() && names.size() < 6;
         off += ferrow::kRecordSize) {
        ferrow::RecordBytes bytes;
        std::copy_n(dat.data() + off, ferrow::kRecordSize, bytes.data());
        std::string name = ferrow::DecodeRecord(bytes).PrepayFileName.Trimmed();
        if (ferrow::IsPlainFileName(name) && !IsOwnFile(name)) names.insert(name);
    }
    for (const auto& name : names) Put(dir / name, det);

    ferrow::testing::ScriptedPrompter prompter;
    ferrow::LoanDatabase db;
    db.Dir = dir;
    ferrow::ReadPointerFile(db, prompter);
    if (!ferrow::OpenLoanDatabase(db, prompter)) return 0;
    // A partial record at the end does not count: two and a half records must give 2.
    Check(db.RecordCount == static_cast<std::int32_t>(dat.size() / ferrow::kRecordSize),
          "record count differs from the file length");

    const ferrow::BalloonEntry balloon{texts[0], texts[1]};
    const ferrow::RemainingEntry remaining{texts[0]};
    const ferrow::EquityEntry equity{texts[2], texts[3]};
    ferrow::YearlySelection yearly;
    yearly.startYear = ferrow::CheckStartYear(texts[4]);
    yearly.numYears = texts[5];
    const ferrow::TvmEntry tvm{texts[6], texts[7], texts[8], texts[9], texts[10]};
    const std::string& owner = texts[11];

    // Record numbers start at 1. The record must be read before its prepayments are loaded,
    // because LoadPrepayments is given only db and works on the current loan.
    for (std::int32_t n = 1; n <= db.RecordCount; ++n) {
        if (!ferrow::ReadRecord(db, prompter, n)) continue;
        ferrow::LoadPrepayments(db, prompter);
        const ferrow::LoanRecord& loan = db.CurrentLoan;
        const bool mentions = textsMentionNonFinite ||
                              ferrow::fuzz::MentionsNonFinite(loan.Title.Utf8()) ||
                              ferrow::fuzz::MentionsNonFinite(loan.Comments.Utf8()) ||
                              ferrow::fuzz::MentionsNonFinite(loan.PrepayFileName.Utf8());
        // Loads the same detail file again through the overload that takes a folder and a loan.
        // Both must give the same table, and this result is the one the report builders get.
        const ferrow::PrepaymentLoad load = ferrow::LoadPrepayments(*db.Fs, db.Dir, loan);
        Check(load.table == db.Prepayments, "the two LoadPrepayments disagree");

        // What the two editors would show of the record and of its detail file.
        const ferrow::EditorFields fields = ferrow::FieldsOfRecord(loan);
        for (const std::string* f :
             {&fields.principal, &fields.interest, &fields.term, &fields.paymentAmount})
            CheckText(*f, mentions, "editor field");
        const std::vector<ferrow::DetailRow> rows = ferrow::ReadDetailRows(*db.Fs, db.Dir, loan);
        Check(static_cast<int>(rows.size()) == ferrow::DetailLineCount(loan), "grid row count");
        for (const auto& row : rows) CheckText(row.amount, mentions, "grid amount");

        ferrow::ReportContext ctx;
        ctx.loan = loan;
        ctx.owner = owner;
        // A fixed date, so that an input gives the same reports on whatever day it is run again.
        ctx.date = ferrow::CivilDate{1996, 3, 7};
        auto check = [&](const ferrow::ReportOutput& out, const char* what) {
            CheckText(out.workspace, mentions, what);
            for (const auto& m : out.messages) CheckText(m.text, mentions, what);
        };
        check(ferrow::FullDetailReport(ctx, load), "full detail");
        check(ferrow::PaymentReport(ctx), "payment");
        // Builders that take typed boxes run only after validation. This validator gives something
        // false when all is well, the equity one an empty list.
        if (!ferrow::ValidateBalloonEntry(balloon))
            check(ferrow::BalloonReport(ctx, load, balloon), "balloon");
        if (!ferrow::ValidateRemainingEntry(remaining))
            check(ferrow::RemainingBalanceReport(ctx, load, remaining), "remaining");
        // The count is derived from the record and the fixed date, so a damaged record can give an
        // unusable one; it is validated like a typed count.
        ferrow::RemainingEntry today{ferrow::AsOfTodayPayments(loan, ctx.date)};
        if (!ferrow::ValidateRemainingEntry(today))
            check(ferrow::RemainingBalanceReport(ctx, load, today), "as of today");
        if (ferrow::ValidateEquityEntry(equity).empty())
            check(ferrow::EquityReport(ctx, load, equity), "equity");
        check(ferrow::YearlySummaryReport(ctx, load), "summary");
        check(ferrow::CostOfLoanReport(ctx), "cost");
        check(ferrow::PrepaymentAnalysisReport(ctx, load), "prepayment analysis");
        check(ferrow::RateComparisonReport(ctx), "rates");
        for (bool continuous : {false, true}) {
            yearly.continuous = continuous;
            ferrow::YearlyOutput out = ferrow::YearlyScheduleReport(ctx, load, yearly);
            CheckText(out.workspace, mentions, "yearly");
            for (const auto& op : out.printJob) CheckText(op.text, mentions, "yearly print");
        }
        CheckChart(ferrow::CostOfLoanChart(loan));
        if (ferrow::ValidateEquityEntry(equity).empty())
            CheckChart(ferrow::EstimatedValueChart(loan, load.table, equity));
        CheckChart(ferrow::PrepaymentSavingsChart(loan, load.table));
    }
    // Needs no record, so it runs once, and only the typed texts can excuse a word in its result.
    const ferrow::ReportOutput calc = ferrow::TimeValueOfMoney(tvm, owner, "");
    CheckText(calc.workspace, textsMentionNonFinite, "calculator");

    // Nothing was changed, so the saved file holds exactly the whole records read at the start.
    if (ferrow::SaveDataFile(db, prompter)) {
        std::string saved;
        std::error_code ec;
        Check(ferrow::RealFileSystem().ReadWholeFile(dir / "Ferrow.dat", saved, ec),
              "saved file unreadable");
        // Dividing and then multiplying by the record size rounds down to whole records, so a
        // partial one at the end must be gone after saving. Comparing the bytes also shows that
        // the reports changed no record.
        Check(saved == dat.substr(0, dat.size() / ferrow::kRecordSize * ferrow::kRecordSize),
              "saved Ferrow.dat differs from the records read");
    }
    return 0;
}
