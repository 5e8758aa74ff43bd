// The report openings several reports share: the common header, the Loan Detail block and the
// calculators' block opening.
#include <string>

#include "reports/reportparts.h"
#include "reports/reports.h"

namespace ferrow {

// Builds report openings in layers: the title variant writes a separator and a title, then calls
// the loan header, which starts with the owner and date lines and adds the loan's terms. The
// pieces go to one LineWriter in call order, so a report's body has to be written after its
// opening. The workspace overload runs the same code on a writer of its own and returns the text.
// A refused calculation uses no writer and hands the workspace back as it came.
void WriteOwnerHeader(LineWriter& out, const std::string& owner, const CivilDate& date) {
    // After a report title this line end makes the empty line between title and header.
    out.Blank();
    out.Separator();
    out.Blank();
    out.Line("Report Produced for: ", owner);
    out.Line("Report Date: ", FormatReportDate(date));
    out.Blank();
}

void WriteReportHeader(LineWriter& out, const LoanRecord& loan, const std::string& owner,
                       const CivilDate& date) {
    WriteOwnerHeader(out, owner, date);
    out.Line("Title     : ", loan.Title.Utf8());
    out.Line("Principal : ", FormatMask(loan.Principal, "$###,###.00"),
             "    Interest  : ", NumberToText(loan.AnnualRate),
             "%    Term  : ", NumberToText(loan.TermMonths), " months");
    out.Line("Starting Month and Year : ", NumberToText(loan.StartMonth), ",",
             NumberToText(loan.StartYear()));
    // The line appears only for an amount above zero, so the header's length varies and what
    // follows can't count on a fixed line position.
    if (loan.FixedPrepayment > Money{}) {
        out.Line("PrePayment: $", NumberToText(loan.FixedPrepayment), "   starting with payment ",
                 NumberToText(loan.FixedPrepayFrom), " and ending with payment ",
                 NumberToText(loan.FixedPrepayTo));
    }
    out.Blank();
}

void WriteReportStart(LineWriter& out, const ReportContext& ctx, std::string_view title) {
    out.Separator();
    out.Line(title);
    WriteReportHeader(out, ctx.loan, ctx.owner, ctx.date);
}

std::string WriteReportHeader(std::string_view workspace, const LoanRecord& loan,
                              const std::string& owner, const CivilDate& date) {
    LineWriter out(workspace);
    WriteReportHeader(out, loan, owner, date);
    // Take is called on the writer as an rvalue, so this must be the writer's last use.
    return std::move(out).Take();
}

void WriteLoanDetail(LineWriter& out, std::string_view title, const LoanRecord& loan,
                     const CivilDate& date) {
    out.Separator();
    out.Line(title);
    out.Line("Report Date : ", FormatReportDate(date));
    out.Blank();
    out.Line("-------- Loan Detail --------->");
    out.Line("Title     : ", loan.Title.Utf8());
    out.Line("Comments   : ", loan.Comments.Utf8());
    out.Line("Principal : $", NumberToText(loan.Principal),
             "     Interest  : ", NumberToText(loan.AnnualRate),
             "%     Term      : ", NumberToText(loan.TermMonths), " months");
    out.Line("Start Month: ", NumberToText(loan.StartMonth),
             "          Start Year : ", NumberToText(loan.StartYear()));
    out.Blank();
}

// Sets the message and the refused flag together, so a caller can return the result directly in
// place of a report, as PayoffPlanReport does.
ReportOutput RefusedCalculation(std::string_view workspace, std::string message) {
    ReportOutput out;
    out.workspace = std::string(workspace);
    out.messages.push_back(Message::Plain(std::move(message)));
    out.refused = true;
    return out;
}

void WriteCalculatorOpening(LineWriter& out, const std::string& owner, std::string_view heading) {
    out.Line(std::string(85, '='));
    out.Line("Report produced for : ", owner);
    out.Line(heading);
    out.Blank();
}

}  // namespace ferrow
