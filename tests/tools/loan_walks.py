#!/usr/bin/env python3
"""Works out loan figures independently of the program, for the expected values of its tests.

Usage: loan_walks.py            prints the figures of every case below
       loan_walks.py precision  searches for payments that the monthly rate's precision changes

Amounts are Python Decimals; where the program computes in binary floating point (the payment
formula, the unrounded walk and the yearly summary) this does too, with Python's float (IEEE
double) and single precision by struct, and takes a double to an amount through its shortest
decimal form (repr), as a person copying the figure from a calculator would. Rules:

- payment: r = rate / 100 / 12 in single precision; P / ((1 - (1 + r)^-n) / r), to cents;
  at 0 %: P / n to cents, halves up.
- walk (balloon, remaining balance, equity): interest = rate/100/12 x balance, principal part =
  payment - interest, balance, and the three sums each kept to 4 decimals. A payment before the
  last that takes the balance to 0 or below pays off the loan: the principal part is cut to the
  balance (then no prepayment) or the prepayment to balance - principal part; the walk ends.
  Asked beyond its last payment, the walk ends there with nothing owed. Results to cents.
- schedule: interest to cents on each balance, principal = payment - interest, the same payoff
  rule; the balance is 0 after the last payment.
"""
import struct
import sys
from decimal import Decimal, ROUND_HALF_UP, localcontext

CENT = Decimal("0.01")
TICK = Decimal("0.0001")
LIMIT = Decimal("922337203685477.5807")  # the largest amount, 2^63 - 1 ten-thousandths


def single(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def shown(x, q=CENT):
    return Decimal(repr(x)).quantize(q, rounding=ROUND_HALF_UP)


def payment(principal, rate, term):
    if rate == 0:
        return (Decimal(principal) / term).quantize(CENT, rounding=ROUND_HALF_UP)
    r = single(single(single(rate) / single(100.0)) / single(12.0))
    return shown(float(principal) / ((1.0 - (1.0 + r) ** (-float(term))) / r))


def exact_payment(principal, r, term):
    """P r / (1 - (1 + r)^-n) to 50 digits, for a monthly rate r given as a binary float."""
    with localcontext() as ctx:
        ctx.prec = 50
        r = Decimal(r)
        value = Decimal(principal) * r / (1 - ((1 + r).ln() * -term).exp())
    return value


def precision_cases():
    """Loans whose payment in cents differs when the monthly rate is kept in double rather than
    single precision, each worked out to 50 digits from the two binary rates. Only loans whose
    two exact values lie more than 1e-12 of the payment from the half cent between them are
    kept: a thousand times what the rounding of the program's double arithmetic can move."""
    cases = []
    for principal in (10000, 25000, 100000, 200000, 250000, 300000, 500000, 1000000):
        for term in (60, 120, 180, 240, 360):
            for hundredths in range(50, 1500):
                rate = single(hundredths / 100)
                rs = single(single(rate / single(100.0)) / single(12.0))
                rd = rate / 100.0 / 12.0
                es, ed = exact_payment(principal, rs, term), exact_payment(principal, rd, term)
                cs, cd = es.quantize(CENT, ROUND_HALF_UP), ed.quantize(CENT, ROUND_HALF_UP)
                if cs == cd:
                    continue
                half = (cs + cd) / 2
                if min(abs(es - half), abs(ed - half)) > half * Decimal("1e-12"):
                    cases.append((principal, hundredths / 100, term, cs, cd))
    return cases


def walk(principal, rate, pay, term, prepay, n):
    """(payments done, balance, interest, principal, prepaid) after n payments."""
    rate = single(rate)
    bal, ti, tp, tq = Decimal(principal), Decimal(0), Decimal(0), Decimal(0)
    done = 0
    for i in range(1, min(n, term) + 1):
        b = float(bal)
        interest = rate / 100 / 12 * b
        part = float(pay) - interest
        q = float(prepay(i))
        after = shown(b - part - q, TICK)
        sums = [float(ti) + interest, float(tp) + part, float(tq) + q]
        if any(abs(Decimal(repr(v))) > LIMIT for v in sums) or abs(after) > LIMIT:
            return ("beyond the Money range at payment", i)
        paid_off = i < term and after <= 0
        if paid_off:
            if part >= b:
                part, q = b, 0.0
            else:
                q = b - part
            after = Decimal(0)
        bal = after
        ti = shown(float(ti) + interest, TICK)
        tp = shown(float(tp) + part, TICK)
        tq = shown(float(tq) + q, TICK)
        done = i
        if paid_off:
            break
    if n > done:
        bal = Decimal(0)
    return (done,) + tuple(v.quantize(CENT, rounding=ROUND_HALF_UP) for v in (bal, ti, tp, tq))


def schedule(principal, rate, pay, term, prepay):
    """Rows (n, prepayment, payment, principal, interest, balance)."""
    monthly = single(rate) / 100 / 12
    bal = Decimal(principal)
    pay = Decimal(pay)
    rows = []
    for n in range(1, term + 1):
        interest = shown(monthly * float(bal))
        part = pay - interest
        q = Decimal(prepay(n))
        after = bal - part - q
        shown_pay = pay
        last = n == term
        if n < term and after <= 0:
            if part >= bal:
                part, q = bal, Decimal(0)
            else:
                q = bal - part
            shown_pay = part + interest
            after, last = Decimal(0), True
        if n == term:
            after = Decimal(0)
        rows.append((n, q, shown_pay, part, interest, after))
        bal = after
        if last:
            break
    return rows


def table(entries, recurring=None):
    def prepay(i):
        amount = Decimal(entries.get(i, 0))
        if recurring and recurring[1] <= i <= recurring[2]:
            amount += Decimal(recurring[0])
        return amount
    return prepay


def main():
    print("payments")
    for p, r, t in [(10000, 0.5, 12), (8000, 0.9, 36), (250000, 0.25, 360), (1000, 0, 12),
                    (10000, 0, 7), (100000, 0, 360), (10000, 1, 12)]:
        print(" ", p, r, t, payment(p, r, t))
    print("walks (done, balance, interest, principal, prepaid)")
    boat = (10000, 10.0, Decimal("879.16"), 12)
    for name, loan, pre, counts in [
        ("boat, 5000 with payment 3", boat, table({3: 5000}), [2, 3, 4, 12, 57]),
        ("boat, 250.50 monthly + 5000 with 2", boat, table({2: 5000}, ("250.50", 1, 12)),
         [4, 5, 12]),
        ("boat, none", boat, table({}), [0, 6, 12, 57]),
        ("zero rate 1000/12", (1000, 0.0, Decimal("83.33"), 12), table({}), [11, 12, 57]),
        ("half percent 10000/12", (10000, 0.5, payment(10000, 0.5, 12), 12), table({}),
         [12, 57]),
        ("lake house 100000 7.5 360", (100000, 7.5, Decimal("699.21"), 360),
         table({1: 1000, 3: 500, 13: 250}), [24, 360, 405]),
        ("damaged: 1e14 at 12 % paying 1", (10**14, 12.0, Decimal(1), 32767), table({}), [32767]),
        ("damaged: 9e14 at 30 % paying 1", (9 * 10**14, 30.0, Decimal(1), 32767), table({}), [5]),
    ]:
        for n in counts:
            print(" ", name, n, walk(*loan, pre, n))
    print("schedules (n, prepayment, payment, principal, interest, balance)")
    for name, loan, pre in [
        ("boat, 5000 with payment 3", boat, table({3: 5000})),
        ("boat, 250.50 monthly + 5000 with 2", boat, table({2: 5000}, ("250.50", 1, 12))),
        ("overpaid 5000 12% 6", (5000, 12.0, Decimal("862.74"), 6), table({2: 4000})),
        ("two years from January, 6000 with payment 12", (10000, 10.0, Decimal("461.45"), 24),
         table({12: 6000})),
        ("two years from January, 3000 with payment 15", (10000, 10.0, Decimal("461.45"), 24),
         table({15: 3000})),
        ("two years from January, 5000 with payment 15", (10000, 10.0, Decimal("461.45"), 24),
         table({15: 5000})),
        ("zero rate 1000/12", (1000, 0.0, Decimal("83.33"), 12), table({})),
    ]:
        print(" ", name)
        for row in schedule(*loan, pre):
            print("   ", *row)


if __name__ == "__main__":
    if sys.argv[1:] == ["precision"]:
        print("principal rate term single double")
        for case in precision_cases():
            print(" ", *case)
    else:
        main()
