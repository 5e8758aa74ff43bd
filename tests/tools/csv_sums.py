#!/usr/bin/env python3
"""Checks an exported schedule against the yearly schedule report, independently of the program.

Usage: csv_sums.py SCHEDULE.csv YEARLY.txt

The CSV is read with Python's own csv module (RFC 4180); the report text is taken apart by its
columns. Every payment line of the report must be a row of the CSV with the same figures, and
every year's "Totals" line must equal the sums of that year's CSV rows. In every row the balance
must be the one before less principal and prepayment, and the payment principal plus interest;
the CSV ends with the first zero balance. The one row allowed to differ from its report line is
the loan's last payment at its term, where the report keeps the record's payment and clears the
balance whatever it was, while the CSV row pays exactly what was owed. Exits 0 when all holds.
"""
import csv
import io
import sys
from decimal import Decimal


def fail(msg):
    print(msg, file=sys.stderr)
    sys.exit(1)


def main(csv_path, report_path):
    raw = open(csv_path, "rb").read()
    if b"\n" in raw.replace(b"\r\n", b""):
        fail("a line of the CSV does not end with CR LF")
    rows = list(csv.DictReader(io.StringIO(raw.decode("utf-8"), newline="")))
    expected_header = ["payment", "date", "prepayment", "payment_amount", "principal",
                       "interest", "balance"]
    if list(rows[0].keys()) != expected_header:
        fail("header is %r" % list(rows[0].keys()))
    for r in rows:
        for k in expected_header[2:]:
            v = r[k]
            if "$" in v or "," in v or "." not in v or len(v.split(".")[1]) != 2:
                fail("not a plain two-decimal number: %r" % v)
        year, month = r["date"].split("-")
        if len(year) != 4 or len(month) != 2:
            fail("not a YYYY-MM date: %r" % r["date"])
    by_number = {int(r["payment"]): r for r in rows}
    owed = None
    for r in rows:
        pre, pay, principal, interest, balance = (
            Decimal(r[k]) for k in ["prepayment", "payment_amount", "principal", "interest",
                                    "balance"])
        if owed is not None and owed - principal - pre != balance:
            fail("payment %s: %s - %s - %s is not %s" % (r["payment"], owed, principal, pre,
                                                         balance))
        if principal + interest != pay:
            fail("payment %s: %s + %s is not %s" % (r["payment"], principal, interest, pay))
        if balance == 0 and r is not rows[-1]:
            fail("payment %s: the balance is 0 before the last row" % r["payment"])
        owed = balance
    if Decimal(rows[-1]["balance"]) != 0:
        fail("the last row leaves %s owed" % rows[-1]["balance"])
    last = int(rows[-1]["payment"])
    # The report's figures of the last payment, where they may differ from the CSV.
    report_last = None

    text = open(report_path, "rb").read().decode("utf-8")
    year = None
    sums = None
    checked_lines = checked_years = 0
    for line in text.split("\r\n"):
        stripped = line.strip()
        if stripped.startswith("Year :"):
            year = stripped[len("Year :"):]
            sums = [Decimal(0)] * 3
        elif stripped.startswith("Totals"):
            prepaid, principal, interest = (Decimal(x) for x in stripped.split()[1:])
            want = [Decimal(0)] * 3
            for r in rows:
                if r["date"].startswith(year + "-"):
                    row_pre, row_principal = Decimal(r["prepayment"]), Decimal(r["principal"])
                    if int(r["payment"]) == last and report_last:
                        row_pre, row_principal = report_last
                    want[0] += row_pre
                    want[1] += row_principal
                    want[2] += Decimal(r["interest"])
            if [prepaid, principal, interest] != want:
                fail("year %s: report totals %s, CSV sums %s" %
                     (year, [prepaid, principal, interest], want))
            checked_years += 1
        else:
            parts = stripped.split()
            if len(parts) == 7 and parts[0].isdigit() and len(parts[0]) == 3:
                number, month, pre, pay, principal, interest, balance = parts
                r = by_number[int(number)]
                got = [r["date"], Decimal(r["prepayment"]), Decimal(r["payment_amount"]),
                       Decimal(r["principal"]), Decimal(r["interest"]), Decimal(r["balance"])]
                want = [year + "-" + month, Decimal(pre), Decimal(pay), Decimal(principal),
                        Decimal(interest), Decimal(balance)]
                if int(number) == last and got != want:
                    # Settled in the CSV: the same month, interest and zero balance.
                    if [got[0], got[4], got[5]] == [want[0], want[4], want[5]]:
                        report_last = (want[1], want[3])
                        got = want
                if got != want:
                    fail("payment %s: CSV %s, report %s" % (number, got, want))
                checked_lines += 1
    if checked_lines != len(rows):
        fail("the report shows %d payments, the CSV has %d rows" % (checked_lines, len(rows)))
    if checked_years == 0:
        fail("no totals line in the report")
    print("%d payments and %d years agree" % (checked_lines, checked_years))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
