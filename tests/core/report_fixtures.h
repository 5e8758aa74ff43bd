// Loans, contexts and expected header lines the report tests share.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "report_check.h"
#include "reports/report.h"
#include "storage/loanrecord.h"
#include "storage/prepayments.h"

namespace ferrow::testing {

// The loan most report tests share: 100000 at 7.5 % over 360 months from July 1994, paying
// 699.21, prepaying 1000, 500 and 250 with payments 1, 3 and 13.
inline LoanRecord LakeHouse() {
    LoanRecord loan;
    loan.SerialNo = 1;
    loan.Title.Assign("Lake House");
    loan.Comments.Assign("First mortgage");
    loan.Principal = Money::FromUnits(100000);
    loan.AnnualRate = 7.5f;
    loan.TermMonths = 360;
    loan.StartMonth = 7;
    loan.StartYearIndex = 30;  // 1994
    loan.MonthlyPayment = Money::FromTicks(6992100);
    loan.PrepayFileName.Assign("Det1.Dat");
    return loan;
}

inline PrepaymentLoad LakeHousePrepayments() {
    PrepaymentLoad load;
    load.table.Set(1, 1000);
    load.table.Set(3, 500);
    load.table.Set(13, 250);
    return load;
}

// The common header of the Lake House loan for "Jane Doe" on 03-07-1996, as it follows a line end.
inline std::string LakeHouseHeader() {
    return CrLfLines({
        std::string(55, '='),
        "",
        "Report Produced for: Jane Doe",
        "Report Date: 03-07-1996",
        "",
        "Title     : Lake House               ",
        "Principal : $100,000.00    Interest  :  7.5%    Term  :  360 months",
        "Starting Month and Year :  7, 1994",
        "",
    });
}

// What a test's loan is called and when it starts; the figures come with each case.
struct LoanNames {
    const char* title = "";
    const char* comments = "";
    int startMonth = 1;
    int startYear = 1990;
};

inline LoanRecord FiguresLoan(const LoanNames& names, double principal, float rate, int term,
                              double payment) {
    LoanRecord loan;
    loan.SerialNo = 1;
    loan.Title.Assign(names.title);
    loan.Comments.Assign(names.comments);
    loan.Principal = Money::FromDouble(principal);
    loan.AnnualRate = rate;
    loan.TermMonths = static_cast<std::int16_t>(term);
    loan.StartMonth = static_cast<std::int16_t>(names.startMonth);
    loan.StartYearIndex = static_cast<std::int16_t>(names.startYear - 1964);
    loan.MonthlyPayment = Money::FromDouble(payment);
    return loan;
}

// The context the builder tests run in: owner "Pat Owner", report date 03-07-1996.
inline ReportContext PatOwnerContext(const LoanRecord& loan, std::string workspace = "") {
    return ReportContext{loan, "Pat Owner", CivilDate{1996, 3, 7}, std::move(workspace)};
}

inline PrepaymentLoad Prepaid(std::initializer_list<std::pair<int, int>> entries) {
    PrepaymentLoad load;
    for (auto [n, amount] : entries) load.table.Set(n, amount);
    return load;
}

}  // namespace ferrow::testing
