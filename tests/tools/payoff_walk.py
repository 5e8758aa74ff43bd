#!/usr/bin/env python3
"""An independent walk of the payoff plan across several loans, in decimal arithmetic.

Usage:
  payoff_walk.py FOLDER.json                 prints the plan's figures
  payoff_walk.py --cases CASES.json          the same for each named folder of a list
                                             ({"name": ..., "folder": FOLDER} each)
  payoff_walk.py FOLDER.json PLAN.csv [BLOCK.txt]
                                             checks the program's CSV (and block) against them

FOLDER.json holds {"budget": "1500.00", "order": "avalanche" | "snowball" | "listed" | [3, 1],
"start": "MM-YYYY", "loans": [{"record": 1, "title": "House", "principal": "100000",
"rate": "7.5", "term": 360, "start_month": 7, "start_year": 1994, "payment": "699.21",
"prepay": {"13": 500}, "recurring": ["100", 13, 120]}, ...]}; prepay and recurring are optional.

The rules, written from the description of the plan rather than from the program:
- A loan's month interest is rate / 100 / 12 times its balance, the rate held in single
  precision and the product in double, written in its shortest decimal form and rounded to
  cents, halves away from zero.
- Its balance at the start is that of its stored schedule (principal part = payment - interest,
  then the stored prepayments; a payment before the last that takes the balance to 0 or below
  pays it off; the term's last payment clears it) after the last payment before the start
  month; a loan whose first payment comes later enters then with its principal.
- Each month each loan owing pays min(payment, balance + interest). What the budget leaves goes
  first to a loan at its term's last payment (up to what it owes), then in the plan's order.
- As stored: the stored schedule's interest from the start month on, and its last month.
Exits 0 when the CSV (and the block) agree, 1 with a message otherwise, 2 on a refusal.
"""
import csv
import io
import json
import struct
import sys
from decimal import Decimal, ROUND_HALF_UP

CENT = Decimal("0.01")


def f32(text):
    return struct.unpack("f", struct.pack("f", float(text)))[0]


def interest(rate32, balance):
    value = rate32 / 100 / 12 * float(balance)
    return Decimal(repr(value)).quantize(CENT, rounding=ROUND_HALF_UP)


def month_index(year, month):
    return year * 12 + month - 1


def month_text(m):
    return "%02d-%04d" % (m % 12 + 1, m // 12)


def prepayment(loan, n):
    amount = Decimal(loan.get("prepay", {}).get(str(n), 0)) if n <= 360 else Decimal(0)
    rec = loan.get("recurring")
    if rec and Decimal(rec[0]) > 0 and rec[1] <= n <= rec[2]:
        amount += Decimal(rec[0])
    return amount


def schedule(loan):
    """[(month index, interest, balance after)] of the stored schedule."""
    rate = f32(loan["rate"])
    payment = Decimal(loan["payment"])
    balance = Decimal(loan["principal"])
    term = loan["term"]
    m = month_index(loan["start_year"], loan["start_month"])
    rows = []
    for n in range(1, term + 1):
        i = interest(rate, balance)
        after = balance - (payment - i) - prepayment(loan, n)
        if n < term and after <= 0:
            rows.append((m + n - 1, i, Decimal(0)))
            break
        balance = Decimal(0) if n == term else after
        rows.append((m + n - 1, i, balance))
    return rows


class Refused(Exception):
    pass


def enter(loan, start):
    rows = schedule(loan)
    e = {"loan": loan, "record": loan["record"], "rate": f32(loan["rate"]),
         "payment": Decimal(loan["payment"]), "balance": Decimal(loan["principal"]),
         "first": None, "stored_interest": Decimal(0), "stored_payoff": None,
         "term_end": month_index(loan["start_year"], loan["start_month"]) + loan["term"] - 1}
    for m, i, bal in rows:
        if m < start:
            e["balance"] = bal
            continue
        if e["first"] is None:
            e["first"] = m
        e["stored_interest"] += i
        e["stored_payoff"] = m
    if e["first"] is None:
        e["balance"] = Decimal(0)
    return e


def ordered(entries, order):
    if order == "avalanche":
        return sorted(entries, key=lambda e: (-e["rate"], e["balance"], e["record"]))
    if order == "snowball":
        return sorted(entries, key=lambda e: (e["balance"], -e["rate"], e["record"]))
    if order == "listed":
        return sorted(entries, key=lambda e: e["record"])
    own = list(order)
    return sorted(entries, key=lambda e: (own.index(e["record"]) if e["record"] in own
                                          else len(own), e["record"]))


def plan(folder):
    mm, yyyy = folder["start"].split("-")
    start = month_index(int(yyyy), int(mm))
    budget = Decimal(folder["budget"])
    entries = [enter(l, start) for l in folder["loans"]]
    entries = [e for e in entries if e["balance"] > 0 and e["payment"] > 0]
    if not entries:
        raise Refused("no loan")
    entries = ordered(entries, folder.get("order", "avalanche"))
    for e in entries:
        if e["payment"] <= interest(e["rate"], e["balance"]):
            raise Refused("payment of record %d does not cover interest" % e["record"])
    for e in entries:
        e["plan_interest"] = Decimal(0)
        e["owed"] = e["balance"]
    rows = []
    m = start
    while any(e["owed"] > 0 for e in entries):
        paying = [e for e in entries if e["owed"] > 0 and e["first"] <= m]
        for e in paying:
            e["i"] = interest(e["rate"], e["owed"])
            e["due"] = min(e["payment"], e["owed"] + e["i"])
            e["extra"] = Decimal(0)
        due = sum((e["due"] for e in paying), Decimal(0))
        if due > budget:
            raise Refused("The budget of %s is %s short of %s" % (budget, due - budget, due))
        extra = budget - due
        for settle in (True, False):
            for e in paying:
                if settle and e["term_end"] != m:
                    continue
                give = min(extra, e["owed"] + e["i"] - e["due"] - e["extra"])
                e["extra"] += give
                extra -= give
        for e in paying:
            e["owed"] = e["owed"] + e["i"] - e["due"] - e["extra"]
            e["plan_interest"] += e["i"]
            if e["owed"] == 0:
                e["plan_payoff"] = m
            rows.append({"date": "%04d-%02d" % (m // 12, m % 12 + 1), "record": e["record"],
                         "payment": e["due"], "extra": e["extra"],
                         "principal": e["due"] + e["extra"] - e["i"], "interest": e["i"],
                         "balance": e["owed"]})
        m += 1
    return entries, rows


def money(d):
    sign = "-" if d < 0 else ""
    return sign + "$" + "{:,.2f}".format(abs(d))


def totals(entries):
    stored_int = sum((e["stored_interest"] for e in entries), Decimal(0))
    plan_int = sum((e["plan_interest"] for e in entries), Decimal(0))
    start = sum((e["balance"] for e in entries), Decimal(0))
    return {
        "Debt-free Date": (month_text(max(e["stored_payoff"] for e in entries)),
                           month_text(max(e["plan_payoff"] for e in entries))),
        "Total Interest": (money(stored_int), money(plan_int)),
        "Total Paid": (money(start + stored_int), money(start + plan_int)),
        "Interest Saved": (money(stored_int - plan_int),),
        "Months Saved": (str(max(e["stored_payoff"] for e in entries) -
                             max(e["plan_payoff"] for e in entries)),),
    }


def fail(msg):
    print(msg, file=sys.stderr)
    sys.exit(1)


def check_csv(path, rows):
    raw = open(path, "rb").read()
    if not raw.endswith(b"\r\n") or b"\n" in raw.replace(b"\r\n", b""):
        fail("a line of the CSV does not end with CR LF")
    got = list(csv.DictReader(io.StringIO(raw.decode("utf-8"), newline="")))
    header = ["date", "record", "title", "payment", "extra", "principal", "interest", "balance"]
    if list(got[0].keys()) != header:
        fail("header is %r" % list(got[0].keys()))
    if len(got) != len(rows):
        fail("%d rows, expected %d" % (len(got), len(rows)))
    for k, (g, w) in enumerate(zip(got, rows)):
        for key in ["date", "record", "payment", "extra", "principal", "interest", "balance"]:
            want = str(w[key]) if key in ("date", "record") else "%.2f" % w[key]
            if g[key] != want:
                fail("row %d %s: %s, expected %s" % (k + 1, key, g[key], want))


def check_block(path, entries):
    text = open(path, "rb").read().decode("utf-8")
    lines = text.split("\r\n")
    for label, values in totals(entries).items():
        line = next((l for l in lines if l.startswith(label + ":")), None)
        if line is None or line.split()[-len(values):] != list(values):
            fail("%s: %r, expected %s" % (label, line, values))
    for e in entries:
        # Two lines a loan: the balance at the start, then payoff months and interest.
        found = [l for l in lines if l.split()[:1] == [str(e["record"])]]
        want = [[money(e["balance"])],
                [month_text(e["stored_payoff"]), month_text(e["plan_payoff"]),
                 money(e["stored_interest"]), money(e["plan_interest"])]]
        if len(found) != 2 or [found[0].split()[-1:], found[1].split()[1:]] != want:
            fail("record %d: %r, expected %s" % (e["record"], found, want))


def show(folder):
    try:
        entries, rows = plan(folder)
    except Refused as r:
        print("refused: %s" % r)
        return False
    for e in entries:
        print("record %d: balance %s, stored %s %s, plan %s %s" % (
            e["record"], e["balance"], month_text(e["stored_payoff"]), e["stored_interest"],
            month_text(e["plan_payoff"]), e["plan_interest"]))
    for label, values in totals(entries).items():
        print(label + ": " + " ".join(values))
    print("rows: %d" % len(rows))
    return True


def main(args):
    if args[0] == "--cases":
        for case in json.load(open(args[1])):
            print("== " + case["name"])
            show(case["folder"])
        return
    folder = json.load(open(args[0]))
    if len(args) == 1:
        sys.exit(0 if show(folder) else 2)
    try:
        entries, rows = plan(folder)
    except Refused as r:
        fail("refused: %s" % r)
    check_csv(args[1], rows)
    if len(args) > 2:
        check_block(args[2], entries)


if __name__ == "__main__":
    main(sys.argv[1:])
