// The time value of money calculator: present value, future value and the approximate annual
// rate of a loan, from the five boxes of its window, as a block appended to the workspace.
#pragma once

#include <string>
#include <string_view>

#include "reports/report.h"

namespace ferrow {

// The texts of the five boxes as typed; a hidden or empty box is "".
struct TvmEntry {
    std::string presentValue;
    std::string interestRate;
    std::string numPeriods;
    std::string futureValue;
    std::string monthlyPayment;
};

// "Calculate": the workspace with the block appended, or refused with the message
// "You need to provide additional information to calculate your results..." (or ours when the
// arithmetic cannot be carried out) and the workspace unchanged.
ReportOutput TimeValueOfMoney(const TvmEntry& entry, const std::string& owner,
                              std::string_view workspace);

}  // namespace ferrow
