// The common report header that most reports write under (or above) their title.
#include <string>

#include "reports/reports.h"

namespace ferrow {

std::string WriteReportHeader(std::string_view workspace, const LoanRecord& loan,
                              const std::string& owner, const CivilDate& date) {
    std::string out(workspace);
    // After a report title this CR LF makes the empty line between title and header.
    out += kCrLf;
    out += kSeparatorLine;
    out += kCrLf;
    out += "Report Produced for: " + owner + "\r\n";
    out += "Report Date: " + FormatReportDate(date) + "\r\n\r\n";
    out += "Title     : " + loan.Title.Utf8() + "\r\n";
    out += "Principal : " + FormatMask(loan.Principal, "$###,###.00") +
           "    Interest  : " + NumberToText(loan.AnnualRate) +
           "%    Term  : " + NumberToText(loan.TermMonths) + " months\r\n";
    out += "Starting Month and Year : " + NumberToText(loan.StartMonth) + "," +
           NumberToText(loan.StartYear()) + "\r\n";
    if (loan.FixedPrepayment > Money{}) {
        out += "PrePayment: $" + NumberToText(loan.FixedPrepayment) + "   starting with payment " +
               NumberToText(loan.FixedPrepayFrom) + " and ending with payment " +
               NumberToText(loan.FixedPrepayTo) + "\r\n";
    }
    out += kCrLf;
    return out;
}

}  // namespace ferrow
