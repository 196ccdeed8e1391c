#!/usr/bin/env bash
# The Windows snapshot program, under Wine, draws the picture the Linux one
# draws of the same pose: same size, seed, simulated time and wall clock.
#   snapshot-matches-linux.sh WINDOWS-SNAPSHOT.exe LINUX-SNAPSHOT WORK-FOLDER
# Needs DISPLAY (an Xvfb of at least 640x480) and python3; each program finds
# the archives of its own install folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
windows=$1
linux=$2
mkdir -p "$3"
cd "$3"
rm -f linux.png windows.png linux-next-frame.png

pose=(--size 384x288 --seed 5 --time "2024-03-05 10:20:30")
"$linux" --out linux.png "${pose[@]}" --ms 600
"$here/../../scripts/wine.sh" "$windows" --out windows.png "${pose[@]}" --ms 600

# Measured on Debian 12 (Mesa llvmpipe on Xvfb, Wine 8.0), Linux against
# Windows: no pixel differs at all, at 384x288, 512x384 and 1000x700 with
# and without the overlays, 0 to 5 simulated seconds. Genuinely different
# pictures of the same pose measured (more than 16 steps in some channel;
# mean absolute difference per channel):
#   one frame (17 ms) later:   0.74% of the pixels, mean 0.46 (384x288, 0.6 s)
#   the clock a minute later:  0.23% of the pixels, mean 0.41 (512x384)
#   another seed:             53%,                  mean 24 (512x384)
# The limits leave room for a few hundred pixels of rounding between
# drivers and still refuse all of these.
limits=(--over 16 --max-mean 0.2 --max-share 0.001)
python3 "$here/compare-pictures.py" "${limits[@]}" linux.png windows.png

# The comparison itself must see the smallest of those differences.
"$linux" --out linux-next-frame.png "${pose[@]}" --ms 617
if python3 "$here/compare-pictures.py" "${limits[@]}" linux.png linux-next-frame.png; then
  echo "snapshot-matches-linux: the limits let a picture one frame later pass" >&2
  exit 1
fi
