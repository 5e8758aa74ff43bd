// Layer `reports`: one builder per report, pure functions shared by the desktop program and
// the command line. It uses `text`, `storage` and `engine`, and the C++ standard library only.
//
// What every report builder takes and gives. A builder is a pure function: from the active loan,
// its prepayments, the texts typed into the report's dialog, the report date, the owner name and
// the workspace text before the command, to the workspace text after it and the messages the
// command shows, in order. The desktop program and the command line call the same builders.
#pragma once

#include <string>
#include <vector>

#include "storage/loanrecord.h"
#include "storage/prepayments.h"
#include "text/prompter.h"
#include "text/textconv.h"

namespace ferrow {

struct ReportContext {
    LoanRecord loan;        // CurrentLoan
    std::string owner;      // the owner name, "" when none is set
    CivilDate date;         // the report date, and "today"
    std::string workspace;  // the workspace text before the command
};

struct ReportOutput {
    std::string workspace;          // the workspace text after the command
    std::vector<Message> messages;  // shown in this order
    // True when the program's own message refused the request and nothing was appended.
    bool refused = false;
};

}  // namespace ferrow
