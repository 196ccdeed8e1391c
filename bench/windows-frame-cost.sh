#!/usr/bin/env bash
# The cost of a frame of the Windows build under Wine beside the Linux
# build's, on one private Xvfb and so on the same llvmpipe: both builds'
# tarnwood-snapshot draw the same pose (size, seed, simulated time, wall
# clock) and then time FRAMES further frames, each drawn, swapped and
# finished (--time-frames), so both measure the same code path. Rounds
# alternate which build goes first, so load on a shared machine hits both
# alike; per build the min and median of the rounds' mean frame times, and
# the ratios Windows / Linux. Wine is started once before the rounds, so no
# round pays its start-up (which the timed frames leave out anyway). Both
# draw into an ordinary window of SIZE (the default fits a 1024x768 screen
# with the Windows window's frame), not a full-screen one.
# Usage: bench/windows-frame-cost.sh [LINUX_BUILD] [WINDOWS_BUILD] [ROUNDS] [FRAMES] [SIZE]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
linux=$(realpath "${1:-build}/tarnwood/tarnwood-snapshot")
windows=$(realpath "${2:-build-windows}/tarnwood/tarnwood-snapshot.exe")
rounds=${3:-5}
frames=${4:-100}
size=${5:-512x384}

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# On the caller's display when there is one: Wine's desktop process, which
# every Wine program of the prefix shares, stays on the display of the
# first, and would lose it when a private server of this script's ends.
if [ -z "${DISPLAY:-}" ]; then
  # shellcheck source=bench/private-xvfb.sh
  source "$here/private-xvfb.sh"
  StartPrivateXvfb 1024x768x24
fi

pose=(--size "$size" --seed 5 --ms 1000 --time "2024-03-05 10:20:30" --time-frames "$frames")
# Prints the mean frame time in ms of one run of the build named $1.
measure() {
  local line
  if [ "$1" = linux ]; then
    line=$("$linux" --out "$work/linux.png" "${pose[@]}")
  else
    # Wine's paths are relative to its current folder, on its Z: drive.
    line=$(cd "$work" && "$here/../scripts/wine.sh" "$windows" --out windows.png "${pose[@]}")
  fi
  sed -n 's/.*frames, mean \([0-9.]*\) ms.*/\1/p' <<< "$line"
}

measure windows > /dev/null
: > "$work/linux.times"
: > "$work/windows.times"
for round in $(seq "$rounds"); do
  if [ $((round % 2)) = 1 ]; then order=(linux windows); else order=(windows linux); fi
  for build in "${order[@]}"; do
    measure "$build" >> "$work/$build.times"
  done
  echo "round $round: Linux $(tail -1 "$work/linux.times") ms, Windows $(tail -1 "$work/windows.times") ms a frame"
done
# Like for like only when both drew the same picture.
if ! python3 "$here/../tests/windows/compare-pictures.py" --over 0 --max-mean 0 --max-share 0 \
       "$work/linux.png" "$work/windows.png" > /dev/null; then
  echo "note: the two builds' still pictures differ, so their frames are not the same work"
fi

python3 - "$work/linux.times" "$work/windows.times" "$frames" "$size" <<'PY'
import statistics, sys
linux = [float(v) for v in open(sys.argv[1])]
windows = [float(v) for v in open(sys.argv[2])]
print(f"{len(linux)} rounds of {sys.argv[3]} frames at {sys.argv[4]}, wall time per frame (min / median):")
print(f"  Linux:            {min(linux):7.2f} / {statistics.median(linux):7.2f} ms")
print(f"  Windows on Wine:  {min(windows):7.2f} / {statistics.median(windows):7.2f} ms")
print(f"  Windows / Linux:  {min(windows) / min(linux):7.3f} / {statistics.median(windows) / statistics.median(linux):7.3f}")
PY
