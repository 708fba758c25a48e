#!/usr/bin/env bash
# Renders the icon artwork into the PNG sizes and the Windows icon the build uses.
# Needs rsvg-convert (librsvg2-bin) and icotool (icoutils).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/../src/resources"
tmp=$(mktemp -d)
for size in 16 24 32 48 256; do
    rsvg-convert -w $size -h $size "$here/plumbo-icon.svg" -o "$tmp/icon-$size.png"
done
cp "$tmp/icon-256.png" "$out/icon.png"
# 32-bit images at 16, 24, 32 and 48 pixels, the 32-pixel one twice.
icotool -c -o "$out/plumbo.ico" "$tmp/icon-16.png" "$tmp/icon-24.png" "$tmp/icon-32.png" \
    "$tmp/icon-32.png" "$tmp/icon-48.png"
rm -rf "$tmp"
