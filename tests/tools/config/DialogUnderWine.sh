#!/usr/bin/env bash
# config.exe's settings dialog as Screen Saver Settings starts it (no
# arguments), under Wine on this X display, driven by keys as a user types
# them: a choice by its Alt key, Tab to a check box and Space, the screen
# resolution by Alt+R and Down, then Enter for OK changes the user's
# settings file accordingly; Escape writes nothing; a settings file that
# cannot be read (a folder in its place) is named, OK then keeps the dialog
# open, and the folder stays. The Wine prefix's settings files are put back
# as they were. Usage: DialogUnderWine.sh WINE_RUNNER INSTALL_FOLDER WORK_FOLDER
set -euo pipefail
wine_runner=$1 programs=$2 work=$3
config="$programs/config.exe"
mkdir -p "$work"
rm -f "$work"/*.png

fail() {
  echo "$*" >&2
  exit 1
}

# The prefix's two settings files, as this machine names them.
unix_path() { "$wine_runner" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
appdata=$("$wine_runner" cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
user=$(unix_path "$appdata\\velquist_Tarnwood_cfg")
machine=$(unix_path 'C:\ProgramData\velquist_Tarnwood_cfg')
[ -n "$user" ] && [ -n "$machine" ] || fail "cannot find the prefix's settings files"

dialog=""
saved="$work/saved"
rm -rf "$saved"
mkdir -p "$saved"
[ -e "$user" ] && cp -a "$user" "$saved/user"
[ -e "$machine" ] && cp -a "$machine" "$saved/machine"
restore() {
  [ -n "$dialog" ] && kill "$dialog" 2>/dev/null
  rm -rf "$user" "$machine"
  if [ -e "$saved/user" ]; then cp -a "$saved/user" "$user"; fi
  if [ -e "$saved/machine" ]; then cp -a "$saved/machine" "$machine"; fi
}
trap restore EXIT
rm -rf "$user" "$machine"

# Starts config.exe without arguments and gives its dialog the keyboard;
# without a window manager nothing else does.
start_dialog() {
  "$wine_runner" "$config" >"$work/out" 2>"$work/err" &
  dialog=$!
  local window=""
  for _ in $(seq 120); do
    window=$(xdotool search --name '^Tarnwood Settings$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    kill -0 "$dialog" 2>/dev/null || fail "config.exe ended without a dialog: $(cat "$work/err")"
    sleep 0.5
  done
  [ -n "$window" ] || fail "no window 'Tarnwood Settings' within 60 s"
  sleep 0.5
  xdotool windowfocus "$window"
  sleep 0.3
}

# Waits for the dialog's process to end with exit code 0.
expect_end() {
  for _ in $(seq 100); do
    kill -0 "$dialog" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$dialog" 2>/dev/null && fail "$1 did not close the dialog within 10 s"
  local status=0
  wait "$dialog" || status=$?
  dialog=""
  [ "$status" -eq 0 ] || fail "config.exe ended with exit code $status after $1"
}

# A setting's value as config.exe --list shows it.
setting() { "$wine_runner" "$config" --list 2>&1 | tr -d '\r' | awk -v name="$1" '$1 == name { print $2 }'; }

# 1. Keys change the settings; Enter is OK.
start_dialog
import -window root "$work/settings-dialog.png"
xdotool key alt+2
sleep 0.2
# From the 24-hour clock: the clock's size, the calendar, the frame rate.
xdotool key Tab Tab Tab space
sleep 0.2
xdotool key alt+v alt+r Down
sleep 0.3
import -window root "$work/settings-dialog-changed.png"
xdotool key Return
expect_end Enter
[ -f "$user" ] || fail "Enter saved no settings file at $user"
[ -e "$machine" ] && fail "the dialog wrote the machine-wide file $machine"
for expected in clock24Hour=on analogClock=off showClock=on showFrameRate=on exitOnMouseMove=on displayMode=1 \
                showCalendar=on calendarRus=off; do
  actual=$(setting "${expected%%=*}")
  [ "$actual" = "${expected#*=}" ] || fail "after the keys, ${expected%%=*} is '$actual', not '${expected#*=}'"
done
echo "the keys and Enter saved the choices in $user"

# 2. Escape writes nothing.
cp "$user" "$work/before-escape"
start_dialog
xdotool key alt+a alt+m alt+f
sleep 0.2
xdotool key Escape
expect_end Escape
cmp -s "$user" "$work/before-escape" || fail "Escape changed $user"
[ -e "$machine" ] && fail "Escape wrote the machine-wide file $machine"
echo "Escape left the settings as they were"

# 3. A folder in the place of the user's file: named in the dialog (and on
# standard error), OK writes nothing and leaves the dialog open.
rm -f "$user"
mkdir -p "$user/in-the-way"
start_dialog
import -window root "$work/settings-dialog-error.png"
xdotool key alt+f Return
sleep 2
kill -0 "$dialog" 2>/dev/null || fail "OK closed the dialog although the settings file cannot be read"
grep -q "cannot read the settings file .*velquist_Tarnwood_cfg: not a regular file" "$work/err" ||
  fail "the unreadable settings file was not named: $(cat "$work/err")"
xdotool key Escape
expect_end "Escape after the error"
[ -d "$user/in-the-way" ] || fail "the folder in the settings file's place was changed"
[ -e "$machine" ] && fail "the dialog wrote the machine-wide file $machine"
echo "the unreadable settings file was named and kept: $work/settings-dialog-error.png"
