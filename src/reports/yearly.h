// The yearly amortization schedule: the payments of each selected calendar year as a block of
// text for the workspace and, when printing was chosen, for the printer, two years to a page.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/report.h"
#include "storage/prepayments.h"

namespace ferrow {

// The settings of the report selection dialog when it closes.
struct YearlySelection {
    bool printed = false;     // OptionP "Printed Report" (else OptionW "WorkSpace Only")
    bool continuous = false;  // OptC "Continuous" (else OptS "Single Year")
    std::string startYear;    // the text of SYear
    std::string numYears;     // the text of NumYears
};

// The check made when the focus leaves SYear: a year below 1930 or above 2099 becomes "1992";
// any other text stays as it is.
std::string CheckStartYear(std::string_view text);

// One thing the printer is told, in order. A job that prints starts with SetFont and ends with
// EndJob.
struct PrintOp {
    enum class Kind { SetFont, Line, NewPage, EndJob };
    Kind kind = Kind::Line;
    std::string text;   // Line: the text of one print item (may hold CR LF); SetFont: the face
    int pointSize = 0;  // SetFont
    friend bool operator==(const PrintOp&, const PrintOp&) = default;
};

// What the desktop program shows while the report runs: after each completed selected year,
// the progress text ("Processing Year:  1994") and the workspace text at that moment, valid
// while the observer runs (a long schedule is not copied once a year). In the continuous
// schedule each step's text is the one before with the year's block added; a single year
// replaces it.
struct YearlyProgress {
    std::string processingYear;
    std::string_view workspace;
};
using YearlyObserver = std::function<void(const YearlyProgress&)>;

struct YearlyOutput {
    std::string workspace;          // the workspace text at the end
    std::vector<Message> messages;  // LoadPrepayments' message, if any
    std::vector<PrintOp> printJob;  // empty unless printing was chosen
    // In mode C the selection is placed on the last character so the end is in view.
    bool selectEnd = false;
};

YearlyOutput YearlyScheduleReport(const ReportContext& ctx, const PrepaymentLoad& prepayments,
                                  const YearlySelection& selection,
                                  const YearlyObserver& observer = {});

}  // namespace ferrow
