#!/usr/bin/env bash
# Provides the static Qt 5.15 for 64-bit Windows (qtbase, win32-g++, built for size) that the cross
# build expects, in /opt/qt5-mingw64-static, and prints its folder. The toolkit records where it
# came from (the archive's sha256, or the recipe below); one from anywhere else is replaced, never
# reused:
#   1. already there from the same source: nothing to do;
#   2. the prebuilt archive beside the project (../shared/toolchains/): unpacked (seconds);
#   3. otherwise built from Debian's qtbase source package (35-75 minutes on two cores).
#   bash scripts/windows-toolkit.sh              the toolkit, as above
#   bash scripts/windows-toolkit.sh --available  exits 0 when one of the three can be had here
#   bash scripts/windows-toolkit.sh --archive    prints the archive's path and sha256
#   bash scripts/windows-toolkit.sh --source     prints what the toolkit was built from
# PLUMBO_QT_WINDOWS_ARCHIVE and PLUMBO_QT_WINDOWS_PREFIX name another archive and folder (the
# benchmark compares toolkits with them).
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="${PLUMBO_QT_WINDOWS_PREFIX:-/opt/qt5-mingw64-static}"
archive="${PLUMBO_QT_WINDOWS_ARCHIVE:-$PWD/../shared/toolchains/qt5-mingw64-static-5.15.19-os7.tar.xz}"
record="$prefix/plumbo-toolkit.txt"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# The configuration, written once: what Plumbo needs of the toolkit, built for size, without the
# features it never uses; the prebuilt archive's own (its plumbo-configure-options.txt).
options=(-prefix "$prefix" -opensource -confirm-license
    -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32- -platform linux-g++
    -release -static -static-runtime -strip -opengl desktop -no-angle -nomake examples -nomake tests
    -no-pkg-config -no-icu -no-dbus -no-openssl -no-freetype -no-fontconfig
    -qt-zlib -qt-libpng -qt-pcre -qt-harfbuzz -no-libjpeg -no-gif -no-ico
    -no-feature-sql -no-feature-network -no-feature-xml -no-feature-concurrent -no-feature-printer
    -no-feature-vulkan -no-feature-tabletevent -no-direct2d -optimize-size
    -no-feature-graphicsview -no-feature-big_codecs -no-feature-mdiarea -no-feature-dockwidget
    -no-feature-calendarwidget -no-feature-colordialog -no-feature-fontdialog -no-feature-wizard
    -no-feature-undoview -no-feature-undostack -no-feature-topleveldomain -no-feature-style-stylesheet
    -no-feature-textodfwriter -no-feature-imageformat_ppm -no-feature-imageformat_xbm -no-feature-movie
    -no-feature-mimetype -no-feature-filedialog -no-style-fusion -no-feature-statemachine
    -no-feature-process -no-feature-sharedmemory -no-feature-systemsemaphore
    -no-feature-filesystemwatcher -no-feature-filesystemmodel -no-feature-completer -no-feature-pdf
    -no-feature-textmarkdownreader -no-feature-textmarkdownwriter -no-feature-systemtrayicon
    -no-feature-sessionmanager)

case "${1:-}" in
    --available)
        [ -f "$archive" ] || [ -n "${PLUMBO_BUILD_QT:-}" ] \
            || grep -q '^source ' "$record" 2>/dev/null
        exit
        ;;
    --archive)
        [ -f "$archive" ] || { echo "no toolkit archive at $archive" >&2; exit 1; }
        echo "$archive $(sha256sum "$archive" | cut -d' ' -f1)"
        exit 0
        ;;
    --source)
        # What the archive was built from, as the toolchains' README says it in the archive's row,
        # where that row names the archive's own sha256; else the recipe's source.
        if [ -f "$archive" ]; then
            sha=$(sha256sum "$archive" | cut -d' ' -f1)
            grep -F "\`$(basename "$archive")\`" "$(dirname "$archive")/README.md" 2>/dev/null | grep -F "$sha" \
                | awk -F'|' '{ print $4 }' | sed 's/\*\*//g; s/`//g; s/ *(below)//; s/^ *//; s/ *$//' | grep . \
                || echo "not recorded beside the archive"
        else
            ls -d "${PLUMBO_QT_CACHE:-$HOME/.cache/plumbo/qtbase-src}"/qtbase-opensource-src-*/ 2>/dev/null \
                | head -n 1 | xargs -r basename | sed 's/^/Debian source package /' || true
        fi
        exit 0
        ;;
    "") ;;
    *) echo "usage: $0 [--available|--archive|--source]" >&2; exit 2 ;;
esac

# The archive when there is one; else this recipe, named by the hash of its options.
if [ -f "$archive" ]; then
    wanted="archive $(sha256sum "$archive" | cut -d' ' -f1)"
else
    wanted="source $(printf '%s\n' "${options[@]}" | sha256sum | cut -d' ' -f1)"
fi
if [ -f "$prefix/lib/cmake/Qt5/Qt5Config.cmake" ] && [ "$(cat "$record" 2>/dev/null)" = "$wanted" ]; then
    echo "$prefix"
    exit 0
fi
if [ -e "$prefix" ]; then
    echo "windows-toolkit: $prefix holds $(cat "$record" 2>/dev/null || echo 'a toolkit of unknown origin'), not $wanted: replacing it" >&2
    $sudo rm -rf "$prefix"
fi

if [ -f "$archive" ]; then
    # Every archive holds qt5-mingw64-static/; unpacked beside, then moved, so that an interrupted
    # unpacking never passes for a toolkit.
    $sudo mkdir -p "$(dirname "$prefix")"
    unpack=$($sudo mktemp -d "$(dirname "$prefix")/.toolkit.XXXXXX")
    $sudo tar -xJf "$archive" -C "$unpack"
    echo "$wanted" | $sudo tee "$unpack/qt5-mingw64-static/plumbo-toolkit.txt" >/dev/null
    $sudo mv "$unpack/qt5-mingw64-static" "$prefix"
    $sudo rmdir "$unpack"
    echo "$prefix"
    exit 0
fi

# From source. Debian's source package lacks the tablet headers, so tablet events are off.
cache="${PLUMBO_QT_CACHE:-$HOME/.cache/plumbo/qtbase-src}"
mkdir -p "$cache"
cd "$cache"
if ! ls -d qtbase-opensource-src-*/ >/dev/null 2>&1; then
    if ! grep -rqs '^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/ \
        && ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/; then
        $sudo sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true
    fi
    $sudo apt-get update -qq
    apt-get source -qq qtbase-opensource-src >/dev/null
fi
src=$(ls -d "$cache"/qtbase-opensource-src-*/ | head -n 1)
build="$cache/build-${wanted#source }"
mkdir -p "$build"
cd "$build"
[ -f Makefile ] || "$src/configure" "${options[@]}" >configure.log
make -j"$(nproc)" >make.log
$sudo make install >install.log
echo "$wanted" | $sudo tee "$record" >/dev/null
echo "$prefix"
