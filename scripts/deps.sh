#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when
# any of them is missing. Safe to run again: it does nothing once all are there.
#
# What building needs, and what the test suite needs besides (marked with the
# nocheck build profile), is one list: Build-Depends in debian/control, which
# `apt-get build-dep` installs. Only the developers' own tools, which neither
# the package nor its tests use, are named here: clang with its sanitizer and
# fuzzer runtime (scripts/fuzz.sh and the fuzz build), clang-format
# (scripts/format.sh), Google Benchmark (bench/), ccache, and the Windows
# build's cross tools (scripts/build-windows.sh): the mingw-w64 compiler, stb
# (its image decoder), GoogleTest's sources (there is no mingw build of it),
# Wine to run the Windows programs and tests (`wine` puts the command on the
# PATH, `wine64` alone does not), wixl for the installer, python3 for the
# Windows picture comparison. Every name exists
# in Debian 12 and Debian 13 alike: libclang-rt-dev is the runtime of the
# release's own clang.
set -euo pipefail
cd "$(dirname "$0")/.."

developer_tools=(dpkg-dev clang libclang-rt-dev clang-format libbenchmark-dev ccache
                 g++-mingw-w64-x86-64 libstb-dev googletest wine wine64 wixl python3)

# Screensaver hosts that only some releases have (Xfce's: Debian 13 on) are
# tested where the release offers them; the package depends on none of them.
# The policy is read whole before it is searched: with pipefail, a `grep -q`
# that stops at the first match can leave apt-cache to die of SIGPIPE, and
# the package would count as not offered.
where_offered() {
  local p policy
  for p in "$@"; do
    policy=$(apt-cache policy "$p" 2>/dev/null || true)
    case "$policy" in *"Candidate: "[0-9]*) echo "$p" ;; esac
  done
  return 0
}
hosts=$(where_offered xfce4-screensaver)

missing=()
for p in "${developer_tools[@]}" $hosts; do
  if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ] && dpkg-checkbuilddeps debian/control >/dev/null 2>&1; then
  exit 0
fi

SUDO=()
if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi
apt_get() {
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o APT::Install-Recommends=false -o Dpkg::Use-Pty=0 "$@"
}
echo "Installing what debian/control's Build-Depends and the developer tools name"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { apt_get update && apt_get install "${developer_tools[@]}" $(where_offered xfce4-screensaver) \
       && apt_get build-dep ./; } > "$log" 2>&1; then
  tail -30 "$log" >&2
  echo "scripts/deps.sh: installing the packages failed" >&2
  exit 1
fi
