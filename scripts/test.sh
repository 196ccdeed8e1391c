#!/usr/bin/env bash
# Installs what is missing, checks that every C++ source is formatted, builds
# the normal and the sanitizer build, and runs every test of both on a virtual
# X display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# Before the builds, so that an unformatted file fails the run in seconds.
echo "== format"
scripts/format.sh --check
scripts/build.sh build -DTARNWOOD_TESTS=ON -DTARNWOOD_BENCH=ON
scripts/build.sh build-asan -DTARNWOOD_SANITIZE=ON -DTARNWOOD_TESTS=ON -DTARNWOOD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:suppressions=$PWD/tests/asan.supp"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

status=0
for dir in build build-asan; do
  echo "== tests: $dir"
  # -noreset: the tests come and go as clients in parallel, and a server that
  # reset whenever none was connected would hang up on one starting just then.
  # The tests of a resetting server start servers of their own.
  xvfb-run -a -s "-screen 0 1024x768x24 -noreset" \
    ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" || status=1
done

# The Windows build, cross-compiled, and its tests under Wine on a virtual
# X display of its own: the shared tests that need neither X11 nor SDL, the
# Windows-only ones, and the real screensaver. Wine's server is ended before
# and after, so that no Wine program outlives the run or holds an old display.
echo "== tests: build-windows (Wine)"
scripts/build-windows.sh -DTARNWOOD_TESTS=ON
scripts/wine.sh --stop
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" \
  ctest --test-dir build-windows --output-on-failure -j "$(nproc)" || status=1
scripts/wine.sh --stop

# A short run of every fuzz harness (clang, libFuzzer, ASan + UBSan), so
# that the harnesses keep building and the seeds and what they reach stay clean.
echo "== fuzz: ${TARNWOOD_FUZZ_SECONDS:-10} s per harness"
scripts/fuzz.sh "${TARNWOOD_FUZZ_SECONDS:-10}" || status=1
exit $status
