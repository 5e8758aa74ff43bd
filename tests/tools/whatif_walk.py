#!/usr/bin/env python3
"""An independent decimal walk of the What If comparison, for the expected figures of the tests.

Usage: whatif_walk.py            prints each case's two columns

The arithmetic is written down again from its rules, not from the program: the monthly payment
P / ((1 - (1 + r)^-n) / r) with r = rate / 100 / 12 in single precision, shown in cents; each
month's interest = rate / 100 / 12 x balance, rounded to cents (halves away from zero, on the
shortest decimal form of the double); principal = payment - interest; the balance falls by the
principal and the prepayment; a payment that would take the balance to 0 or below before the
term takes only what is owed and is the last; the balance is 0 after the term's last payment,
whose prepayment counts only up to what its principal part leaves owing.
"""
import struct
from decimal import Decimal, ROUND_HALF_UP

CENT = Decimal("0.01")


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def cents(x):
    """x (a double) in cents, as the program shows it."""
    return Decimal(repr(x)).quantize(CENT, rounding=ROUND_HALF_UP)


def payment(principal, rate, term):
    r = f32(f32(f32(rate) / f32(100.0)) / f32(12.0))
    return cents(float(principal) / ((1.0 - (1.0 + r) ** (-float(term))) / r))


def walk(principal, rate, term, pay, prepay, start=(1, 2000)):
    """Rows (number, month, year, principal, interest, prepayment, balance)."""
    rows = []
    balance = Decimal(principal)
    monthly = f32(rate) / 100 / 12
    month, year = start
    for n in range(1, term + 1):
        interest = cents(monthly * float(balance))
        part = pay - interest
        pre = prepay(n)
        owed = balance
        balance = balance - part - pre
        last = n < term and balance <= 0
        if last:
            if part >= owed:
                part, pre = owed, Decimal(0)
            else:
                pre = owed - part
        if n == term:
            # the last payment clears the balance: only what its principal part leaves is prepaid
            pre = min(pre, max(owed - part, Decimal(0)))
        if last or n == term:
            balance = Decimal(0)
        rows.append((n, month, year, part, interest, pre, balance))
        if last:
            break
        month += 1
        if month == 13:
            month, year = 1, year + 1
    return rows


def totals(rows, pay, extra_paid=Decimal(0)):
    interest = sum(r[4] for r in rows)
    paid = sum(r[3] + r[4] + r[5] for r in rows) + extra_paid
    last = rows[-1]
    return dict(payment=pay, count=len(rows), date="%02d-%04d" % (last[1], last[2]),
                interest=interest, paid=paid)


def biweekly(pay):
    return (pay / 12).quantize(CENT, rounding=ROUND_HALF_UP)


def case(name, stored, whatif, extra=None):
    print(name)
    for key in ("payment", "count", "date", "interest", "paid"):
        print("  %-9s %16s %16s" % (key, stored[key], whatif[key]))
    print("  saved     %16s %16s" % (stored["interest"] - whatif["interest"],
                                      stored["count"] - whatif["count"]))
    if extra:
        print("  " + extra)


def main():
    P, R, N = Decimal(100000), 7.5, 360
    pay = payment(P, R, N)
    none = lambda n: Decimal(0)
    stored_rows = walk(P, R, N, pay, none)
    stored = totals(stored_rows, pay)

    case("identity", stored, stored)
    case("extra 100 from 1", stored,
         totals(walk(P, R, N, pay, lambda n: Decimal(100)), pay))
    case("lump 10000 at 12", stored,
         totals(walk(P, R, N, pay, lambda n: Decimal(10000) if n == 12 else Decimal(0)), pay))
    case("lump 50000 at 360", stored,
         totals(walk(P, R, N, pay, lambda n: Decimal(50000) if n == 360 else Decimal(0)), pay))
    case("extra 100 from 360", stored,
         totals(walk(P, R, N, pay, lambda n: Decimal(100) if n >= 360 else Decimal(0)), pay))
    b = biweekly(pay)
    case("biweekly (+%s)" % b, stored, totals(walk(P, R, N, pay, lambda n: b), pay))

    # Refinance after payment 60 at 5.5 % over 300 months, 3,000 of closing costs.
    k, costs = 60, Decimal(3000)
    before = stored_rows[:k]
    balance = before[-1][6]
    new_pay = payment(balance, 5.5, 300)
    m, y = before[-1][1], before[-1][2]
    start = (1, y + 1) if m == 12 else (m + 1, y)
    after = walk(balance, 5.5, 300, new_pay, none, start)
    rows = before + [(r[0] + k,) + r[1:] for r in after]
    saved, even = Decimal(0), "never"
    for i in range(k, max(len(stored_rows), len(rows))):
        a = stored_rows[i][3] + stored_rows[i][4] if i < len(stored_rows) else Decimal(0)
        w = rows[i][3] + rows[i][4] if i < len(rows) else Decimal(0)
        saved += a - w
        if saved >= costs:
            even = str(i + 1)
            break
    case("refinance at 60 to 5.5 %% over 300 (balance %s, payment %s)" % (balance, new_pay),
         stored, totals(rows, new_pay, costs), "break-even payment " + even)

    # A stored loan with a recurring 50 from payment 1 to 360 and 1,000 with payment 24, asked
    # at 6.5 %.
    stored_pre = lambda n: Decimal(50) + (Decimal(1000) if n == 24 else Decimal(0))
    pre_rows = walk(P, R, N, pay, stored_pre)
    pay65 = payment(P, 6.5, N)
    case("stored prepayments, rate 6.5", totals(pre_rows, pay),
         totals(walk(P, 6.5, N, pay65, stored_pre), pay65))
    # The desktop tests' house: 500 prepaid with payments 3 and 15, from July 1994; what if 200
    # more from payment 13, and biweekly.
    house = lambda n: Decimal(500) if n in (3, 15) else Decimal(0)
    start = (7, 1994)
    case("house, extra 200 from 13 and biweekly",
         totals(walk(P, R, N, pay, house, start), pay),
         totals(walk(P, R, N, pay, lambda n: house(n) + (Decimal(200) if n >= 13 else 0) + b,
                     start), pay))
    # 0 %: the principal over the term.
    case("rate 0 over 360", stored,
         totals(walk(P, 0.0, N, (P / N).quantize(CENT, rounding=ROUND_HALF_UP), none),
                (P / N).quantize(CENT, rounding=ROUND_HALF_UP)))


if __name__ == "__main__":
    main()
