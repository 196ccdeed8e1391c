# Sourced by the bench scripts: StartPrivateXvfb SCREEN (WxHxDEPTH) starts an
# X server of the script's own on a free display, sets DISPLAY to it and
# xvfb_pid to its process (for the script's cleanup to kill), and uses
# "$work" for the display number's file.
StartPrivateXvfb() {
  exec 4> "$work/displayfd"
  Xvfb -displayfd 4 -screen 0 "$1" -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 "$work/displayfd")"
}
