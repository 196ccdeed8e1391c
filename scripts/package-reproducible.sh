#!/usr/bin/env bash
# Builds the Debian package twice from the last commit, in two source folders
# of different paths, one after the other, and compares the two .deb files
# byte for byte. Where they differ, shows why: with diffoscope when it is
# installed, else by comparing the archives' members and unpacked contents.
# ccache is off, so that the second build compiles everything again rather
# than reuse the first build's objects.
# Usage: scripts/package-reproducible.sh [WORK_DIR]   (default: a temporary folder)
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-}
if [ -z "$base" ]; then
  base=$(mktemp -d)
  trap 'rm -rf "$base"' EXIT
fi
base=$(realpath "$base")

fail() { echo "package-reproducible: FAIL: $*" >&2; exit 1; }
step() { echo "package-reproducible: $*"; }

# dpkg-buildpackage dates everything by the changelog's newest entry.
export CCACHE_DISABLE=1
commit=$(git rev-parse HEAD)
version=$(dpkg-parsechangelog -l debian/changelog -S Version)

build() {
  local source=$1
  rm -rf "$source"
  mkdir -p "$source/tarnwood"
  git archive "$commit" | tar -x -C "$source/tarnwood"
  (cd "$source/tarnwood" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" dpkg-buildpackage -us -uc -b) > "$source.log" 2>&1 \
    || { tail -30 "$source.log"; fail "dpkg-buildpackage in $source failed"; }
  [ -f "$source/tarnwood_${version}_amd64.deb" ] || fail "no package in $source"
}

step "building commit $commit in $base/first"
build "$base/first"
step "building commit $commit in $base/second-folder"
build "$base/second-folder"
one="$base/first/tarnwood_${version}_amd64.deb"
two="$base/second-folder/tarnwood_${version}_amd64.deb"
if cmp -s "$one" "$two"; then
  step "identical: $(sha256sum "$one" | cut -d' ' -f1)  tarnwood_${version}_amd64.deb"
  exit 0
fi
step "the two packages differ"
if command -v diffoscope >/dev/null; then
  diffoscope "$one" "$two" || true
else
  for deb in "$one" "$two"; do
    echo "== $deb"
    ar tv "$deb"
    dpkg-deb -c "$deb" | sort -k6 | md5sum
    dpkg-deb -R "$deb" "${deb%.deb}.unpacked"
  done
  diff -r "${one%.deb}.unpacked" "${two%.deb}.unpacked" || true
fi
fail "the package is not reproducible"
