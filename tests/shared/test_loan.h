// The loan builder every test folder shares: a test names only the figures it is about,
//   TestLoan("Car").Principal(Units(15000)).Rate(9).Term(48).Starting(3, 2020)
// and every other field keeps the value of an empty record.
#pragma once

#include <cstdint>
#include <string_view>

#include "storage/loanrecord.h"
#include "text/money.h"

namespace ferrow::testing {

inline Money Units(std::int64_t units) { return Money::FromUnits(units); }
inline Money Cents(std::int64_t cents) { return Money::FromTicks(cents * 100); }

class TestLoan {
  public:
    explicit TestLoan(std::string_view title = "") { loan_.Title.Assign(title); }

    TestLoan& Serial(std::int32_t number) {
        loan_.SerialNo = number;
        return *this;
    }
    TestLoan& Comments(std::string_view text) {
        loan_.Comments.Assign(text);
        return *this;
    }
    TestLoan& Principal(Money amount) {
        loan_.Principal = amount;
        return *this;
    }
    TestLoan& Rate(float percent) {
        loan_.AnnualRate = percent;
        return *this;
    }
    TestLoan& Term(int months) {
        loan_.TermMonths = static_cast<std::int16_t>(months);
        return *this;
    }
    // The first payment's month (1..12) and calendar year.
    TestLoan& Starting(int month, int year) {
        loan_.StartMonth = static_cast<std::int16_t>(month);
        loan_.StartYearIndex = static_cast<std::int16_t>(year - 1964);
        return *this;
    }
    TestLoan& Payment(Money amount) {
        loan_.MonthlyPayment = amount;
        return *this;
    }
    // The recurring prepayment of the record, made with payments `from` to `to`.
    TestLoan& Recurring(Money amount, int from, int to) {
        loan_.FixedPrepayment = amount;
        loan_.FixedPrepayFrom = static_cast<std::int16_t>(from);
        loan_.FixedPrepayTo = static_cast<std::int16_t>(to);
        return *this;
    }
    TestLoan& DetailFile(std::string_view name) {
        loan_.PrepayFileName.Assign(name);
        return *this;
    }

    operator LoanRecord() const { return loan_; }  // NOLINT: a builder reads best converted
    LoanRecord Build() const { return loan_; }

  private:
    LoanRecord loan_;
};

}  // namespace ferrow::testing
