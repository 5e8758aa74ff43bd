#!/usr/bin/env python3
"""An independent decimal walk of the What If comparison, for the expected figures of the tests.

Usage: whatif_walk.py            prints each case's two columns

The arithmetic is written down again from its rules, not from the program: the monthly payment
P / ((1 - (1 + r)^-n) / r) with r = rate / 100 / 12 in single precision, shown in cents; each
month's interest = rate / 100 / 12 x balance, rounded to cents (halves away from zero, on the
shortest decimal form of the double); principal = payment - interest; the balance falls by the
principal and the prepayment; a payment that would take the balance to 0 or below before the
term takes only what is owed and is the last; the term's last payment pays what is owed and its
interest: its principal part up to what is owed, then its prepayment up to what that leaves,
and what both leave falls to its principal part. Total Paid adds every payment and prepayment
as paid (and the closing costs of a refinancing). A loan reaching its term with a payment that
does not pay that month's interest never pays off.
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
    rows = Rows()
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
            # the last payment pays what is owed
            rows.never = part <= 0 and part + pre < owed
            if part >= owed:
                part, pre = owed, Decimal(0)
            elif part + pre >= owed:
                pre = owed - part
            else:
                part = owed - pre
        if last or n == term:
            balance = Decimal(0)
        rows.append((n, month, year, part, interest, pre, balance))
        if last:
            break
        month += 1
        if month == 13:
            month, year = 1, year + 1
    return rows


class Rows(list):
    """The rows of a walk; never: it reached its term with a payment short of the interest."""
    never = False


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


def refinance(name, stored_rows, pay, prepay, k, rate, term, costs, stored_term=360):
    """The stored rows up to payment k, then a new loan of the balance at rate over term (the
    stored term's payments left when None), the stored prepayments going on by number."""
    before = stored_rows[:k]
    balance = before[-1][6]
    term = term or stored_term - k
    new_pay = payment(balance, rate, term)
    m, y = before[-1][1], before[-1][2]
    start = (1, y + 1) if m == 12 else (m + 1, y)
    after = walk(balance, rate, term, new_pay, lambda n: prepay(n + k), start)
    rows = before + [(r[0] + k,) + r[1:] for r in after]
    saved, even = Decimal(0), "never"
    for i in range(k, max(len(stored_rows), len(rows))):
        a = stored_rows[i][3] + stored_rows[i][4] if i < len(stored_rows) else Decimal(0)
        w = rows[i][3] + rows[i][4] if i < len(rows) else Decimal(0)
        saved += a - w
        if saved >= costs:
            even = str(i + 1)
            break
    stored = totals(stored_rows, pay)
    net = stored["interest"] - totals(rows, new_pay)["interest"] - costs
    case("%s (balance %s, payment %s)" % (name, balance, new_pay), stored,
         totals(rows, new_pay, costs),
         "net saved %s, break-even payment %s" % (net, even if net > 0 else "never"))


def issues():
    """The loans whose totals were found wrong, and the refinance that read as advice."""
    none = lambda n: Decimal(0)
    p = payment(30000, 24.99, 360)
    rows = walk(30000, 24.99, 360, p, none)
    case("30,000 at 24.99 over 360", totals(rows, p), totals(rows, p), "last row %s" % (rows[-1],))
    p = payment(480000, 7.5, 36)
    rec = lambda n: Decimal(100) if 10 <= n <= 18 else Decimal(0)
    case("480,000 at 7.5 over 36, 100 from 10 to 18; extra 1",
         totals(walk(480000, 7.5, 36, p, rec), p),
         totals(walk(480000, 7.5, 36, p, lambda n: rec(n) + 1), p))
    p = Decimal(25)
    stored = walk(1000, 30.0, 480, p, none)
    whatif = walk(1000, 30.0, 480, p, lambda n: Decimal(5))
    case("1,000 at 30 over 480 paying 25 (never: %s); extra 5" % stored.never,
         totals(stored, p), totals(whatif, p))
    p = payment(250000, 6.0, 360)
    rec = lambda n: Decimal(2000) if 1 <= n <= 360 else Decimal(0)
    rows = walk(250000, 6.0, 360, p, rec)
    refinance("250,000 at 6 over 360 with 2,000 from 1 to 360; refinance at 24 to 5 over 300",
              rows, p, rec, 24, 5.0, 300, Decimal(1000))
    P = Decimal(100000)
    p = payment(P, 7.5, 360)
    rows = walk(P, 7.5, 360, p, none)
    refinance("100,000 at 7.5; refinance at 60 to 5.5, term left", rows, p, none, 60, 5.5, None,
              Decimal(3000))
    p = payment(250000, 6.0, 360)
    rec = lambda n: Decimal(2000)
    rows = walk(250000, 6.0, 360, p, rec)
    refinance("250,000 at 6 with 2,000 a month; refinance at 60 to 7, term left", rows, p, rec, 60,
              7.0, None, Decimal(0))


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
    refinance("refinance at 60 to 5.5 % over 300", stored_rows, pay, none, 60, 5.5, 300,
              Decimal(3000))
    refinance("refinance at 60 to 9 % over 300", stored_rows, pay, none, 60, 9.0, 300,
              Decimal(3000))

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
    issues()
