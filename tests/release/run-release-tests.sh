#!/usr/bin/env bash
# The release as a maintainer makes it and as users and winget check it: scripts/release.sh without
# signing, then signed with a throw-away certificate authority and code-signing certificate made
# here by openssl, then with a key that is not the certificate's.
# Usage: run-release-tests.sh
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
work=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1; rm -rf "$work"' EXIT
shared=$(cd ../shared && pwd)
export PLUMBO_RELEASE_URL=https://downloads.plumbo.example/releases/1.0.0
unset PLUMBO_SIGN_CERT PLUMBO_SIGN_KEY PLUMBO_SIGN_TIMESTAMP_URL

passed=0
failed=0
# Each row with the seconds it took, for the history (scripts/test-history.sh).
row_clock=$(date +%s%N)
result() {  # name, status
    local took
    took=$(awk -v a="$row_clock" -v b="$(date +%s%N)" 'BEGIN { printf "%.1f", (b - a) / 1e9 }')
    row_clock=$(date +%s%N)
    if [ "$2" -eq 0 ]; then echo "PASS   : $1 ($took s)"; passed=$((passed + 1)); else echo "FAIL!  : $1 ($took s)"; failed=$((failed + 1)); fi
}
# Runs release.sh into a folder; its output goes to <folder>.log, shown when it fails.
release() {  # folder
    bash scripts/release.sh "$1" >"$1.log" 2>&1
    local status=$?
    [ "$status" -eq 0 ] || tail -n 30 "$1.log"
    return "$status"
}

version=$(sed -n 's/^project(Plumbo VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
# The package's version names the Debian release it was built on: its number, or where it has
# none yet (testing), its name.
debian=$(. /etc/os-release && { [ -n "${VERSION_ID:-}" ] && echo "deb${VERSION_ID%%.*}" || echo "$VERSION_CODENAME"; })
deb="plumbo_${version}+${debian}_amd64.deb"
unsigned="$work/unsigned"
release "$unsigned"
result "release.sh makes a release" $?

status=0
expected="BUILDINFO.txt Plumbo-$version-setup.exe Plumbo-$version-source.tar.gz Plumbo-$version-win64.zip SHA256SUMS $deb winget/Plumbo.Plumbo.installer.yaml winget/Plumbo.Plumbo.locale.en-US.yaml winget/Plumbo.Plumbo.yaml"
made=$(cd "$unsigned" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
echo "version $version; made: $made"
[ "$made" = "$expected " ] || status=1
[ "$version" != 0.0.0 ] && [ "$(dpkg-deb -f "$unsigned/$deb" Version)" = "${version}+$debian" ] || status=1
unzip -Z1 "$unsigned/Plumbo-$version-win64.zip" | grep -qx "Plumbo-$version-win64/Plumbo.scr" || status=1
grep -qx "Plumbo $version" "$unsigned/BUILDINFO.txt" || status=1
grep -q "DisplayVersion: $version" "$unsigned/winget/Plumbo.Plumbo.installer.yaml" || status=1
result "every file, the package and the manifests carry version $version" $status

status=0
(cd "$unsigned" && sha256sum -c --quiet SHA256SUMS) || status=1
listed=$(sed 's/^[0-9a-f]*  //' "$unsigned/SHA256SUMS" | tr '\n' ' ')
[ "$listed" = "${expected/SHA256SUMS /} " ] || { echo "SHA256SUMS lists: $listed"; status=1; }
result "SHA256SUMS checks every other file" $status

status=0
cat "$unsigned/BUILDINFO.txt"
grep -qx "commit: $(git rev-parse HEAD)" "$unsigned/BUILDINFO.txt" || status=1
grep -q "^SOURCE_DATE_EPOCH: $(git log -1 --format=%ct) " "$unsigned/BUILDINFO.txt" || status=1
grep -q "^Windows toolkit archive: .* sha256 $(bash scripts/windows-toolkit.sh --archive | cut -d' ' -f2)$" \
    "$unsigned/BUILDINFO.txt" || status=1
grep -qx "Qt (Windows, static): $(sed -n 's/^set(PACKAGE_VERSION \(.*\))$/\1/p' "$(bash scripts/windows-toolkit.sh)/lib/cmake/Qt5Core/Qt5CoreConfigVersion.cmake")" \
    "$unsigned/BUILDINFO.txt" || { echo "BUILDINFO.txt names another toolkit than the one built with"; status=1; }
grep -qxF "Windows toolkit source: $(bash scripts/windows-toolkit.sh --source)" "$unsigned/BUILDINFO.txt" \
    || { echo "BUILDINFO.txt does not say what the toolkit was built from"; status=1; }
for field in Debian g++ "MinGW-w64 g++" "Qt (the Debian package)" "Qt (Windows, static)" "Windows toolkit source" NSIS CMake; do
    grep -qE "^$(sed 's/[()+]/\\&/g' <<<"$field"): .+" "$unsigned/BUILDINFO.txt" || { echo "no $field"; status=1; }
done
result "BUILDINFO.txt names the commit, its time, the release, the tools and the toolkit archive" $status

# The source archive is the commit's own files.
status=0
tar -tzf "$unsigned/Plumbo-$version-source.tar.gz" | sed "s|^Plumbo-$version/||" | grep -v '/$' | grep -v '^$' \
    | LC_ALL=C sort >"$work/source.txt"
git ls-files | LC_ALL=C sort | diff - "$work/source.txt" >/dev/null || status=1
result "the source archive holds the commit's files" $status

/usr/bin/python3 tests/release/check_manifests.py "$unsigned/winget" "$shared/winget/v1.10.0" \
    "$unsigned/Plumbo-$version-setup.exe"
result "winget's manifests validate against its schemas 1.10.0 and name this setup" $?

# What each Windows file of a release is, for osslsigncode: Plumbo.scr from the zip, the setup,
# and the uninstaller the setup writes (installed under Wine).
windows_files() {  # release folder, out folder
    mkdir -p "$2"
    unzip -q -o -j "$1/Plumbo-$version-win64.zip" "Plumbo-$version-win64/Plumbo.scr" -d "$2"
    cp "$1/Plumbo-$version-setup.exe" "$2/setup.exe"
    (
        export WINEPREFIX="$2/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
        xvfb-run -a -s "-screen 0 1024x768x24" bash -c 'wineboot -i >/dev/null 2>&1; wineserver -w
            wine "$0/setup.exe" /S; wineserver -w' "$2"
        cp "$2/prefix/drive_c/Program Files/Plumbo/uninstall.exe" "$2/uninstall.exe"
    )
}

status=0
windows_files "$unsigned" "$work/unsigned-files" || status=1
for file in Plumbo.scr setup.exe uninstall.exe; do
    if osslsigncode verify -in "$work/unsigned-files/$file" >/dev/null 2>&1; then
        echo "$file carries a signature"
        status=1
    fi
done
# The setup holds the zip's Plumbo.scr (7-Zip reads an NSIS setup).
"$(command -v 7z || command -v 7zz)" e -y -o"$work/unpacked" "$unsigned/Plumbo-$version-setup.exe" >/dev/null
cmp -s "$(find "$work/unpacked" -name Plumbo.scr | head -n 1)" "$work/unsigned-files/Plumbo.scr" \
    || { echo "the setup's Plumbo.scr is not the zip's"; status=1; }
result "without a certificate nothing is signed; the setup and the zip hold the same Plumbo.scr" $status

# A throw-away certificate authority and a code-signing certificate it issued.
ca="$work/ca"
mkdir -p "$ca"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$ca/ca.key" -out "$ca/ca.pem" -days 2 \
    -subj "/CN=Plumbo test CA" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout "$ca/signer.key" -out "$ca/signer.csr" \
    -subj "/CN=Plumbo test signer" 2>/dev/null
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >"$ca/ext"
openssl x509 -req -in "$ca/signer.csr" -CA "$ca/ca.pem" -CAkey "$ca/ca.key" -CAcreateserial \
    -out "$ca/signer.pem" -days 2 -extfile "$ca/ext" 2>/dev/null
cat "$ca/signer.pem" "$ca/ca.pem" >"$ca/chain.pem"
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$ca/other.key" 2>/dev/null

signed="$work/signed"
PLUMBO_SIGN_CERT="$ca/chain.pem" PLUMBO_SIGN_KEY="$ca/signer.key" release "$signed"
result "release.sh signs with a certificate and its key" $?

status=0
windows_files "$signed" "$work/signed-files" || status=1
for file in Plumbo.scr setup.exe uninstall.exe; do
    said=$(osslsigncode verify -CAfile "$ca/ca.pem" -in "$work/signed-files/$file" 2>&1)
    if grep -q 'Signature verification: ok' <<<"$said" && grep -q 'Plumbo test signer' <<<"$said"; then
        echo "$file: signed by the test signer, verified against the test CA"
    else
        echo "$file: $(grep -iE 'fail|error|verification' <<<"$said" | head -n 3)"
        status=1
    fi
    # One byte within the signed code turned to its complement, and the signature no longer holds.
    cp "$work/signed-files/$file" "$work/flipped.exe"
    byte=$(od -An -tu1 -j4096 -N1 "$work/flipped.exe" | tr -d ' ')
    printf "\\$(printf %o $((255 - byte)))" | dd of="$work/flipped.exe" bs=1 seek=4096 conv=notrunc 2>/dev/null
    cmp -s "$work/flipped.exe" "$work/signed-files/$file" && { echo "$file: no byte changed"; status=1; }
    if osslsigncode verify -CAfile "$ca/ca.pem" -in "$work/flipped.exe" 2>&1 | grep -q 'Signature verification: ok'; then
        echo "$file with a byte changed still verifies"
        status=1
    fi
done
result "Plumbo.scr, the setup and its uninstaller verify against the test CA; changed, they do not" $status

# Signing adds the signature and nothing else.
osslsigncode remove-signature -in "$work/signed-files/Plumbo.scr" -out "$work/stripped.scr" >/dev/null
cmp "$work/stripped.scr" "$work/unsigned-files/Plumbo.scr"
result "Plumbo.scr signed, its signature removed, is the unsigned build's" $?

status=0
PLUMBO_SIGN_CERT="$ca/chain.pem" PLUMBO_SIGN_KEY="$ca/other.key" release "$work/wrong-key" >/dev/null && status=1
[ ! -e "$work/wrong-key/SHA256SUMS" ] || status=1
grep -h 'does not belong' "$work/wrong-key.log"
result "a key that is not the certificate's fails the release" $status

# The setup's own signing: a signer that fails fails makensis, which would otherwise go on.
stage="$(bash -c 'source scripts/lib.sh && build_path windows')/stage"
makensis -INPUTCHARSET UTF8 -V1 -DVERSION="$version" -DBUILD="$stage" -DPROGRAM_KB=1 \
    -DSOURCE="$root/dist/windows" -DOUTFILE="$work/failed-setup.exe" -DSIGN=false \
    dist/windows/plumbo.nsi >"$work/makensis.log" 2>&1
[ $? -ne 0 ]
result "a signer that fails fails the setup's build" $?

echo "release: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
