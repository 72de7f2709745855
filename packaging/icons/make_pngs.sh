#!/usr/bin/env bash
# The PNG icons are made from the SVG with rsvg-convert (Debian package
# librsvg2-bin) and committed, so a build needs no SVG converter. Run this
# after changing the SVG; the test tst_program_icon compares them with it.
set -euo pipefail
cd "$(dirname "$0")/hicolor"
for size in 16 32 48 64 128 256; do
    mkdir -p "${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" scalable/apps/ru.nadezhnost.homework.svg \
        -o "${size}x${size}/apps/ru.nadezhnost.homework.png"
done
