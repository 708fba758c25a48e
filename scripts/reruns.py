#!/usr/bin/env python3
"""Which failed cases of a ctest run may run once more, and what their rerun says.

A case may run again only when its one failure is a wait that ran out (the tests say "wait ran
out:", tests/support/waits.h), in a test that ran to its end: ctest saw a plain failure (no time-out,
no signal), the test's own report is whole, and nothing in its output is a sanitizer's report.

  reruns.py cases <first results folder> <ctest's output>
      prints "<test>\t<function:row>" for each case to run again, or says why none may and
      exits with 1
  reruns.py cases <first results folder> --test <test>
      the same for a test run without ctest (the package's tests), which failed
  reruns.py account <first results folder> <rerun results folder> <test> <function:row>
      prints one line: the case, how long it waited of its ceiling for what, and how long the same
      wait took on the rerun
"""
import re
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

RAN_OUT = "wait ran out:"
# A report of the sanitizers, but for the abort the tests send a program that hung, to learn where
# it stood (tests/support/plumboprocess.h).
SANITIZER = re.compile(
    r"ERROR: AddressSanitizer: (?!ABRT)|ERROR: LeakSanitizer|runtime error:|"
    r"SUMMARY: UndefinedBehaviorSanitizer|WARNING: ThreadSanitizer")


def waits(folder, test):
    """The waits a test recorded: (function, row, what, elapsed ms, ceiling ms, outcome)."""
    path = Path(folder) / f"{test}.waits"
    if not path.exists():
        return []
    rows = []
    for line in path.read_text(errors="replace").splitlines():
        fields = line.split("\t")
        if len(fields) == 6:
            rows.append((fields[0], fields[1], fields[2], int(fields[3]), int(fields[4]), fields[5]))
    return rows


def case_name(function, row):
    return f"{function}({row})" if row else f"{function}()"


def failed_tests(ctest_output):
    """The tests ctest saw fail, each with how: 'Failed', 'Timeout', 'Exception: SegFault' ..."""
    found = {}
    for line in Path(ctest_output).read_text(errors="replace").splitlines():
        match = re.search(r"Test +#\d+: (\S+) \.+\*\*\*(.+?)\s+[\d.]+ sec$", line)
        if match:
            found[match.group(1)] = match.group(2).strip()
    return found


def outputs(folder):
    """Each test's whole output, from ctest's JUnit file."""
    path = Path(folder) / "ctest.xml"
    if not path.exists():
        return {}
    tree = ElementTree.parse(path)
    return {case.get("name"): (case.findtext("system-out") or "") for case in tree.iter("testcase")}


def cases(folder, ctest_output, test=None):
    reruns = []
    said = outputs(folder)
    failed = {test: "Failed"} if test else failed_tests(ctest_output)
    for test, how in failed.items():
        if how != "Failed":
            return f"{test}: {how}, which no rerun may hide"
        report = Path(folder) / f"{test}.txt"
        text = report.read_text(errors="replace") if report.exists() else ""
        if "Totals:" not in text:
            return f"{test}: its report ends before its end (a crash, or an abort)"
        if SANITIZER.search(text) or SANITIZER.search(said.get(test, "")):
            return f"{test}: the sanitizers reported"
        ran_out = {(f, r) for f, r, _, _, _, outcome in waits(folder, test) if outcome == "ran out"}
        for line in text.splitlines():
            if not line.startswith("FAIL!  : "):
                continue
            if RAN_OUT not in line:
                return f"{test}: {line[9:].strip()[:300]}"
            place = line[9:]
            named = [(f, r) for f, r in ran_out if re.match(
                r"\w+::" + re.escape(case_name(f, r)) + " ", place)]
            if not named:
                return f"{test}: a wait ran out in a case it did not record: {place[:200]}"
            function, row = named[0]
            # A test whose start or end failed runs whole.
            whole = function in ("initTestCase", "cleanupTestCase")
            reruns.append((test, "" if whole else f"{function}:{row}" if row else function))
    for test, testcase in reruns:
        print(f"{test}\t{testcase}")
    return None


def account(first, rerun, test, testcase):
    function, _, row = testcase.partition(":")
    before = [w for w in waits(first, test) if w[5] == "ran out" and (not function or w[:2] == (function, row))]
    if not before:
        return f"{test} {testcase or '(whole)'} ran again"
    f, r, what, elapsed, ceiling, _ = before[0]
    after = [w for w in waits(rerun, test) if w[:3] == (f, r, what)]
    then = f", then {after[0][3] / 1000:.1f} s" if after else ""
    return (f"{test} {case_name(f, r)} waited {elapsed / 1000:.1f} of {ceiling / 1000:g} s "
            f"for {what}{then}")


def main(argv):
    if argv[1:2] == ["cases"] and len(argv) in (4, 5):
        why = cases(argv[2], None, argv[4]) if argv[3] == "--test" else cases(argv[2], argv[3])
        if why:
            print(f"no rerun: {why}", file=sys.stderr)
            return 1
        return 0
    if len(argv) == 6 and argv[1] == "account":
        print(account(*argv[2:]))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
