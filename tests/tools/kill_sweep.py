#!/usr/bin/env python3
"""Kills a session at every write, sync, rename, link, unlink and truncation it makes in the
data folder, one point at a time (strace's fault injection), then starts the program again on
what the kill left, once answering No and once Yes to the recovery question, and ends that run
with the exit save. Every loan found afterwards must be one of the moment before the operation
or after it, with the prepayment table of that same moment; a whole copy of unsaved changes
kept beside it is allowed, a mixture of two moments is not.

    kill_sweep.py --driver SESSION_DRIVER [--cli FERROWICK] [--desktop FERROWICK_DESKTOP
                  [--display DISPLAY|env]] [--jobs N] [--only OP,...] [--keep DIR] [--points]

The sessions of the desktop program are run by session_driver, which makes the calls its windows
make, without them. With --cli the command line's import loans is swept too, and with --desktop
the desktop program itself, driven by xdotool (desktop_session.sh) on an edit, a delete, a
prepayment table, an add, a purge and both answers to the recovery question: each such session
must first make exactly the calls in the data folder that session_driver makes for it, then it
is killed at every one of them. Each desktop session has a virtual display of its own
(xvfb-exec), N at a time, unless --display names one for all of them in turn.

The folder, the loans and their tables are written here from the file layout, and the states
expected before and after each operation are worked out here too, never taken from the
program. Prints a table: operation, the points killed, and for Ferrow.dat as the kill left it
and for each restart how many points gave the state before, the one after, or a mixture.
Exit status 0 when no point gave a mixture or an error, 1 otherwise, 77 when strace cannot
trace here.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

SWEPT = ["pwrite64", "write", "fsync", "fdatasync", "rename", "renameat", "renameat2", "link",
         "linkat", "unlink", "unlinkat", "ftruncate"]
HERE = os.path.dirname(os.path.abspath(__file__))
RECORD = struct.Struct("<i25sqfhhh25sqhhq12s")
assert RECORD.size == 104

# --- The folder, written from the file layout --------------------------------------------------


def table(r, gen):
    """The prepayments of loan r at generation gen: three payments whose amounts carry both."""
    return tuple((p, 1000 * (gen + 1) + 10 * r + p) for p in (1, 2, 3))


def loan(r, comment_gen=0, table_gen=0):
    return ("Loan %d" % r, "r%d gen%d" % (r, comment_gen), table(r, table_gen))


NEW_LOAN = ("Loan 5", "r5 gen1", ())  # an added loan has an empty table


def monthly_payment(principal, rate, months):
    i = rate / 1200.0
    return round(principal * i / (1 - (1 + i) ** -months), 2)


def record_bytes(serial, title, comment, det_name, term=12):
    text = lambda s, w: s.encode("cp1252").ljust(w, b" ")[:w]
    principal = 100000.0
    return RECORD.pack(serial, text(title, 25), int(principal * 10000), 7.5, term, 1, 56,
                       text(comment, 25), 0, 0, 0,
                       int(round(monthly_payment(principal, 7.5, term) * 10000)),
                       text(det_name, 12))


def detail_text(amounts, term=12):
    given = dict(amounts)
    lines = []
    for p in range(1, term + 1):
        amount = "$%d.00" % given[p] if p in given else "$.00"
        lines.append(" %d,%s,\r\n" % (p, amount))
    return "".join(lines).encode("cp1252")


def write_first_folder(folder):
    """Four loans, each with its detail file Det<r>.Dat holding its table of generation 0."""
    os.makedirs(folder)
    records = b""
    for r in range(1, 5):
        title, comment, amounts = loan(r)
        name = "Det%d.Dat" % r
        records += record_bytes(r, title, comment, name)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(detail_text(amounts))
    with open(os.path.join(folder, "Ferrow.dat"), "wb") as f:
        f.write(records)
    with open(os.path.join(folder, "Qfen.Ptr"), "wb") as f:
        f.write(b" 4\r\n")


# --- What a folder holds, read from the file layout --------------------------------------------


def read_table(folder, name, term):
    """The nonzero prepayments of a detail file, or "missing" / "unreadable"."""
    path = os.path.join(folder, name)
    if not os.path.isfile(path):
        matches = [e for e in os.listdir(folder) if e.lower() == name.lower()]
        if len(matches) != 1:
            return "missing"
        path = os.path.join(folder, matches[0])
    try:
        with open(path, "rb") as f:
            text = f.read().decode("cp1252")
    except OSError:
        return "unreadable"
    amounts = []
    for line in text.replace("\r\n", "\n").split("\n"):
        if not line.strip():
            continue
        fields = line.split(",")
        try:
            payment = int(fields[0])
            amount = float(fields[1].strip().lstrip("$").replace(",", "") or "0")
        except (ValueError, IndexError):
            return "unreadable"
        if 1 <= payment <= min(term, 360) and amount != 0:
            amounts.append((payment, int(round(amount))))
    return tuple(sorted(amounts))


def read_state(folder, leaf):
    """The loans of a record file with their tables; None when there is no such file."""
    path = os.path.join(folder, leaf)
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as f:
        data = f.read()
    loans = []
    for at in range(0, len(data) - len(data) % 104, 104):
        fields = RECORD.unpack_from(data, at)
        title = fields[1].decode("cp1252").rstrip(" ")
        comment = fields[7].decode("cp1252").rstrip(" ")
        name = fields[12].decode("cp1252").rstrip(" ")
        loans.append((title, comment, read_table(folder, name, fields[4])))
    return tuple(loans)


KEPT = re.compile(r"^Ferrow-(unsaved|replaced)-.*\.(tmp|dat)$", re.IGNORECASE)


def kept_states(folder):
    return [read_state(folder, e) for e in sorted(os.listdir(folder)) if KEPT.match(e)]


def show(state):
    if state is None:
        return "(none)"
    return "[" + "; ".join("%s|%s|%s" % (t, c, " ".join("%d:%d" % a for a in tb)
                                                  if isinstance(tb, tuple) else tb)
                           for t, c, tb in state) + "]"


# --- The operations ----------------------------------------------------------------------------

S0 = tuple(loan(r) for r in range(1, 5))
S_UPDATE = (loan(1), loan(2, comment_gen=1), loan(3), loan(4))
S_DETAIL = (loan(1), loan(2), loan(3, table_gen=1), loan(4))
S_DELETE = (loan(1), loan(3), loan(4))
S_ADD = S0 + (NEW_LOAN,)
S_ALL = (loan(2, comment_gen=1), loan(3, table_gen=1), loan(4), NEW_LOAN)
EMPTY = ()
S_TITLE = (("Edited", "r1 gen0", table(1, 0)),) + S0[1:]

UPDATE = ["update", "2", "r2 gen1"]
DETAIL = ["detail", "3", ",".join("%d=%d" % a for a in table(3, 1))]
DELETE = ["delete", "2"]
ADD = ["add", "Loan 5", "r5 gen1"]
ALL_EDITS = UPDATE + DETAIL + ["delete", "1"] + ADD


class Folder:
    """A folder's loans as a moment: Ferrow.dat, the Working file and the kept copies."""

    def __init__(self, main, working=None, kept=()):
        self.main, self.working, self.kept = main, working, list(kept)

    def states(self):
        return [s for s in [self.main, self.working] + self.kept if s is not None]

    def restarted(self, answer):
        """(Ferrow.dat, kept copies) after a start answering `answer` and the exit save."""
        if self.working is None or self.working == self.main:
            return self.main, self.kept
        if answer == "no":
            return self.main, self.kept + [self.working]
        return self.working, self.kept


IMPORTED = (("Loan 5", "r5 gen1", ()), ("Loan 6", "r6 gen1", ()))
IMPORT_FILE = ("number,title,comment,principal,annual_rate,term_months,start_month,start_year,"
               "payment,detail_file,recurring_prepayment,recurring_from,recurring_to\n" +
               "".join("%d,%s,%s,100000.00,7.50,12,1,2020,,,0.00,0,0\n" % (i + 1, t, c)
                       for i, (t, c, _) in enumerate(IMPORTED)))


def op(steps, swept, before, after, answer="no", leftover=False, cli=False, desktop=None):
    """A session: the answer to the recovery question, its steps, the steps whose calls are
    killed (None: all), the folder before and after them, whether the folder starts with the
    Working file of a run killed after ALL_EDITS, and whether it is the command line's import
    or the desktop program itself (desktop_session.sh's mode; the steps are then the driver's
    that make the same calls) instead of the driver."""
    return {"answer": answer, "steps": steps, "swept": swept, "before": before, "after": after,
            "leftover": leftover, "cli": cli, "desktop": desktop}


OPERATIONS = {
    "start-up copy": op(["exit"], {"start"}, Folder(S0), Folder(S0, S0)),
    "update": op(UPDATE + ["exit"], {"update"}, Folder(S0, S0), Folder(S0, S_UPDATE)),
    "detail save": op(DETAIL + ["exit"], {"detail"}, Folder(S0, S0), Folder(S0, S_DETAIL)),
    "delete": op(DELETE + ["exit"], {"delete"}, Folder(S0, S0), Folder(S0, S_DELETE)),
    "add": op(ADD + ["exit"], {"add"}, Folder(S0, S0), Folder(S0, S_ADD)),
    "purge": op(["purge", "exit"], {"purge"}, Folder(S0, S0), Folder(EMPTY, EMPTY)),
    "exit save": op(ALL_EDITS + ["exit"], {"exit"}, Folder(S0, S_ALL), Folder(S_ALL)),
    "recovery Yes": op(["exit"], None, Folder(S0, S_ALL), Folder(S_ALL), "yes", True),
    "recovery No": op(["exit"], None, Folder(S0, S_ALL), Folder(S0, None, [S_ALL]), "no", True),
    "import (cli)": op([], None, Folder(S0), Folder(S0 + IMPORTED), cli=True),
    "desktop: edit": op(["update", "1", "Edited", "exit"], None, Folder(S0), Folder(S_TITLE),
                        desktop="edit"),
    "desktop: delete": op(["delete", "1", "exit"], None, Folder(S0), Folder(S0[1:]),
                          desktop="delete"),
    "desktop: detail": op(["detail", "1", "1=2011,2=1012,3=1013", "exit"], None, Folder(S0),
                          Folder(((("Loan 1", "r1 gen0", ((1, 2011), (2, 1012), (3, 1013))),) +
                                  S0[1:])), desktop="detail"),
    "desktop: add": op(ADD + ["exit"], None, Folder(S0), Folder(S_ADD), desktop="add"),
    "desktop: purge": op(["purge", "exit"], None, Folder(S0), Folder(EMPTY), desktop="purge"),
    "desktop: Yes": op(["exit"], None, Folder(S0, S_ALL), Folder(S_ALL), "yes", True,
                       desktop="yes"),
    "desktop: No": op(["exit"], None, Folder(S0, S_ALL), Folder(S0, None, [S_ALL]), "no", True,
                      desktop="no"),
}

# --- Running -----------------------------------------------------------------------------------


def run_driver(args, driver, folder, answer, steps, tracer=()):
    return subprocess.run(list(tracer) + [driver, folder, answer] + steps, capture_output=True,
                          text=True, errors="replace", timeout=120)


NO_DISPLAY = re.compile(r"cannot reach the display|could not connect to display")


def run_desktop(args, folder, mode, tracer=()):
    """The desktop program's session; its status in returncode (137 when it was killed). A start
    that could not reach the display, which happens now and then on a busy machine before the
    program has touched the folder, is tried again."""
    run = folder + ".run"
    os.makedirs(run, exist_ok=True)
    command = ["sh", os.path.join(HERE, "desktop_session.sh"), run, mode] + list(tracer) + [
        args.desktop, "--dir", folder]
    env = dict(os.environ)
    if args.display:
        env["DISPLAY"] = args.display
    else:
        command = [os.path.join(HERE, "xvfb-exec")] + command
    for attempt in range(3):
        try:
            done = subprocess.run(command, capture_output=True, text=True, errors="replace",
                                  timeout=90, env=env)
            with open(os.path.join(run, "status")) as f:
                done.returncode = int(f.read().split()[1])
        except (OSError, IndexError, ValueError, subprocess.TimeoutExpired) as e:
            done = subprocess.CompletedProcess(command, -1, "", "the session did not end: %s" % e)
        if done.returncode in (0, 137):
            return done
        with open(os.path.join(run, "program.log"), errors="replace") as f:
            done.stderr += f.read()
        if not NO_DISPLAY.search(done.stderr):
            break
        RETRIED.append(NO_DISPLAY.search(done.stderr).group(0))
    return done


RETRIED = []  # the sessions started again because the display could not be reached


def run_operation(args, work, name, folder, tracer=()):
    o = OPERATIONS[name]
    if o["desktop"]:
        return run_desktop(args, folder, o["desktop"], tracer)
    if not o["cli"]:
        return run_driver(args, args.driver, folder, o["answer"], o["steps"], tracer)
    command = [args.cli, "import", "loans", os.path.join(work, "import.csv"), "--dir", folder]
    return subprocess.run(list(tracer) + command, capture_output=True, text=True,
                          errors="replace", timeout=120)


def traced_calls(trace, folder, phases):
    """The swept calls of the first thread in the data folder: (point, its form with the names
    relative to the folder and the temporary names' random part left out), in order."""
    counts, calls, phase, first = {}, [], None, None
    call = re.compile(r"^(\d+)\s+(\w+)\((.*)$")
    temporary = re.compile(r"\.[0-9a-f]{8}\.tmp")
    with open(trace) as f:
        for line in f:
            m = call.match(line)
            if not m:
                continue
            tid, name, rest = int(m.group(1)), m.group(2), m.group(3)
            first = tid if first is None else first
            inside = folder in rest
            if tid != first:
                if inside:
                    raise RuntimeError("a second thread works in the data folder: " + line)
                continue
            if name == "write" and rest.startswith("1<"):
                marker = re.search(r'"(step \w+|done)\\n"', rest)
                if marker:
                    phase = marker.group(1)[5:] if marker.group(1) != "done" else None
                    continue
            counts[name] = counts.get(name, 0) + 1
            if (phases is None or phase in phases) and inside:
                names = [os.path.relpath(p, folder) for p in
                         re.findall(r'[<"](' + re.escape(folder) + r'[^>"]*)[>"]', rest)]
                sizes = re.findall(r", (\d+), (\d+)(?:\)| <unfinished)", rest)
                form = " ".join([name] + [temporary.sub(".*.tmp", n) for n in names] +
                                ["%s@%s" % sz for sz in sizes[:1]])
                calls.append(((name, counts[name]), form))
    return calls


def points_of(args, work, name, folder):
    """(syscall, n) of every swept call the session makes in the data folder in its swept
    steps; for the desktop program, also whether the driver makes the same calls."""
    o = OPERATIONS[name]
    trace = folder + ".trace"
    tracer = ["strace", "-f", "-qq", "-y", "-o", trace, "-e", "trace=" + ",".join(SWEPT)]
    done = run_operation(args, work, name, folder, tracer)
    if done.returncode != 0:
        raise RuntimeError("%s failed untraced: %s" % (name, done.stderr))
    calls = traced_calls(trace, folder, o["swept"])
    final = o["after"].working if o["after"].working is not None else o["after"].main
    if read_state(folder, "Ferrow.dat") != final:
        raise RuntimeError("%s untraced ends with %s, not %s" % (
            name, show(read_state(folder, "Ferrow.dat")), show(final)))
    if o["desktop"]:
        same = folder + "-driver"
        shutil.copytree(os.path.join(work, "start-" + slug(name)), same, symlinks=True)
        driven = run_driver(args, args.driver, same, o["answer"], o["steps"], tracer[:5] + [
            same + ".trace"] + tracer[6:])
        if driven.returncode != 0:
            raise RuntimeError("the driver failed: " + driven.stderr)
        ours = [form for _, form in traced_calls(same + ".trace", same, None)]
        theirs = [form for _, form in calls]
        if ours != theirs:
            raise RuntimeError("%s makes other calls than the driver:\n  %s\nthe driver:\n  %s"
                               % (name, "\n  ".join(theirs), "\n  ".join(ours)))
        print("%s: the same %d calls as session_driver %s %s" % (
            name, len(ours), o["answer"], " ".join(o["steps"])))
    return [point for point, _ in calls]


def sweep_point(args, work, op, point, index):
    before, after = OPERATIONS[op]["before"], OPERATIONS[op]["after"]
    syscall, n = point
    base = os.path.join(work, "p%d" % index)
    killed = base + "-killed"
    shutil.copytree(os.path.join(work, "start-" + slug(op)), killed, symlinks=True)
    tracer = ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + syscall, "-e",
              "inject=%s:signal=KILL:when=%d" % (syscall, n)]
    run = run_operation(args, work, op, killed, tracer)
    result = {"op": op, "point": "%s #%d" % point, "errors": []}
    if run.returncode not in (-9, 137):
        said = run.stderr.strip().splitlines()
        result["errors"].append("not killed (status %d%s)" % (
            run.returncode, ": " + said[-1] if said else ""))
    at_kill = read_state(killed, "Ferrow.dat")
    result["kill"] = classify(at_kill, [], before.main, [], after.main, [], strict_kept=False)
    tie = moment_of(killed, before, after, result["kill"])
    if result["kill"] == "mixed":
        result["errors"].append("Ferrow.dat at the kill: " + show(at_kill))
    for restart in ("no", "yes"):
        folder = base + "-" + restart
        shutil.copytree(killed, folder, symlinks=True)
        done = run_driver(args, args.driver, folder, restart, ["exit"])
        main, kept = read_state(folder, "Ferrow.dat"), kept_states(folder)
        b_main, b_kept = before.restarted(restart)
        a_main, a_kept = after.restarted(restart)
        verdict = classify(main, kept, b_main, b_kept, a_main, a_kept, tie=tie,
                           known=before.states() + after.states())
        result[restart] = verdict
        if done.returncode != 0:
            result["errors"].append("restart %s failed: %s" % (restart, done.stderr.strip()))
        if verdict == "mixed":
            result["errors"].append("restart %s: Ferrow.dat %s, kept %s" % (
                restart, show(main), ", ".join(show(k) for k in kept) or "none"))
        if not args.keep:
            shutil.rmtree(folder)
    if not args.keep:
        shutil.rmtree(killed)
    return result


def classify(main, kept, b_main, b_kept, a_main, a_kept, strict_kept=True, tie="before",
             known=()):
    """"before" or "after" when Ferrow.dat is that moment's and its kept copies are there, each
    whole; any further kept copy (a copy of what a recovery replaced, say) must be a whole state
    of one of the two moments, which `known` adds to. Exactly the kept copies of a moment count
    first; when both moments would give the same, `tie`."""
    whole = {b_main, a_main} | set(b_kept) | set(a_kept) | set(known)
    if strict_kept and any(k not in whole for k in kept):
        return "mixed"
    moments = (("before", b_main, b_kept), ("after", a_main, a_kept))
    exact = [name for name, m, k in moments
             if main == m and sorted(map(repr, kept)) == sorted(map(repr, k))]
    found = exact or [name for name, m, k in moments
                      if main == m and all(kept.count(s) >= k.count(s) for s in set(k))]
    if not found:
        return "mixed"
    return found[0] if len(found) == 1 else tie


def moment_of(folder, before, after, fallback):
    """Which of the two moments the folder a kill left is, when the restarts cannot tell."""
    main, working = read_state(folder, "Ferrow.dat"), read_state(folder, "Ferrow.tmp")
    if working == main:
        working = None
    kept = sorted(map(repr, kept_states(folder)))
    for name, m in (("before", before), ("after", after)):
        w = None if m.working == m.main else m.working
        if (main, working, kept) == (m.main, w, sorted(map(repr, m.kept))):
            return name
    return fallback


def slug(op):
    return re.sub(r"\W+", "-", op)


def prepare(args, work, op):
    """The folder the operation starts from, and its swept points."""
    start = os.path.join(work, "start-" + slug(op))
    write_first_folder(start)
    if OPERATIONS[op]["leftover"]:
        made = run_driver(args, args.driver, start, "no", ALL_EDITS + ["quit"])
        if made.returncode != 0:
            raise RuntimeError("the leftover could not be made: " + made.stderr)
    dry = os.path.join(work, "dry-" + slug(op))
    shutil.copytree(start, dry, symlinks=True)
    return points_of(args, work, op, dry)


def print_table(results, order, points_by_op):
    head = "%-14s %6s   %-18s   %-18s   %-18s" % ("operation", "points", "Ferrow.dat at kill",
                                                  "restart No", "restart Yes")
    print(head)
    print("%-14s %6s   %-18s   %-18s   %-18s" % ("", "", *(["before after mixed"] * 3)))
    total = 0
    for op in order:
        rows = [r for r in results if r["op"] == op]
        total += len(rows)
        cells = []
        for column in ("kill", "no", "yes"):
            cells.append("%6d %5d %5d" % tuple(sum(1 for r in rows if r[column] == v)
                                                for v in ("before", "after", "mixed")))
        print("%-14s %6d   %s   %s   %s" % (op, len(rows), *cells))
    print("%-14s %6d" % ("all", total))
    for op in order:
        calls = {}
        for name, _ in points_by_op[op]:
            calls[name] = calls.get(name, 0) + 1
        print("  %s: %s" % (op, ", ".join("%s x%d" % c for c in sorted(calls.items()))))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--driver", required=True)
    parser.add_argument("--cli", help="the command line, whose import is swept as well")
    parser.add_argument("--desktop", help="the desktop program, whose sessions are swept too")
    parser.add_argument("--display", help="a display for the desktop program, one session at "
                        "a time, \"env\" for $DISPLAY (otherwise each session has a virtual "
                        "display of its own, xvfb-exec)")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--only", default="")
    parser.add_argument("--keep", help="keep the folders in this directory")
    parser.add_argument("--points", action="store_true",
                        help="also print each point: Ferrow.dat at the kill, restart No, Yes")
    args = parser.parse_args()
    args.driver = os.path.abspath(args.driver)
    args.cli = args.cli and os.path.abspath(args.cli)
    args.desktop = args.desktop and os.path.abspath(args.desktop)
    if args.display == "env":
        args.display = os.environ.get("DISPLAY")
        if not args.display:
            print("--display env: DISPLAY is not set")
            return 2
    if shutil.which("strace") is None:
        print("strace is not installed: nothing swept")
        return 77
    probe = subprocess.run(["strace", "-qq", "-o", "/dev/null", "true"], capture_output=True)
    if probe.returncode != 0:
        print("strace cannot trace here: " + probe.stderr.decode(errors="replace"))
        return 77
    order = [op for op in OPERATIONS if (not args.only or op in args.only.split(",")) and
             (args.cli or not OPERATIONS[op]["cli"]) and
             (args.desktop or not OPERATIONS[op]["desktop"])]
    began = time.monotonic()
    work = args.keep or tempfile.mkdtemp(prefix="kill-sweep-")
    os.makedirs(work, exist_ok=True)
    with open(os.path.join(work, "import.csv"), "w") as f:
        f.write(IMPORT_FILE)
    try:
        points_by_op = {op: prepare(args, work, op) for op in order}
        tasks = list(enumerate((op, p) for op in order for p in points_by_op[op]))
        sweep = lambda t: sweep_point(args, work, t[1][0], t[1][1], t[0])
        shared = [t for t in tasks if args.display and OPERATIONS[t[1][0]]["desktop"]]
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            results = list(pool.map(sweep, [t for t in tasks if t not in shared]))
        # One display shows one session at a time, or their windows would be mixed up.
        results += [sweep(t) for t in shared]
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    print_table(results, order, points_by_op)
    if args.points:
        letter = {"before": "b", "after": "a", "mixed": "M"}
        for op in order:
            print("%s: %s" % (op, "  ".join(
                "%s %s%s%s" % (r["point"].replace(" ", ""), letter[r["kill"]], letter[r["no"]],
                               letter[r["yes"]]) for r in results if r["op"] == op)))
    failed = [r for r in results if r["errors"]]
    for r in failed:
        print("FAILED %s at %s: %s" % (r["op"], r["point"], "; ".join(r["errors"])))
    empty = [op for op in order if not points_by_op[op]]
    for op in empty:
        print("FAILED %s: no call to kill" % op)
    if RETRIED:
        print("%d starts of the desktop program could not reach the display and were tried "
              "again (%s)" % (len(RETRIED), ", ".join(sorted(set(RETRIED)))))
    print("%d points in %.1f s" % (len(results), time.monotonic() - began))
    return 1 if failed or empty else 0


if __name__ == "__main__":
    sys.exit(main())
