// Fuzz target: loans read from CSV, and the What If block on them. The input is the file's text.
// A file either names what is wrong or gives loans whose every field the record editor would
// take (or blank records, every figure 0); those loans written by the export and read again are the
// same loans; and the What If block of each, with a few boxes filled from the input, is refused or
// laid out in its columns.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "editing/importloans.h"
#include "fuzz/fuzz_check.h"
#include "reports/csv.h"
#include "reports/whatif.h"

namespace {

using ferrow::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ferrow::LoanImport read = ferrow::ReadLoanImport(text);
    Check(read.error.empty() != read.loans.empty(), "either loans or an error");
    if (!read.error.empty()) {
        // A file that is no text is named in one line; every other error says nothing came in.
        const std::string_view notText =
            " is not a CSV text file (it looks like a spreadsheet workbook): save it as CSV first";
        Check(read.error.rfind("Nothing was imported: ", 0) == 0 ||
                  read.error == "The file" + std::string(notText),
              "the error says nothing came in", read.error);
        return 0;
    }
    for (const ferrow::LoanRecord& loan : read.loans) {
        // The blank record older versions stored (every figure 0) comes back as it was.
        ferrow::LoanRecord blank;
        blank.Title = loan.Title;
        blank.Comments = loan.Comments;
        blank.FixedPrepayFrom = loan.FixedPrepayFrom;
        blank.FixedPrepayTo = loan.FixedPrepayTo;
        if (loan == blank) continue;
        Check(loan.TermMonths >= 1 && loan.TermMonths <= 999, "term in range");
        Check(loan.StartMonth >= 1 && loan.StartMonth <= 12, "start month in range");
        Check(loan.StartYear() >= 1965 && loan.StartYear() <= 2099, "start year in range");
        Check(loan.AnnualRate >= 0 && std::isfinite(loan.AnnualRate), "rate in range");
        Check(loan.Principal >= ferrow::Money{}, "principal not negative");
        Check(loan.FixedPrepayment == ferrow::Money{} ||
                  (loan.FixedPrepayFrom >= 1 && loan.FixedPrepayFrom <= loan.FixedPrepayTo &&
                   loan.FixedPrepayTo <= loan.TermMonths),
              "recurring prepayment within the term");
    }
    const ferrow::LoanImport again = ferrow::ReadLoanImport(ferrow::LoansCsv(read.loans));
    Check(again.error.empty(), "the export of imported loans imports", again.error);
    Check(again.loans == read.loans, "the export of imported loans gives the same loans");

    // The first loan under a few what-if boxes taken from the input's first bytes.
    ferrow::ReportContext ctx;
    ctx.loan = read.loans.front();
    ferrow::WhatIfEntry entry;
    entry.extraMonthly = size > 0 ? std::to_string(data[0] * 7) : "";
    entry.lumpSum = size > 1 ? std::to_string(data[1] * 100) : "";
    entry.lumpAt = size > 2 ? std::to_string(data[2] + 1) : "";
    entry.biweekly = size > 3 && (data[3] & 1) != 0;
    const ferrow::ReportOutput out = ferrow::WhatIfReport(ctx, ferrow::PrepaymentTable{}, entry);
    if (out.refused) {
        Check(out.workspace.empty() && out.messages.size() == 1, "a refusal says one thing");
    } else {
        Check(out.workspace.find("Payments Saved      :") != std::string::npos,
              "the block is complete", out.workspace);
        ferrow::fuzz::Check(!ferrow::fuzz::HasNonFiniteWord(out.workspace), "no nan or inf",
                            out.workspace);
    }
    return 0;
}
