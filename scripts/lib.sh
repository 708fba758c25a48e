# Sourced by the scripts: where each build goes, and root's commands for one who is not root.
# PLUMBO_QT_MAJOR=6 gives the Qt 6 folders; PLUMBO_BUILD_DIR and PLUMBO_WINDOWS_BUILD_DIR name
# other folders for the native and the Windows build.

# build_dir native|asan|deb|bench|windows: the folder, relative to the checkout unless set absolute.
build_dir() {
    local suffix=""
    [ "${PLUMBO_QT_MAJOR:-5}" = 5 ] || suffix="-qt${PLUMBO_QT_MAJOR}"
    case "$1" in
        native) echo "${PLUMBO_BUILD_DIR:-build$suffix}" ;;
        asan) echo "build-asan$suffix" ;;
        deb) echo "build-deb$suffix" ;;
        bench) echo "build-bench$suffix" ;;
        windows) echo "${PLUMBO_WINDOWS_BUILD_DIR:-build-win}" ;;
        *) echo "build_dir: no build '$1'" >&2; return 2 ;;
    esac
}

# The same, absolute.
build_path() {
    local dir
    dir=$(build_dir "$1") || return
    case "$dir" in
        /*) echo "$dir" ;;
        *) echo "$PWD/$dir" ;;
    esac
}

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

# SOURCE_DATE_EPOCH, exported for every step of a build that is packaged: unless set, the last
# commit's time; outside a checkout (an unpacked source archive), the time its files carry.
release_epoch() {
    if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
        SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || stat -c %Y CMakeLists.txt)
    fi
    export SOURCE_DATE_EPOCH
}

# The processors this shell may use: those it may run on (nproc), fewer where its control group's
# quota gives less time than that (cgroup v2's cpu.max, v1's cfs quota, the tightest on the way to
# the root). PLUMBO_CPUS says it outright (.ci/run passes the host's into a root, which has no
# control groups of its own to read).
machine_cpus() {
    if [ -n "${PLUMBO_CPUS:-}" ]; then
        echo "$PLUMBO_CPUS"
        return
    fi
    local cpus path limit quota period
    cpus=$(nproc)
    while IFS=: read -r _ controllers path; do
        limit=""
        case ",$controllers," in
            ,,) for root in /sys/fs/cgroup /sys/fs/cgroup/unified; do
                    [ -f "$root/cgroup.controllers" ] && limit="$root" && break
                done ;;
            *,cpu,*) limit=/sys/fs/cgroup/cpu; [ -d "$limit" ] || limit=/sys/fs/cgroup/cpu,cpuacct ;;
        esac
        [ -n "$limit" ] && [ -d "$limit" ] || continue
        while :; do
            quota="" period=""
            if [ -f "$limit$path/cpu.max" ]; then
                read -r quota period <"$limit$path/cpu.max"
            elif [ -f "$limit$path/cpu.cfs_quota_us" ]; then
                quota=$(cat "$limit$path/cpu.cfs_quota_us")
                period=$(cat "$limit$path/cpu.cfs_period_us")
            fi
            if [[ "$quota" =~ ^[0-9]+$ ]] && [ "${period:-0}" -gt 0 ]; then
                quota=$(((quota + period - 1) / period))
                [ "$quota" -ge "$cpus" ] || cpus=$quota
            fi
            [ -n "$path" ] && [ "$path" != / ] || break
            path=$(dirname "$path")
        done
    done </proc/self/cgroup
    [ "$cpus" -ge 1 ] || cpus=1
    echo "$cpus"
}
