#!/usr/bin/env bash
# Makes the packages from the install rules, with CMake's CPack, and prints the path of the one made:
#   bash scripts/package.sh             plumbo_<version>_amd64.deb, in build-deb/
#   bash scripts/package.sh --qt6       the same built with Qt 6, in build-deb-qt6/
#                                       (also PLUMBO_QT_MAJOR=6)
#   bash scripts/package.sh --windows   Plumbo-<version>-win64.zip and the setup program
#                                       Plumbo-<version>-setup.exe, beside the Windows build
#                                       (build-win/, or $PLUMBO_WINDOWS_BUILD_DIR): both paths
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
[ "${1:-}" != --qt6 ] || { export PLUMBO_QT_MAJOR=6; shift; }
case "${1:-}" in
    --windows)
        # The setup program is made with NSIS, its 64-bit stubs.
        exe=$(bash scripts/build-windows.sh)
        build="$(dirname "$exe")"
        rm -f "$build"/Plumbo-*-win64.zip "$build"/Plumbo-*-setup.exe
        (cd "$build" && cpack -G ZIP >&2)
        zip=$(ls "$build"/Plumbo-*-win64.zip)
        version=${zip##*/Plumbo-}
        version=${version%-win64.zip}
        makensis -INPUTCHARSET UTF8 -V2 -DVERSION="$version" -DBUILD="$build" \
            -DSOURCE="$PWD/dist/windows" -DOUTFILE="$build/Plumbo-$version-setup.exe" \
            dist/windows/plumbo.nsi >&2
        echo "$zip"
        echo "$build/Plumbo-$version-setup.exe"
        ;;
    "")
        # The screen savers of MATE and XFCE (where the release has it) say where they run their
        # themes, which is where the package puts Plumbo for them.
        bash scripts/deps.sh build package >&2
        build=$(build_dir deb)
        # Built as Debian builds its packages: its compiler and linker hardening.
        export DEB_BUILD_MAINT_OPTIONS=hardening=+all
        CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
        LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
            cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
                -DPLUMBO_QT_MAJOR="${PLUMBO_QT_MAJOR:-5}" -DPLUMBO_TESTS=OFF >&2
        cmake --build "$build" -j"$(nproc)" >&2
        rm -f "$build"/plumbo_*.deb
        (cd "$build" && cpack -G DEB >&2)
        ls "$PWD"/$build/plumbo_*.deb
        ;;
    *) echo "usage: $0 [--qt6] [--windows]" >&2; exit 2 ;;
esac
