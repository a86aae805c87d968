#!/usr/bin/env bash
# Renders data/icons/scrivio.svg into the hicolor sizes installed with the program
# (data/icons/hicolor/SIZExSIZE/apps/scrivio.png). Run it after changing the SVG; the PNGs are kept
# in the tree so that building needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v rsvg-convert > /dev/null || apt-get install -y -qq librsvg2-bin
for size in 16 22 24 32 48 64 128 256 512; do
    dir=data/icons/hicolor/${size}x${size}/apps
    mkdir -p "$dir"
    rsvg-convert -w "$size" -h "$size" data/icons/scrivio.svg -o "$dir/scrivio.png"
done
