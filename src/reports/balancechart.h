// The balance chart of a loan as an SVG document (plain text, drawn by any SVG viewer): the
// balance after every payment as stored and without any prepayment, two lines with a legend,
// years along the x axis and money along the y axis with labelled grid lines; below it the
// interest and principal of each calendar year as stacked bars. The two lines and the two bar
// parts differ in lightness as well as colour, and the lines also in style (solid, dashed), so
// the chart reads in greyscale.
#pragma once

#include <optional>
#include <string>

#include "storage/loanrecord.h"
#include "text/prompter.h"

namespace ferrow {

struct BalanceChart {
    std::string svg;                 // the document, UTF-8, LF line ends
    std::string description;         // the payoff date and totals of both lines, for screen readers
    std::optional<Message> refusal;  // set (and the rest empty) when the loan has no payments
};

// Walks the loan with `prepayments` (individual and recurring) and without any; each walk ends
// with the payment that brings the balance to zero.
BalanceChart BalanceChartOf(const LoanRecord& loan, const PrepaymentTable& prepayments);

}  // namespace ferrow
