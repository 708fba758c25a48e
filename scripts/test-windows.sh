#!/usr/bin/env bash
# Builds the Windows executable and tests it under Wine (with --build, only builds it and makes its
# archive and setup program). Reports itself skipped, with the reason, when the Windows toolkit
# cannot be had on this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! bash scripts/windows-toolkit.sh --available; then
    echo "windows: skipped: no static Qt for Windows: neither its archive in ../shared/toolchains/ nor a toolkit built here"
    echo "  (set PLUMBO_BUILD_QT=1 to build it from source, 35-75 minutes)"
    exit 0
fi
# Xorg's dummy driver and xrandr: monitors that come and go under Wine.
bash scripts/deps.sh wine wine64 python3-pefile imagemagick xdotool x11-apps unzip nsis \
    xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
made=$(bash scripts/package.sh --windows)
# --build: the executable, the archive and the setup program only, made ahead of the tests.
[ "${1:-}" != --build ] || exit 0
zip=$(grep '\.zip$' <<<"$made")
setup=$(grep 'setup\.exe$' <<<"$made")
bash tests/windows/run-wine-tests.sh "$(dirname "$zip")" "$zip" "$setup"
