// The pieces several report builders share, written into the builder's LineWriter.
#pragma once

#include <string>
#include <string_view>

#include "storage/loanrecord.h"
#include "text/linewriter.h"
#include "text/textconv.h"

namespace ferrow {

// The common header under a report title: a line end, then the header lines for `loan`.
void WriteReportHeader(LineWriter& out, const LoanRecord& loan, const std::string& owner,
                       const CivilDate& date);

// The opening of the reports on the stored fields (Full Detail, Yearly Summary): separator,
// `title`, the report date and the Loan Detail block, closed by an empty line.
void WriteLoanDetail(LineWriter& out, std::string_view title, const LoanRecord& loan,
                     const CivilDate& date);

}  // namespace ferrow
