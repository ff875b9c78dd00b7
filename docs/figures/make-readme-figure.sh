#!/usr/bin/env bash
# Makes docs/figures/demo-density.png, the figure the README shows: the
# histogram of the demo's scores with the four fitted densities, taken from
# examples/demo.html (`make demo`) and drawn by headless chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
make --no-print-directory demo > /dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The first figure of the page, whole (it holds a nested viewport).
python3 - examples/demo.html "$work/figure.html" <<'PY'
import re, sys
page = open(sys.argv[1], encoding="utf-8").read()
start = page.index("<svg xmlns")
depth, at = 0, start
for m in re.finditer(r"<svg\b|</svg>", page[start:]):
    depth += 1 if m.group(0) == "<svg" else -1
    if depth == 0:
        at = start + m.end()
        break
with open(sys.argv[2], "w", encoding="utf-8") as out:
    out.write('<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>figure</title>'
              '<style>body{margin:0}</style></head><body>' + page[start:at] + "</body></html>\n")
PY
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --user-data-dir="$work/profile"
       --hide-scrollbars --window-size=560,340 --force-device-scale-factor=1.5)
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
browser=$(command -v chromium || command -v chromium-browser)
"$browser" "${flags[@]}" --screenshot="$PWD/docs/figures/demo-density.png" "file://$work/figure.html" 2> /dev/null
echo "Written: docs/figures/demo-density.png"
