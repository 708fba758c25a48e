#!/usr/bin/env bash
# Writes winget's three manifests (schema 1.10.0: version, installer, defaultLocale in en-US) for
# a setup program, into a folder:
#   bash dist/windows/winget.sh <setup.exe> <version> <download address of the folder> <out folder>
# What Apps & features shows is read from the setup's own script, as it writes it; the release
# date is SOURCE_DATE_EPOCH's, in UTC.
set -euo pipefail
setup=$1 version=$2 url=$3 out=$4
here="$(cd "$(dirname "$0")" && pwd)"
id=Plumbo.Plumbo
# The Apps & features key, and what the setup writes under it.
key=$(sed -n 's/^!define UNINSTALL_KEY ".*\\\([^\\]*\)"$/\1/p' "$here/plumbo.nsi")
written() { sed -n "s/^ *WriteRegStr HKLM \"\${UNINSTALL_KEY}\" \"$1\" \"\(.*\)\"$/\1/p" "$here/plumbo.nsi"; }
publisher=$(written Publisher)
name=$(written DisplayName)
[ -n "$key" ] && [ -n "$publisher" ] && [ -n "$name" ] \
    || { echo "winget: cannot read the Apps & features entry from plumbo.nsi" >&2; exit 1; }
sha=$(sha256sum "$setup" | cut -d' ' -f1)
date=$(date -u -d "@${SOURCE_DATE_EPOCH:?}" +%Y-%m-%d)
mkdir -p "$out"
header() { echo "# yaml-language-server: \$schema=https://aka.ms/winget-manifest.$1.1.10.0.schema.json"; }

{
    header version
    cat <<YAML
PackageIdentifier: $id
PackageVersion: $version
DefaultLocale: en-US
ManifestType: version
ManifestVersion: 1.10.0
YAML
} >"$out/$id.yaml"

{
    header installer
    cat <<YAML
PackageIdentifier: $id
PackageVersion: $version
Platform:
  - Windows.Desktop
MinimumOSVersion: 10.0.0.0
InstallerType: nullsoft
Scope: machine
InstallModes:
  - interactive
  - silent
InstallerSwitches:
  Silent: /S
  SilentWithProgress: /S
UpgradeBehavior: install
ElevationRequirement: elevatesSelf
ProductCode: $key
ReleaseDate: $date
AppsAndFeaturesEntries:
  - DisplayName: $name
    Publisher: $publisher
    DisplayVersion: $version
    ProductCode: $key
Installers:
  - Architecture: x64
    InstallerUrl: ${url%/}/$(basename "$setup")
    InstallerSha256: ${sha^^}
ManifestType: installer
ManifestVersion: 1.10.0
YAML
} >"$out/$id.installer.yaml"

{
    header defaultLocale
    cat <<YAML
PackageIdentifier: $id
PackageVersion: $version
PackageLocale: en-US
Publisher: $publisher
PackageName: $name
License: MIT
Copyright: Copyright (c) 2026 The Plumbo developers
ShortDescription: A screen saver that grows a tangle of lit 3D pipes.
Description: |-
  Plumbo grows pipes cell by cell through an invisible lattice, round or square, in thirty lit
  materials, on every screen, until no pipe can move; then it starts afresh. Its settings choose
  the number of pipes, their shape, larger joints and whether the model turns. It draws on any
  graphics driver, down to OpenGL 1.1, and speaks thirteen languages.
Moniker: plumbo
Tags:
  - screensaver
  - screen-saver
  - pipes
  - opengl
ManifestType: defaultLocale
ManifestVersion: 1.10.0
YAML
} >"$out/$id.locale.en-US.yaml"
