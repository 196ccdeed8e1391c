#!/usr/bin/env bash
# Tarnwood beside the hosts' own GL programs (Debian's xscreensaver GL hacks),
# each drawing into the root window of a private 1920x1080 Xvfb, that is with
# Mesa's software renderer, as on a machine without a GPU:
#   defaults:  each as xscreensaver starts it (Tarnwood --root, a hack -root);
#   flat out:  like for like at the highest frame rate (--delay 0 and no
#              smoothing for Tarnwood, -delay 0 for a hack).
# For each program: its CPU share (all threads, percent of one core) over
# SECONDS after a warm-up, its frames per second (counted by a preloaded
# probe at the put of each frame into the window) and its CPU per frame.
# Rounds alternate the programs' order; each figure is the median over the
# rounds (and the min), and Tarnwood's is given as a ratio to the peers'
# median. Installs the hacks (xscreensaver-gl, xscreensaver-gl-extra) when
# they are missing.
# Usage: bench/host-peers.sh [BUILD_DIR] [ROUNDS] [SECONDS] [WARM_UP]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-3}
seconds=${3:-12}
warm_up=${4:-4}
tarnwood=$(realpath "$build/tarnwood/Tarnwood")
probe=$(realpath "$build/bench/tarnwood-frame-probe.so")
hacks_dir=/usr/libexec/xscreensaver
peers=(glplanet winduprobot cityflow skytentacles atlantis flyingtoasters)
width=1920
height=1080

missing=0
for peer in "${peers[@]}"; do [ -x "$hacks_dir/$peer" ] || missing=1; done
if [ "$missing" = 1 ]; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    xscreensaver-gl xscreensaver-gl-extra
fi

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=bench/private-xvfb.sh
source bench/private-xvfb.sh
StartPrivateXvfb "${width}x${height}x24"
mkdir -p "$work/config" "$work/home"
ticks_per_second=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
pixels_put() { awk '{print $1}' "$1" 2>/dev/null || echo 0; }

# One measurement of program $2 in mode $1: appends "mode program cpu% fps".
measure() {
  local mode=$1 program=$2
  local command
  if [ "$program" = tarnwood ]; then
    command=("$tarnwood" --root)
    [ "$mode" = flat-out ] && command+=(--delay 0 --no-multisample)
  else
    command=("$hacks_dir/$program" -root)
    [ "$mode" = flat-out ] && command+=(-delay 0)
  fi
  rm -f "$work/frames"
  XDG_CONFIG_DIRS="$work/config" XDG_CONFIG_HOME="$work/home" HOME="$work/home" \
    TARNWOOD_FRAME_PROBE="$work/frames" LD_PRELOAD="$probe" "${command[@]}" >/dev/null 2>&1 &
  local pid=$!
  sleep "$warm_up"
  local t0 t1 p0 p1
  t0=$(cpu_ticks "$pid"); p0=$(pixels_put "$work/frames")
  sleep "$seconds"
  t1=$(cpu_ticks "$pid"); p1=$(pixels_put "$work/frames")
  kill -TERM "$pid"
  wait "$pid" || true
  awk -v m="$mode" -v p="$program" -v t="$((t1 - t0))" -v hz="$ticks_per_second" -v s="$seconds" \
    -v px="$((p1 - p0))" -v w="$width" -v h="$height" \
    'BEGIN { printf "%s %s %.1f %.2f\n", m, p, t * 100 / (hz * s), px / (w * h) / s }' >> "$work/results"
}

programs=(tarnwood "${peers[@]}")
for round in $(seq 0 $((rounds - 1))); do
  for mode in defaults flat-out; do
    for i in $(seq 0 $((${#programs[@]} - 1))); do
      measure "$mode" "${programs[$(((i + round) % ${#programs[@]}))]}"
    done
  done
done

# min and median of column $3 for mode $1 and program $2
stats() {
  awk -v m="$1" -v p="$2" -v k="$3" '$1 == m && $2 == p {print $k}' "$work/results" | sort -g |
    awk '{v[NR] = $1} END {m = (NR + 1) / 2; printf "%s %.2f", v[1], (v[int(m)] + v[int(m + 0.5)]) / 2}'
}
# the median of the numbers on stdin: the middle one, or the mean of the two
median() { sort -g | awk '{v[NR] = $1} END {m = (NR + 1) / 2; print (v[int(m)] + v[int(m + 0.5)]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }

for mode in defaults flat-out; do
  echo "== $mode: ${width}x${height} root window, $rounds alternating rounds of $seconds s after $warm_up s"
  printf '  %-15s %17s %17s %19s\n' program "CPU % (min/med)" "fps (min/med)" "CPU ms/frame (med)"
  : > "$work/peer-cpu"; : > "$work/peer-fps"; : > "$work/peer-per-frame"
  for program in "${programs[@]}"; do
    read -r cpu_min cpu_med <<< "$(stats "$mode" "$program" 3)"
    read -r fps_min fps_med <<< "$(stats "$mode" "$program" 4)"
    per_frame=$(awk -v c="$cpu_med" -v f="$fps_med" 'BEGIN { if (f > 0) printf "%.1f", c * 10 / f; else print "n/a" }')
    printf '  %-15s %8s / %-6s %8s / %-6s %19s\n' "$program" "$cpu_min" "$cpu_med" "$fps_min" "$fps_med" "$per_frame"
    if [ "$program" = tarnwood ]; then
      own_cpu=$cpu_med; own_fps=$fps_med; own_per_frame=$per_frame
    else
      echo "$cpu_med" >> "$work/peer-cpu"; echo "$fps_med" >> "$work/peer-fps"
      echo "$per_frame" >> "$work/peer-per-frame"
    fi
  done
  peer_cpu=$(median < "$work/peer-cpu"); peer_fps=$(median < "$work/peer-fps")
  peer_per_frame=$(median < "$work/peer-per-frame")
  printf '  %-15s %17s %17s %19s\n' "peer median" "$peer_cpu" "$peer_fps" "$peer_per_frame"
  echo "  Tarnwood to the peer median: CPU $(ratio "$own_cpu" "$peer_cpu")x," \
    "frame rate $(ratio "$own_fps" "$peer_fps")x, CPU per frame $(ratio "$own_per_frame" "$peer_per_frame")x"
done
