#!/usr/bin/env bash
# How long a freshly started Tarnwood (/s, as a host starts it) lives before
# its stop handlers are in place: a stop signal in that time ends it by the
# signal's default action. Measured from the spawn to the moment
# /proc/PID/status shows SIGTERM caught, polled without pause. The reference,
# measured in the same rounds, is the least any dynamically linked program
# can have: a C program linked with libc alone whose stop handler goes in
# from its own preinit array, as Tarnwood's does. With LOAD busy loops (one
# per core by default, more to stand for a loaded machine) running beside.
# Rounds alternate between the two; min, median and max per program, and
# the ratio of the medians.
# Usage: bench/stop-handler-window.sh [BUILD_DIR] [ROUNDS] [LOAD]
set -euo pipefail
build=${1:-build}
rounds=${2:-40}
load=${3:-$(nproc)}
tarnwood=$(realpath "$build/tarnwood/Tarnwood")

work=$(mktemp -d)
busy=()
cleanup() {
  [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cat > "$work/reference.c" <<'EOF'
#include <signal.h>
#include <unistd.h>

static void OnStop(int signal) { (void)signal; }
static void CatchFirst(int argc, char** argv, char** env)
{
    (void)argc; (void)argv; (void)env;
    signal(SIGTERM, OnStop);
}
__attribute__((section(".preinit_array"), used)) static void (*const catchFirst)(int, char**, char**) = CatchFirst;

int main(void)
{
    pause();
    return 0;
}
EOF
cc -O2 -o "$work/reference" "$work/reference.c"

for _ in $(seq "$load"); do
  sh -c 'while :; do :; done' &
  busy+=($!)
done

python3 - "$rounds" "$tarnwood" "$work/reference" <<'EOF'
import os, signal, statistics, subprocess, sys, time

rounds = int(sys.argv[1])
programs = {"Tarnwood /s": [sys.argv[2], "/s"], "reference": [sys.argv[3]]}
env = dict(os.environ)
# The player never gets to draw: without a display it ends at once.
env.pop("DISPLAY", None)
env["SDL_VIDEODRIVER"] = "x11"
env["XDG_CONFIG_DIRS"] = "/nonexistent"
term_bit = 1 << (signal.SIGTERM - 1)

def window(argv):
    start = time.perf_counter()
    child = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    path = "/proc/%d/status" % child.pid
    seconds = None
    while seconds is None:
        try:
            with open(path) as status:
                for line in status:
                    if line.startswith("SigCgt:"):
                        if int(line.split()[1], 16) & term_bit:
                            seconds = time.perf_counter() - start
                        break
        except FileNotFoundError:
            break
        if child.poll() is not None:
            break
    child.kill()
    child.wait()
    return seconds

times = {name: [] for name in programs}
for _ in range(rounds):
    for name, argv in programs.items():
        seconds = window(argv)
        if seconds is not None:
            times[name].append(seconds * 1000)
for name, values in times.items():
    values.sort()
    print("%-12s %3d runs: min %.1f ms, median %.1f ms, max %.1f ms" % (
        name, len(values), values[0], statistics.median(values), values[-1]))
ratio = statistics.median(times["Tarnwood /s"]) / statistics.median(times["reference"])
print("Tarnwood's window to the reference's (medians): %.2fx" % ratio)
EOF
