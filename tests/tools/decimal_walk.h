// An independent month walk of a loan and of the What If questions, for the property tests: the
// rules of tests/tools/whatif_walk.py written again in C++ over whole cents (64-bit integers),
// with no code of the program. Where the program computes in binary floating point (the payment
// formula, a month's interest) this does too, and takes a double to cents through its shortest
// decimal form, rounded half away from zero, as a person copying it from a calculator would.
//
// Rules: the monthly payment is P / ((1 - (1 + r)^-n) / r) with r = rate / 100 / 12 in single
// precision, in cents; at 0 % P / n in cents, halves up. A month's interest is rate / 100 / 12
// (double) times the balance, in cents; principal = payment - interest; the balance falls by
// the principal and the prepayment. A payment before the term that takes the balance to 0 or
// below pays what is owed and is the last. The term's last payment pays what is owed: its
// principal up to the balance, then its prepayment up to what that leaves, and what both leave
// falls to the principal. A walk that reaches its term with a payment that does not pay that
// month's interest (and a prepayment that does not clear the balance) never pays off.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace walkcheck {

using Cents = std::int64_t;

// The shortest decimal form of `value` in cents, halves away from zero.
inline Cents ShortestToCents(double value) {
    char buffer[400];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, end.ptr);
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.erase(0, 1);
    const std::size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    Cents cents = 0;
    for (char c : whole) cents = cents * 10 + (c - '0');
    for (std::size_t i = 0; i < 2; ++i)
        cents = cents * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    if (fraction.size() > 2 && fraction[2] >= '5') ++cents;
    return negative ? -cents : cents;
}

// The monthly payment in cents; nullopt when there is none (principal below 1).
inline std::optional<Cents> Payment(Cents principal, float rate, int term) {
    if (principal < 100 || term < 1) return std::nullopt;
    if (rate == 0.0f) return (2 * principal + term) / (2 * term);
    const float r = rate / 100.0f / 12.0f;
    const double annuity = (1.0 - std::pow(1.0 + double{r}, -double(term))) / double{r};
    return ShortestToCents(static_cast<double>(principal) / 100.0 / annuity);
}

struct Row {
    int number = 0, month = 1, year = 0;
    Cents principal = 0, interest = 0, prepayment = 0, balance = 0;
};

struct Walk {
    std::vector<Row> rows;
    bool never = false;
};

// The walk of `principal` at `rate` over `term` paying `payment`, from `month`/`year`, with the
// prepayment prepay(n) with payment n.
inline Walk WalkLoan(Cents principal, float rate, int term, Cents payment,
                     const std::function<Cents(int)>& prepay, int month, int year) {
    Walk w;
    Cents balance = principal;
    const double monthly = static_cast<double>(rate) / 100 / 12;
    for (int n = 1; n <= term; ++n) {
        Row row{n, month, year, 0, 0, 0, 0};
        row.interest = ShortestToCents(monthly * (static_cast<double>(balance) / 100.0));
        row.principal = payment - row.interest;
        row.prepayment = prepay(n);
        Cents after = balance - row.principal - row.prepayment;
        const bool paidOff = n < term && after <= 0;
        if (paidOff || n == term) {
            if (n == term) w.never = row.principal <= 0 && row.principal + row.prepayment < balance;
            if (row.principal >= balance) {
                row.principal = balance;
                row.prepayment = 0;
            } else if (row.principal + row.prepayment >= balance) {
                row.prepayment = balance - row.principal;
            } else {
                row.principal = balance - row.prepayment;
            }
            after = 0;
        }
        row.balance = balance = after;
        w.rows.push_back(row);
        if (paidOff) break;
        if (++month == 13) {
            month = 1;
            ++year;
        }
    }
    return w;
}

struct Totals {
    bool never = false;
    int count = 0, month = 0, year = 0;
    Cents interest = 0;
    Cents paid = 0;  // every payment, principal and interest, and prepayment as paid
};

inline Totals Sum(const Walk& w, Cents costs) {
    Totals t;
    t.never = w.never;
    t.count = static_cast<int>(w.rows.size());
    if (!w.rows.empty()) {
        t.month = w.rows.back().month;
        t.year = w.rows.back().year;
    }
    t.paid = costs;
    for (const Row& r : w.rows) {
        t.interest += r.interest;
        t.paid += r.principal + r.interest + r.prepayment;
    }
    return t;
}

}  // namespace walkcheck
