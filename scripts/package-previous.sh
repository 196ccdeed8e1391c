#!/usr/bin/env bash
# Prints the path of the package of an earlier release, for upgrade tests:
# the commit's own package build, made once in a clean Debian 12 root (the
# oldest release supported, whose package installs on the newer one too) and
# kept in CACHE/previous/COMMIT/. Needs root and this clone's history.
# Usage: scripts/package-previous.sh [COMMIT]   (default: the last 1.0.0 release)
set -euo pipefail
cd "$(dirname "$0")/.."
# The last commit that made the 1.0.0 package with its own CMake packaging.
commit=${1:-4af3178}
cache=${TARNWOOD_ROOT_CACHE:-/var/cache/tarnwood-package-test}
export TARNWOOD_ROOT_CACHE=$cache

fail() { echo "package-previous: $*" >&2; exit 1; }
full=$(git rev-parse --verify -q "$commit^{commit}") || fail "commit $commit is not in this clone's history"
out="$cache/previous/$full"
found=$(ls "$out"/tarnwood_*.deb 2>/dev/null | head -1 || true)
if [ -n "$found" ]; then
  echo "$found"
  exit 0
fi

work=$(mktemp -d /var/tmp/tarnwood-previous.XXXXXX)
trap 'scripts/debian-root.sh remove "$work/root"; rm -rf "$work"' EXIT
scripts/debian-root.sh unpack bookworm "$work/root" >&2
mkdir -p "$work/root/srv/tarnwood"
git archive "$full" | tar -x -C "$work/root/srv/tarnwood"
echo "package-previous: building the package of $commit in a clean Debian 12 root (once)" >&2
# What that commit's build needed, from its own list, without the test tools.
scripts/debian-root.sh run "$work/root" -- bash -c '
  set -e
  apt-get -q update
  apt-get -y -q --no-install-recommends install build-essential cmake pkg-config libsdl1.2-compat-dev \
    libsdl-image1.2-dev libgl1-mesa-dev libglu1-mesa-dev libx11-dev libfreetype-dev libpng-dev \
    fonts-dejavu-core libgtk-3-dev dpkg-dev file
  cd /srv/tarnwood
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DTARNWOOD_TESTS=OFF -DTARNWOOD_BENCH=OFF
  cmake --build build -j "$(nproc)"
  cd build && cpack -G DEB' > "$work/build.log" 2>&1 || { tail -30 "$work/build.log" >&2; fail "the build of $commit failed"; }
mkdir -p "$out"
cp "$work/root/srv/tarnwood/build"/tarnwood_*.deb "$out/"
ls "$out"/tarnwood_*.deb | head -1
