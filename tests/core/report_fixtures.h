// The loan most report tests share: 100000 at 7.5 % over 360 months from July 1994, paying
// 699.21, prepaying 1000, 500 and 250 with payments 1, 3 and 13.
#pragma once

#include "reports/report.h"
#include "storage/loanrecord.h"

namespace ferrow::testing {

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

}  // namespace ferrow::testing
