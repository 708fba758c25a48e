#!/usr/bin/env bash
# The Debian package as people get it: made from the install rules, checked by lintian, installed
# by apt with what it depends on, used by an ordinary user through the menu entry, MATE's screen
# saver and xsecurelock, and purged. Installs and removes system-wide: root, or sudo.
# Usage: run-package-tests.sh <native build folder, holding tst_package and tst_locker>
set -uo pipefail
cd "$(dirname "$0")/../.."
build="$(cd "${1:-build}" && pwd)"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
set -e
# gsettings (libglib2.0-bin) chooses MATE's screen saver, xfconf-query (xfconf) XFCE's; pkill
# (procps) ends what a failed test left.
bash scripts/deps.sh package
deb=$(bash scripts/package.sh)
# XFCE's screen saver is packaged from Debian 13 on; without it, its tests have nothing to run in.
functions=()
if dpkg-query -W -f='${Status}' xfce4-screensaver 2>/dev/null | grep -q 'install ok installed'; then
    bash scripts/deps.sh xfconf
else
    echo "XFCE's screen saver is not packaged in this release: its tests do not run"
    functions=(settingsInUsersOwnFolder mateListsAndPreviews mateActivates locksAndPauses:MATE)
fi
set +e

passed=0
failed=0
# Each row with the seconds it took, for the history (scripts/test-history.sh).
row_clock=$(date +%s%N)
result() {  # name, status
    local took
    took=$(awk -v a="$row_clock" -v b="$(date +%s%N)" 'BEGIN { printf "%.1f", (b - a) / 1e9 }')
    row_clock=$(date +%s%N)
    if [ "$2" -eq 0 ]; then echo "PASS   : $1 ($took s)"; passed=$((passed + 1)); else echo "FAIL!  : $1 ($took s)"; failed=$((failed + 1)); fi
}

lintian --fail-on error,warning "$deb" 2>&1 | grep -v 'running with root privileges'
result "lintian: no error, no warning" "${PIPESTATUS[0]}"

# Whatever an earlier run left, then the package with its dependencies, as a user installs it.
$sudo apt-get purge -y -qq plumbo >/dev/null 2>&1
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$deb" >/dev/null
result "apt installs $(basename "$deb") with its dependencies" $?
files=$(dpkg -L plumbo)

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
# The installed program, started by the screen savers and the locker, on the seed whose first run
# of four pipes is long (tests/support/seeds.h): no run ends within what a test looks at.
export PLUMBO_SEED=35713
source tests/support/reruns.sh
qtest_with_rerun tst_package \
    xvfb-run -a -s "-screen 0 1280x720x24 -ac" "$build/tests/tst_package/tst_package" "${functions[@]}"
result "the menu entry's settings and the screen savers of MATE and XFCE, as an ordinary user" $?
PLUMBO_INSTALLED=/usr/lib/plumbo PLUMBO_LOCKER_SAVER=saver_plumbo qtest_with_rerun tst_locker \
    xvfb-run -a -s "-screen 0 1280x720x24 -ac" "$build/tests/tst_locker/tst_locker" lockOneScreen lockTwoMonitors
result "xsecurelock with XSECURELOCK_SAVER=saver_plumbo" $?

DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq plumbo >/dev/null
status=$?
# What is left of the package's files: only folders that other packages own too.
while IFS= read -r path; do
    if { [ -e "$path" ] || [ -L "$path" ]; } && ! dpkg -S "$path" >/dev/null 2>&1; then
        echo "left behind: $path"
        status=1
    fi
done <<<"$files"
result "apt purge leaves none of its files" $status

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
