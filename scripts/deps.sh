#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that building, running and testing need, if any is missing.
# Usage: scripts/deps.sh [extra packages...]
set -euo pipefail

packages=(cmake make g++ pkg-config qtbase5-dev qtbase5-dev-tools libgl-dev libxcb1-dev libxcb-xfixes0-dev
          libgl1-mesa-dri xvfb xauth xdotool x11-utils x11-apps imagemagick
          xsecurelock desktop-file-utils x11-xserver-utils xserver-xorg-core xserver-xorg-video-dummy
          qtwayland5 sway swayidle grim xwayland libwayland-dev libwayland-bin libxkbcommon-dev "$@")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
