#!/usr/bin/env bash
# The tests over the runs kept (scripts/test.sh keeps each run's results in PLUMBO_HISTORY; CI in
# /var/cache/plumbo-ci/history): for every test and every row of the Wine, package and release
# suites, how often it ran, how often it was run again after a wait ran out and how often it
# failed, its slowest time against its ceiling (ctest's time-out), and the wait that came closest
# to its own ceiling.
#   bash scripts/test-history.sh [folder]
set -euo pipefail
history=${1:-${PLUMBO_HISTORY:-/var/cache/plumbo-ci/history}}
[ -d "$history" ] || { echo "test-history: no history in $history" >&2; exit 2; }
exec python3 - "$history" <<'PYTHON'
import json
import re
import sys
import xml.etree.ElementTree as ElementTree
from collections import defaultdict
from pathlib import Path

history = Path(sys.argv[1])
runs = sorted(p for p in history.iterdir() if p.is_dir())
stats = defaultdict(lambda: {"runs": 0, "reruns": 0, "failed": 0, "slowest": 0.0, "ceiling": None,
                             "closest": None})

def wait_records(path):
    for line in path.read_text(errors="replace").splitlines():
        f = line.split("\t")
        if len(f) == 6 and f[3].isdigit() and f[4].isdigit() and int(f[4]) > 0:
            yield f[0], f[1], f[2], int(f[3]), int(f[4])

def closest(entry, what, elapsed, ceiling):
    ratio = elapsed / ceiling
    if entry["closest"] is None or ratio > entry["closest"][0]:
        entry["closest"] = (ratio, what, elapsed, ceiling)

for run in runs:
    reruns = (run / "results.txt").read_text(errors="replace") if (run / "results.txt").exists() else ""
    for suite in sorted(p for p in run.iterdir() if p.is_dir()):
        first = suite / "first"
        if (first / "ctest.xml").exists():
            timeouts = {}
            if (suite / "tests.json").exists():
                try:
                    for test in json.loads((suite / "tests.json").read_text()).get("tests", []):
                        for prop in test.get("properties", []):
                            if prop.get("name") == "TIMEOUT":
                                timeouts[test["name"]] = float(prop["value"])
                except ValueError:
                    pass
            for case in ElementTree.parse(first / "ctest.xml").iter("testcase"):
                name = f"{suite.name}: {case.get('name')}"
                entry = stats[name]
                entry["runs"] += 1
                failed = case.get("status") == "fail"
                again = suite / "rerun" / f"{case.get('name')}.txt"
                if failed and again.exists():
                    entry["reruns"] += 1
                    failed = "FAIL!" in again.read_text(errors="replace")
                entry["failed"] += failed
                entry["slowest"] = max(entry["slowest"], float(case.get("time") or 0))
                entry["ceiling"] = timeouts.get(case.get("name"), entry["ceiling"])
                waits = first / f"{case.get('name')}.waits"
                if waits.exists():
                    for function, row, what, elapsed, ceiling in wait_records(waits):
                        closest(entry, f"{function}({row}) {what}", elapsed, ceiling)
        output = suite / "output.txt"
        if output.exists():
            text = output.read_text(errors="replace")
            for match in re.finditer(r"^(PASS   |FAIL!  ): (.+?)(?: \(([\d.]+) s\))?$", text, re.M):
                entry = stats[f"{suite.name}: {match.group(2)}"]
                entry["runs"] += 1
                entry["failed"] += match.group(1).startswith("FAIL")
                if match.group(3):
                    entry["slowest"] = max(entry["slowest"], float(match.group(3)))
            for match in re.finditer(r"^rerun: (.+?) (?:waited|ran again)", text, re.M):
                stats[f"{suite.name}: {match.group(1)}"]["reruns"] += 1
        waits = suite / "rows.waits"
        if waits.exists():
            for function, row, what, elapsed, ceiling in wait_records(waits):
                closest(stats[f"{suite.name}: {function}"], what, elapsed, ceiling)

print(f"{len(runs)} run(s) kept in {history}")
print(f"{'test':70} {'runs':>4} {'rerun':>5} {'failed':>6} {'slowest':>9} {'ceiling':>8}  closest wait")
for name in sorted(stats):
    e = stats[name]
    ceiling = f"{e['ceiling']:.0f} s" if e["ceiling"] else "-"
    wait = ""
    if e["closest"]:
        ratio, what, elapsed, limit = e["closest"]
        wait = f"{elapsed / 1000:.1f} of {limit / 1000:g} s ({ratio:.0%}): {what}"
    print(f"{name[:70]:70} {e['runs']:>4} {e['reruns']:>5} {e['failed']:>6} "
          f"{e['slowest']:>7.1f} s {ceiling:>8}  {wait[:90]}")
PYTHON
