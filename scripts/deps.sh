#!/usr/bin/env bash
# Installs the Debian packages a need takes, where any is missing, and nothing else:
#   bash scripts/deps.sh <need>... [package]...
#   build     configuring and building Plumbo.scr
#   run       running it, and run.sh's screenshot on a virtual display
#   test      the Linux tests: displays, compositors, lockers, the accessibility bus
#   asan      the sanitizer build (clang)
#   package   the Debian package and its tests (lintian, MATE's and XFCE's screen savers)
#   windows   the Windows build and its tests under Wine, and the setup program
#   release   what the release adds: signing, the manifests' check
# A package the release does not have at all stops it with exit code 77 and the line "deps: skipped:
# ...": the suite that needs it says it is skipped (Debian testing has no Wine at times).
# Any other word is a package. With PLUMBO_QT_MAJOR=6 the Qt 6 packages come with build and run
# (Debian 12 keeps the OpenGL modules' CMake files in a package of their own; Debian 13 has them in
# qt6-base-dev). A package named with a leading '?' is installed where the release has it, and left
# out where it does not (xfce4-screensaver: Debian 13, not 12).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
qt6=""
[ "${PLUMBO_QT_MAJOR:-5}" = 5 ] || qt6=1

packages=()
for need in "$@"; do
    case "$need" in
        build)
            # Wayland's protocols (libwayland-bin's scanner, plasma-wayland-protocols) tell the
            # saver when a compositor turns its outputs off.
            packages+=(cmake make g++ ccache pkg-config libgl-dev libxcb1-dev libwayland-dev
                       libwayland-bin plasma-wayland-protocols git)
            # The toolkit's own translations are compiled in.
            if [ -n "$qt6" ]; then
                packages+=(qt6-base-dev qt6-base-dev-tools '?libqt6opengl6-dev' qt6-l10n-tools
                           qt6-translations-l10n)
            else
                packages+=(qtbase5-dev qtbase5-dev-tools qttools5-dev-tools qttranslations5-l10n)
            fi
            ;;
        run)
            # The toolkit's Wayland platform, Mesa's GL; a virtual display and what takes its
            # picture.
            packages+=(libgl1-mesa-dri xvfb xauth x11-apps imagemagick)
            if [ -n "$qt6" ]; then
                packages+=(qt6-wayland)
            else
                packages+=(qtwayland5)
            fi
            ;;
        test)
            packages+=(fonts-wqy-microhei python3-pyatspi at-spi2-core dbus-daemon dbus-x11
                       libxcb-xfixes0-dev libxkbcommon-dev xdotool x11-utils xsecurelock
                       desktop-file-utils x11-xserver-utils xserver-xorg-core
                       xserver-xorg-video-dummy sway swayidle grim xwayland cage kwin-wayland)
            ;;
        asan)
            # llvm: its llvm-symbolizer names the frames of every leak the suppressions look at.
            packages+=(clang libclang-rt-dev llvm) ;;
        package)
            # dpkg-shlibdeps (dpkg-dev) works out the dependencies, CPack finds the binaries with
            # file; the screen savers of MATE and XFCE say where they run their themes; gsettings
            # (libglib2.0-bin) chooses MATE's, pkill (procps) ends what a failed test left.
            packages+=(dpkg-dev file lintian mate-screensaver '?xfce4-screensaver' dbus-x11 dbus
                       libglib2.0-bin procps) ;;
        windows)
            # MinGW-w64 and the build machine's own Qt 5 tools and translations, xz for the
            # toolkit's archive, NSIS for the setup; Wine and Xorg's dummy driver for the tests,
            # pefile for the executable's headers.
            packages+=(cmake make ccache git qt5-qmake qttools5-dev-tools
                       qttranslations5-l10n
                       g++-mingw-w64-x86-64-posix xz-utils nsis wine wine64 python3-pefile unzip
                       imagemagick xdotool x11-apps xvfb xauth xserver-xorg-core
                       xserver-xorg-video-dummy x11-xserver-utils) ;;
        release)
            # 7-Zip reads what an NSIS setup holds.
            packages+=(osslsigncode openssl python3-jsonschema python3-yaml git 7zip) ;;
        *) packages+=("$need") ;;
    esac
done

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

# What the release has is known from its package lists, fetched when there are none yet.
if [ ${#missing[@]} -gt 0 ] || [ -z "$(ls /var/lib/apt/lists/ 2>/dev/null | grep -m1 '_Packages')" ]; then
    "${as_root[@]}" apt-get update -qq
fi
for p in "${optional[@]}"; do
    if [ -n "$(apt-cache show --no-all-versions "$p" 2>/dev/null)" ]; then
        missing+=("$p")
    else
        echo "Not in this release, left out: $p"
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
# Each package once, in a stable order.
# What the release does not have, as apt says it: no candidate, or no such package.
mapfile -t absent < <(LC_ALL=C apt-get install -s -qq --no-install-recommends "${missing[@]}" 2>&1 \
    | sed -n "s/^E: Package '\(.*\)' has no installation candidate$/\1/p; s/^E: Unable to locate package \(.*\)$/\1/p")
if [ ${#absent[@]} -gt 0 ]; then
    echo "deps: skipped: $(. /etc/os-release && echo "${PRETTY_NAME:-this release}") has no package ${absent[*]} (for: $*)"
    exit 77
fi
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
echo "Installing: ${missing[*]}"
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
