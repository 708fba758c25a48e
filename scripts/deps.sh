#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that building, running and testing need, if any is missing.
# Usage: scripts/deps.sh [extra packages...]
# With PLUMBO_QT_MAJOR=6 the Qt 6 packages come too (Debian 12 keeps the OpenGL modules' CMake files
# in a package of their own; Debian 13 has them in qt6-base-dev).
# A package named with a leading '?' is installed where the release has it, and left out where
# it does not (xfce4-screensaver: Debian 13, not 12).
set -euo pipefail

packages=(cmake make g++ ccache pkg-config qtbase5-dev qtbase5-dev-tools qttools5-dev-tools qttranslations5-l10n fonts-wqy-microhei python3-pyatspi at-spi2-core dbus-daemon libgl-dev libxcb1-dev libxcb-xfixes0-dev
          libgl1-mesa-dri xvfb xauth xdotool x11-utils x11-apps imagemagick
          xsecurelock desktop-file-utils x11-xserver-utils xserver-xorg-core xserver-xorg-video-dummy
          qtwayland5 sway swayidle grim xwayland libwayland-dev libwayland-bin libxkbcommon-dev
          kwin-wayland plasma-wayland-protocols dbus-x11 cage "$@")
if [ "${PLUMBO_QT_MAJOR:-5}" = 6 ]; then
    packages+=(qt6-base-dev qt6-base-dev-tools '?libqt6opengl6-dev' qt6-wayland qt6-l10n-tools
               qt6-translations-l10n)
fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

missing=()
optional=()
for p in "${packages[@]}"; do
    if [ "${p#\?}" != "$p" ]; then
        installed "${p#\?}" || optional+=("${p#\?}")
    else
        installed "$p" || missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && [ ${#optional[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# What the release has is known from its package lists, fetched when there are none yet.
if [ ${#missing[@]} -gt 0 ] || [ -z "$(ls /var/lib/apt/lists/ 2>/dev/null | grep -m1 '_Packages')" ]; then
    $sudo apt-get update -qq
fi
for p in "${optional[@]}"; do
    if [ -n "$(apt-cache show --no-all-versions "$p" 2>/dev/null)" ]; then
        missing+=("$p")
    else
        echo "Not in this release, left out: $p"
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
