#!/usr/bin/env bash
# Provides the static Qt 5.15 for 64-bit Windows (qtbase, win32-g++) in /opt/qt5-mingw64-static,
# which the cross build expects. It is made once and reused:
#   1. already there: nothing to do;
#   2. the prebuilt archive beside the project (../shared/toolchains/): unpacked (seconds);
#   3. otherwise built from Debian's qtbase source package (about 75 minutes on two cores).
# Prints the toolkit's directory.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=/opt/qt5-mingw64-static
archive="$PWD/../shared/toolchains/qt5-mingw64-static-5.15.8.tar.xz"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

if [ -f "$prefix/lib/cmake/Qt5/Qt5Config.cmake" ]; then
    echo "$prefix"
    exit 0
fi

if [ -f "$archive" ]; then
    $sudo tar -xJf "$archive" -C /opt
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
build="$cache/build"
mkdir -p "$build"
cd "$build"
if [ ! -f Makefile ]; then
    "$src/configure" -prefix "$prefix" -opensource -confirm-license \
        -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32- \
        -static -static-runtime -release -opengl desktop -no-angle \
        -qt-zlib -qt-libpng -qt-pcre -qt-harfbuzz -no-freetype -no-fontconfig -no-icu \
        -no-openssl -no-dbus -no-vulkan -no-feature-tabletevent \
        -no-feature-sql -no-feature-network -no-feature-xml -no-feature-concurrent \
        -no-feature-printer -nomake examples -nomake tests >configure.log
fi
make -j"$(nproc)" >make.log
$sudo make install >install.log
echo "$prefix"
