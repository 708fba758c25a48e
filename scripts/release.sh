#!/usr/bin/env bash
# Makes a release of the checked-out commit into a folder, the same bytes wherever and whenever it
# is made from the same commit: the Windows setup program and zip, the Debian package of this
# Debian release, the source, winget's manifests (winget/), BUILDINFO.txt and SHA256SUMS of every
# other file. Installs what it needs, as the README's commands do.
#   bash scripts/release.sh DIR            the release, into DIR (made, or empty)
#   bash scripts/release.sh --check [DIR]  the same made twice, from two clones of this commit at
#                                          different paths, in different time zones and without
#                                          the compiler cache, and compared file for file (kept in
#                                          DIR, else in a temporary folder)
# With PLUMBO_SIGN_CERT and PLUMBO_SIGN_KEY (and PLUMBO_SIGN_TIMESTAMP_URL) the Windows files are
# signed (scripts/sign.sh); PLUMBO_RELEASE_URL is the address the files are downloaded from, which
# the winget manifests name.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
usage() { echo "usage: $0 DIR | --check [DIR]" >&2; exit 2; }
[ $# -ge 1 ] || usage

if [ "$1" = --check ]; then
    bash scripts/deps.sh build package windows release diffoscope-minimal
    work=${2:-$(mktemp -d)}
    mkdir -p "$work"
    commit=$(git rev-parse HEAD)
    shared=$(cd ../shared && pwd)
    started=$SECONDS
    made=()
    for place in "one/plumbo Pacific/Auckland" "two/a/deeper/path/plumbo America/Los_Angeles"; do
        read -r where zone <<<"$place"
        clone="$work/$where"
        rm -rf "$clone"
        mkdir -p "$(dirname "$clone")"
        git clone -q --no-hardlinks . "$clone"
        git -C "$clone" checkout -q "$commit"
        ln -sfn "$shared" "$(dirname "$clone")/shared"
        echo "release: building in $clone, TZ=$zone"
        (cd "$clone" && TZ=$zone CCACHE_DISABLE=1 bash scripts/release.sh "$clone/release" >"$clone/release.log" 2>&1) \
            || { tail -n 40 "$clone/release.log" >&2; exit 1; }
        made+=("$clone/release")
    done
    echo "release: both made in $((SECONDS - started)) s"
    different=0
    while IFS= read -r file; do
        if ! cmp -s "${made[0]}/$file" "${made[1]}/$file"; then
            echo "release: $file differs"
            different=1
            if command -v diffoscope >/dev/null; then
                diffoscope --text - "${made[0]}/$file" "${made[1]}/$file" | head -n 60 || true
            fi
        fi
    done < <(cd "${made[0]}" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
    if ! diff <(cd "${made[0]}" && find . -type f | LC_ALL=C sort) \
        <(cd "${made[1]}" && find . -type f | LC_ALL=C sort) >/dev/null; then
        echo "release: the two hold different files"
        different=1
    fi
    [ "$different" -eq 0 ] && echo "release: the same bytes, all $(find "${made[0]}" -type f | wc -l) files"
    exit "$different"
fi

out=$1
if [ -e "$out" ] && [ -n "$(ls -A "$out")" ]; then
    echo "release: $out is not empty" >&2
    exit 2
fi
bash scripts/deps.sh build package windows release
[ -z "$(git status --porcelain --untracked-files=no)" ] \
    || echo "release: the checkout has changes that are not committed; the release is of the files as they are"
release_epoch
export TZ=UTC

windows=$(bash scripts/package.sh --windows)
deb=$(bash scripts/package.sh)
zip=$(grep '\.zip$' <<<"$windows")
setup=$(grep 'setup\.exe$' <<<"$windows")
version=$(basename "$zip" -win64.zip)
version=${version#Plumbo-}

mkdir -p "$out"
out=$(cd "$out" && pwd)
cp "$setup" "$zip" "$deb" "$out/"
git archive --format=tar --prefix="Plumbo-$version/" HEAD | gzip -9n >"$out/Plumbo-$version-source.tar.gz"
url=${PLUMBO_RELEASE_URL:-https://plumbo.example/releases/$version}
[ -n "${PLUMBO_RELEASE_URL:-}" ] || echo "release: PLUMBO_RELEASE_URL is not set: the winget manifests name $url"
bash dist/windows/winget.sh "$out/$(basename "$setup")" "$version" "$url" "$out/winget"

read -r archive archive_sha < <(bash scripts/windows-toolkit.sh --archive)
first() { "$@" 2>&1 | head -n 1; }
{
    echo "Plumbo $version"
    echo "commit: $(git rev-parse HEAD)"
    echo "SOURCE_DATE_EPOCH: $SOURCE_DATE_EPOCH ($(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC'))"
    echo "Debian: $(. /etc/os-release && echo "$VERSION") ($(cat /etc/debian_version))"
    echo "g++: $(first g++ --version)"
    echo "MinGW-w64 g++: $(first x86_64-w64-mingw32-g++-posix --version)"
    echo "Qt (the Debian package): $(dpkg-query -W -f='${Version}' qtbase5-dev)"
    echo "Qt (Windows, static): $(sed -n 's/^set(PACKAGE_VERSION \(.*\))$/\1/p' "$(bash scripts/windows-toolkit.sh)/lib/cmake/Qt5Core/Qt5CoreConfigVersion.cmake")"
    echo "Windows toolkit archive: $(basename "$archive") sha256 $archive_sha"
    echo "Windows toolkit source: $(bash scripts/windows-toolkit.sh --source)"
    echo "NSIS: $(makensis -VERSION)"
    echo "CMake: $(first cmake --version)"
    echo "signed: $([ -n "${PLUMBO_SIGN_CERT:-}" ] && openssl x509 -in "$PLUMBO_SIGN_CERT" -noout -subject | sed 's/^subject=//' || echo no)"
} >"$out/BUILDINFO.txt"

(cd "$out" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort | xargs sha256sum >SHA256SUMS)
echo "release: Plumbo $version in $out:"
(cd "$out" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | while IFS= read -r file; do
    printf '  %-44s %10s  %s\n' "$file" "$(stat -c %s "$file")" "$(sha256sum "$file" | cut -d' ' -f1)"
done)
