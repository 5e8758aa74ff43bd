// ferrowick compare: the What If block of one loan, the loan as stored beside the changes the
// options make.
#include "app/commands/command.h"
#include "app/commands/folder.h"
#include "reports/whatif.h"

namespace ferrow::app {
namespace {

constexpr OptionScope kReport = OptionScope::AsForReport;

// Row order matters: FillEntry pairs row i with kFields[i]. An empty argument text makes a switch,
// and FindOption takes the first row of a name among all commands, so a name shared with another
// table must agree on taking a value. Rows with empty help and no kReport scope, such as --from,
// are named in the text of the row they go with, here --extra.
constexpr OptionRow kRows[] = {
    {"--dir", "DIR", "", "", kReport},
    {"--record", "N", "", "", kReport},
    {"--date", "MM-DD-YYYY", "", "", kReport},
    {"--owner", "TEXT", "", "", kReport},
    {"--rate", "R", "the new annual rate in percent (recomputes the payment)",
     "The new annual rate in percent; the payment is computed again."},
    {"--term", "N", "the new term in months, 1 to 999 (recomputes the payment)",
     "The new term in months, 1 to 999; the payment is computed again."},
    {"--extra", "X [--from K]", "X more with every payment from payment K (default 1)",
     "X more with every payment from payment K (default 1)."},
    {"--from", "K", "", ""},
    {"--lump", "X --at K", "one prepayment of X with payment K",
     "One prepayment of X with payment K."},
    {"--at", "K", "", ""},
    {"--biweekly", "", "half the payment every two weeks: a twelfth more a month",
     "Half the payment every two weeks: a twelfth of the payment more with every monthly "
     "payment."},
    {"--refinance-at", "K [--closing-costs X]",
     "after payment K a new loan of the balance at --rate (needed)\n"
     "over --term (default: the payments left); the stored\n"
     "prepayments go on; X paid in cash, its net saving and\n"
     "break-even",
     "After payment K a new loan of the balance at\n.B \\-\\-rate\n(needed) over\n"
     ".B \\-\\-term\n(by default the payments the stored term has left), from the next month; "
     "the stored prepayments\ngo on with their payment numbers; the closing costs X are paid "
     "in cash."},
    {"--closing-costs", "X", "", ""},
};
// The box each row fills (--biweekly is a check box, set apart).
constexpr std::string WhatIfEntry::*kFields[] = {
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    &WhatIfEntry::newRate,
    &WhatIfEntry::newTerm,
    &WhatIfEntry::extraMonthly,
    &WhatIfEntry::extraFrom,
    &WhatIfEntry::lumpSum,
    &WhatIfEntry::lumpAt,
    nullptr,
    &WhatIfEntry::refinanceAt,
    &WhatIfEntry::closingCosts,
};
// FillEntry stops at the shorter list, so a row added without its field would go unnoticed. This
// compares lengths only; two swapped entries still compile.
static_assert(std::size(kFields) == std::size(kRows));

}  // namespace

// The span only points at kRows, which lives as long as the program.
const std::span<const OptionRow> kCompareOptions = kRows;

int RunCompare(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
               const CliEnvironment& env) {
    NoPositional(parsed, "compare");
    RequireOnly(parsed, kRows, "compare");
    // Which options go together is the builder's rule, the same as in the window's boxes.
    const CivilDate date = ReportDate(parsed, env);
    WhatIfEntry entry;
    // Entry is spelled out because it cannot be deduced from a plain array passed as a span. With
    // --rate 6.5, row 4 puts the text "6.5" in newRate, while an absent --term leaves newTerm
    // empty.
    FillEntry<WhatIfEntry>(parsed, kRows, kFields, entry);
    // A switch is stored with an empty value, so its text looks the same given or absent; only Has
    // tells them apart.
    entry.biweekly = parsed.Has("--biweekly");

    ReportContext ctx;
    PrepaymentLoad prepayments;
    if (!ReadLoanWithPrepayments(parsed, env, err, ctx.loan, prepayments)) return kExitRefused;
    ctx.owner = OwnerName(parsed, env);
    // Worked out before the loan was read, so a malformed --date is a usage error before the
    // folder is looked at.
    ctx.date = date;
    return Finish(WhatIfReport(ctx, prepayments.table, entry), out, err);
}

}  // namespace ferrow::app
