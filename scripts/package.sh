#!/usr/bin/env bash
# Makes the packages from the install rules, with CMake's CPack, and prints the path of each made:
#   bash scripts/package.sh             plumbo_<version>_amd64.deb, in build-deb/
#   bash scripts/package.sh --qt6       the same built with Qt 6, in build-deb-qt6/
#                                       (also PLUMBO_QT_MAJOR=6)
#   bash scripts/package.sh --windows   Plumbo-<version>-win64.zip and the setup program
#                                       Plumbo-<version>-setup.exe, beside the Windows build
#                                       (build-win/, or $PLUMBO_WINDOWS_BUILD_DIR)
# The same sources give the same bytes: every step is dated by SOURCE_DATE_EPOCH, the last
# commit's time unless given, and no path of the checkout is kept. With PLUMBO_SIGN_CERT and
# PLUMBO_SIGN_KEY set, Plumbo.scr, the setup program and the uninstaller it writes are signed
# (scripts/sign.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
[ "${1:-}" != --qt6 ] || { export PLUMBO_QT_MAJOR=6; shift; }
release_epoch
signing=""
if [ -n "${PLUMBO_SIGN_CERT:-}${PLUMBO_SIGN_KEY:-}" ]; then
    [ -n "${PLUMBO_SIGN_CERT:-}" ] && [ -n "${PLUMBO_SIGN_KEY:-}" ] \
        || { echo "package: signing takes both PLUMBO_SIGN_CERT and PLUMBO_SIGN_KEY" >&2; exit 2; }
    signing=1
fi

# Every file of a folder dated as the release, for the archives that keep dates.
dated() { find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +; }

case "${1:-}" in
    --windows)
        exe=$(bash scripts/build-windows.sh)
        build="$(dirname "$exe")"
        version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
        # What the zip and the setup hold, staged once: Plumbo.scr is signed there, never in the
        # build, so that both carry the same file.
        stage="$build/stage"
        rm -rf "$stage" "$build"/Plumbo-*-win64.zip "$build"/Plumbo-*-setup.exe
        cmake --install "$build" --prefix "$stage" >&2
        [ -z "$signing" ] || bash scripts/sign.sh "$stage/Plumbo.scr" >&2
        dated "$stage"
        # Zip entries keep local times: the release's are UTC's.
        (cd "$build" && TZ=UTC cpack -G ZIP >&2)
        # The setup places Plumbo.scr from a function, which NSIS does not count towards the space
        # its components page says it takes: the file's size, in KiB, is told to it.
        size=$(( ($(stat -c %s "$stage/Plumbo.scr") + 1023) / 1024 ))
        nsis=(-INPUTCHARSET UTF8 -V2 -DVERSION="$version" -DBUILD="$stage" -DPROGRAM_KB="$size"
              -DSOURCE="$PWD/dist/windows" -DOUTFILE="$build/Plumbo-$version-setup.exe")
        [ -z "$signing" ] || nsis+=(-DSIGN="bash $PWD/scripts/sign.sh")
        makensis "${nsis[@]}" dist/windows/plumbo.nsi >&2
        echo "$build/Plumbo-$version-win64.zip"
        echo "$build/Plumbo-$version-setup.exe"
        ;;
    "")
        # The screen savers of MATE and XFCE (where the release has it) say where they run their
        # themes, which is where the package puts Plumbo for them.
        bash scripts/deps.sh build package >&2
        build=$(build_dir deb)
        # Built as Debian builds its packages: its compiler and linker hardening, the checkout's
        # path mapped away.
        export DEB_BUILD_MAINT_OPTIONS=hardening=+all
        CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
        CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
        LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
            cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
                -DPLUMBO_QT_MAJOR="${PLUMBO_QT_MAJOR:-5}" -DPLUMBO_TESTS=OFF >&2
        cmake --build "$build" -j"$(machine_cpus)" >&2
        rm -f "$build"/plumbo_*.deb
        (cd "$build" && TZ=UTC cpack -G DEB >&2)
        ls "$PWD"/$build/plumbo_*.deb
        ;;
    *) echo "usage: $0 [--qt6] [--windows]" >&2; exit 2 ;;
esac
