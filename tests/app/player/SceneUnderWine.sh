#!/usr/bin/env bash
# The Windows screensaver as Windows' host starts it, under Wine on this X
# display: Tarnwood.scr /s shows the lit scene within a time, and Escape ends
# it with exit code 0. Usage: SceneUnderWine.sh WINE_RUNNER INSTALL_FOLDER WORK_FOLDER
set -euo pipefail
wine_runner=$1 programs=$2 work=$3
mkdir -p "$work"
shot="$work/scene-under-wine.png"
rm -f "$shot"

"$wine_runner" "$programs/Tarnwood.scr" /s &
saver=$!
trap 'kill $saver 2>/dev/null || true' EXIT

# The scene is up once the screen is lit: the sky alone makes the picture's
# mean brightness well over a third; a black screen or an empty desktop is
# below 0.05.
lit=""
for _ in $(seq 60); do
  sleep 0.5
  import -window root "$shot" 2>/dev/null || continue
  brightness=$(convert "$shot" -colorspace Gray -format '%[fx:mean]' info:)
  if awk -v b="$brightness" 'BEGIN { exit !(b > 0.25) }'; then
    lit=$brightness
    break
  fi
done
if [ -z "$lit" ]; then
  echo "no lit scene within 30 s (last mean brightness: ${brightness:-none})" >&2
  exit 1
fi
echo "scene shown, mean brightness $lit: $shot"

# Keys go to the window with the input focus; without a window manager
# nothing else gives it to the scene's window.
xdotool search --name '^Tarnwood$' windowfocus 2>/dev/null || true
xdotool key Escape
for _ in $(seq 200); do
  kill -0 $saver 2>/dev/null || break
  sleep 0.1
done
if kill -0 $saver 2>/dev/null; then
  echo "Escape did not end Tarnwood.scr /s within 20 s" >&2
  exit 1
fi
trap - EXIT
status=0
wait $saver || status=$?
if [ "$status" -ne 0 ]; then
  echo "Tarnwood.scr /s ended with exit code $status after Escape" >&2
  exit 1
fi
echo "Escape ended Tarnwood.scr /s with exit code 0"
