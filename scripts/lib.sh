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
