#!/usr/bin/env bash
# What Plumbo.scr carries, from the link map the Windows build writes beside it (Plumbo.map): the
# bytes each library brings (the toolkit's, the C++ runtime's, Plumbo's own), and the largest
# objects. Sections that take no room in the file (.bss, the debug sections stripped) are left out.
#   bash scripts/size-report.sh [Windows build folder, default build-win] [objects, default 25]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
build=${1:-$(build_path windows)}
[ -f "$build/Plumbo.map" ] || { echo "size-report: no $build/Plumbo.map (bash scripts/build-windows.sh writes it)" >&2; exit 2; }
exec python3 - "$build/Plumbo.map" "$build/Plumbo.scr" "${2:-25}" <<'PYTHON'
import os
import re
import sys
from collections import defaultdict

map_path, exe, top = sys.argv[1], sys.argv[2], int(sys.argv[3])
entry = re.compile(r"^ (\.\S+)?\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$")
by_library = defaultdict(int)
by_object = defaultdict(int)
pending = None
started = False
with open(map_path, errors="replace") as lines:
    for line in lines:
        line = line.rstrip("\n")
        if line.startswith("Linker script and memory map"):
            started = True
            continue
        if not started:
            continue
        name_only = re.match(r"^ (\.\S+)$", line)
        if name_only:
            pending = name_only.group(1)
            continue
        match = entry.match(line)
        if not match:
            pending = None
            continue
        section = match.group(1) or pending
        pending = None
        if not section or section.startswith((".debug", ".bss", ".tbss")) or section == "COMMON":
            continue
        size = int(match.group(2), 16)
        where = match.group(3).strip()
        archive = re.match(r"^(.*?)\((.*)\)$", where)
        library = os.path.basename(archive.group(1)) if archive else os.path.basename(where)
        member = f"{library}({archive.group(2)})" if archive else library
        by_library[library] += size
        by_object[member] += size
total = sum(by_library.values())
print(f"{os.path.basename(exe)}: {os.path.getsize(exe):,} bytes; {total:,} in the sections of the link map")
print("\nby library:")
for library, size in sorted(by_library.items(), key=lambda item: -item[1]):
    if size >= 1000:
        print(f"  {size / 1e6:7.3f} MB  {library}")
print(f"\nthe {top} largest objects:")
for member, size in sorted(by_object.items(), key=lambda item: -item[1])[:top]:
    print(f"  {size / 1e6:7.3f} MB  {member}")
PYTHON
