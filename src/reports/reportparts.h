// The pieces several report builders share, written into the builder's LineWriter.
#pragma once

#include <string>
#include <string_view>

#include "reports/report.h"
#include "storage/loanrecord.h"
#include "text/linewriter.h"
#include "text/textconv.h"

namespace ferrow {

// The owner and date lines of the common header under a report title, after a line end: what
// a report on several loans has of it.
void WriteOwnerHeader(LineWriter& out, const std::string& owner, const CivilDate& date);
// The common header under a report title: a line end, then the header lines for `loan`.
void WriteReportHeader(LineWriter& out, const LoanRecord& loan, const std::string& owner,
                       const CivilDate& date);

// The opening of the short reports (Estimated Monthly Payment and the others of its kind): the
// separator, `title` and the common header for the loan of `ctx`.
void WriteReportStart(LineWriter& out, const ReportContext& ctx, std::string_view title);

// The opening of the reports on the stored fields (Full Detail, Yearly Summary): separator,
// `title`, the report date and the Loan Detail block, closed by an empty line.
void WriteLoanDetail(LineWriter& out, std::string_view title, const LoanRecord& loan,
                     const CivilDate& date);

// Beyond this a double no longer holds every cent, so the masks of a calculator would show noise.
inline constexpr double kLargestShownFigure = 1e15;

// A calculator's refusal: the workspace as it was and the one message that says why.
ReportOutput RefusedCalculation(std::string_view workspace, std::string message);

// The opening of a calculator's block: the wide separator, the owner line, `heading` and an
// empty line.
void WriteCalculatorOpening(LineWriter& out, const std::string& owner, std::string_view heading);

}  // namespace ferrow
