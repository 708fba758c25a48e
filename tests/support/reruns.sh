# Sourced by the suites that run QtTest programs themselves (the package's): a program run with its
# report in a folder, and once more, alone, for the cases that failed only because a wait ran out
# (scripts/reruns.py decides), each named in a line "rerun: <what waited how long>".
# PLUMBO_SUITE_RESULTS, set by scripts/test.sh, is where the reports are kept for the history.
results_root=${PLUMBO_SUITE_RESULTS:-$(mktemp -d)}
reruns_py="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/reruns.py"

qtest_with_rerun() {  # name, command...
    local name=$1 status=0 cases only testcase again
    shift
    mkdir -p "$results_root/first"
    PLUMBO_TEST_RESULTS="$results_root/first" PLUMBO_TEST_NAME="$name" "$@" || status=$?
    [ "$status" -ne 0 ] || return 0
    cases=$(python3 "$reruns_py" cases "$results_root/first" --test "$name") || return "$status"
    [ -n "$cases" ] || return "$status"
    only=$(cut -f2 <<<"$cases")
    # A case that is the test's start or end runs the whole test.
    grep -qx '' <<<"$only" && only=""
    echo "$name: runs again, alone: ${only:-every case}"
    mkdir -p "$results_root/rerun"
    again=0
    PLUMBO_TEST_ONLY="$only" PLUMBO_TEST_RESULTS="$results_root/rerun" PLUMBO_TEST_NAME="$name" "$@" \
        || again=$?
    while IFS= read -r testcase; do
        echo "rerun: $(python3 "$reruns_py" account "$results_root/first" "$results_root/rerun" "$name" \
            "$testcase")$([ "$again" -eq 0 ] || echo ', and failed again')"
    done < <(cut -f2 <<<"$cases")
    return "$again"
}
