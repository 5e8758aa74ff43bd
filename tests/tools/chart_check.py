#!/usr/bin/env python3
"""Checks a balance chart SVG with Python's own XML parser, independently of the program.

Usage: chart_check.py CHART.svg STORED_PAYMENTS WITHOUT_PAYMENTS YEARS DESCRIPTION_PART...

The document must parse; each balance line (balance-stored, balance-without) must start above
the zero line and have one more point for each payment, x rising, every point within the plot and
the last one on the zero line; there must
be one interest bar and one principal bar per calendar year; the description must hold each
DESCRIPTION_PART. Exits 0 when all holds.
"""
import sys
import xml.etree.ElementTree as ET

NS = "{http://www.w3.org/2000/svg}"


def fail(msg):
    print(msg, file=sys.stderr)
    sys.exit(1)


def main(path, stored, without, years, parts):
    root = ET.parse(path).getroot()
    if root.tag != NS + "svg":
        fail("root is %s" % root.tag)
    zero = [e for e in root.iter(NS + "line") if e.get("id") == "zero-line"]
    if len(zero) != 1:
        fail("no zero line")
    zero_y = float(zero[0].get("y1"))
    lines = {e.get("id"): e for e in root.iter(NS + "polyline")}
    for name, count in (("balance-stored", stored), ("balance-without", without)):
        if name not in lines:
            fail("no %s" % name)
        points = [tuple(map(float, p.split(","))) for p in lines[name].get("points").split()]
        if len(points) != count + 1:
            fail("%s has %d points, not the start and %d payments" % (name, len(points), count))
        xs = [p[0] for p in points]
        if xs != sorted(xs) or len(set(xs)) != len(xs):
            fail("%s: x does not rise" % name)
        if any(p[1] > zero_y + 1e-9 for p in points):
            fail("%s goes below the zero line" % name)
        if abs(points[-1][1] - zero_y) > 1e-9:
            fail("%s ends at y %s, not on the zero line %s" % (name, points[-1][1], zero_y))
        if any(p[1] >= zero_y for p in points[:-1]):
            fail("%s reaches zero before its last payment" % name)
    for part in ("interest", "principal"):
        bars = [e for e in root.iter(NS + "rect") if e.get("class") == part]
        if len(bars) != years:
            fail("%d %s bars, not %d" % (len(bars), part, years))
    desc = root.find(NS + "desc")
    text = desc.text if desc is not None else ""
    for p in parts:
        if p not in text:
            fail("description lacks %r: %r" % (p, text))


if __name__ == "__main__":
    if len(sys.argv) < 5:
        fail(__doc__)
    main(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5:])
