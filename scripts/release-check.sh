#!/usr/bin/env bash
# Everything a release of Debian must give, checked natively in a clean root
# of that release (made by debootstrap, scripts/debian-root.sh), with the
# source where the README's reader has it: a clone under /root, a folder that
# no other user may enter:
#   1. the README's install lines (dpkg-dev, apt-get build-dep ./), then
#      scripts/deps.sh, the first step of the README's two commands;
#   2. the README's test command, ./scripts/test.sh, as a new user runs it;
#   3. the package, built as the README says: dpkg-buildpackage -us -uc -b,
#      whose check step builds and runs the test suite;
#   4. the README's run command, ./scripts/run.sh: its screenshot shows the scene;
#   5. the package again, built by an ordinary user in their own home, with
#      its check step (the README's path for a user with sudo);
#   6. lintian on it: no error and no warning;
#   7. its autopkgtest (debian/tests), against the built package;
#   8. scripts/package-clean-root.sh: apt installs it into a minimal root of
#      the release where it draws, the administrator's edits survive, and
#      piuparts passes, with the upgrade from the previous release's package.
# Prints each step's verdict and time, and a line of all of them at the end.
#
# Usage: scripts/release-check.sh RELEASE [--suite-only | --packages]
#   RELEASE: bookworm (Debian 12) or trixie (Debian 13)
#   --suite-only: steps 1, 3 and 4 only (what CI runs in the root): the
#      package's check step is the suite's run there
#   --packages: steps 1, 3, 4 and 5: the README's "Install system-wide",
#      as root and as an ordinary user
# Needs root. Caches (debootstrap tarballs, apt downloads, ccache, the
# previous package) live in $TARNWOOD_ROOT_CACHE, default
# /var/cache/tarnwood-package-test. KEEP=1 keeps the root and the logs.
set -euo pipefail
cd "$(dirname "$0")/.."
release=${1:?usage: scripts/release-check.sh RELEASE [--suite-only | --packages]}
suite_only=
packages_only=
case "${2:-}" in
  --suite-only) suite_only=yes ;;
  --packages) suite_only=yes; packages_only=yes ;;
  "") ;;
  *) echo "usage: scripts/release-check.sh RELEASE [--suite-only | --packages]" >&2; exit 2 ;;
esac
cache=${TARNWOOD_ROOT_CACHE:-/var/cache/tarnwood-package-test}
export TARNWOOD_ROOT_CACHE=$cache

fail() { echo "release-check $release: FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "needs root (chroot, mounts)"

# What the check itself needs on this machine.
tools=(debootstrap imagemagick git)
[ -n "$suite_only" ] || tools+=(piuparts dpkg-dev xvfb xscreensaver ucf)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "release-check $release: installing ${missing[*]}"
  { apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"; } \
    > /dev/null || fail "could not install ${missing[*]}"
fi

work=$(mktemp -d /var/tmp/tarnwood-$release.XXXXXX)
root=$work/root
chmod 755 "$work"
cleanup() {
  if [ -n "${KEEP:-}" ]; then
    scripts/debian-root.sh run "$root" -- true >/dev/null 2>&1 || true
    echo "release-check $release: kept $work" >&2
  else
    scripts/debian-root.sh remove "$root" || true
    rm -rf --one-file-system "$work"
  fi
}
trap cleanup EXIT

summary=()
print_summary() {
  local line
  for line in "${summary[@]}"; do echo "release-check $release: $line"; done
}
timed() {
  local name=$1 start=$SECONDS
  shift
  echo "== $release: $name"
  if ! "$@" > "$work/$name.log" 2>&1; then
    tail -60 "$work/$name.log"
    summary+=("$name FAILED after $((SECONDS - start)) s")
    print_summary
    fail "$name (log: $work/$name.log)"
  fi
  tail -5 "$work/$name.log"
  summary+=("$name ok in $((SECONDS - start)) s")
}

scripts/debian-root.sh unpack "$release" "$root"
# The tree as it is now (tracked files and new ones not ignored), as a clone
# under /root: only root may enter that folder, and the tests that run
# programs as nobody must cope.
src=/root/tarnwood
copy_tree() {
  mkdir -p "$1"
  git ls-files -z -co --exclude-standard | tar --null -T - -c | tar -x -C "$1"
}
copy_tree "$root$src"
chmod 700 "$root/root"
mkdir -p "$cache/ccache-$release"
# Offline, but for the steps that install packages: an X server of the
# root then cannot take a display number that the host's servers use.
in_root() {
  local network=--offline
  if [ "$1" = --online ]; then network=; shift; fi
  scripts/debian-root.sh run "$root" $network --bind "$cache/ccache-$release:/root/.cache/ccache" -- \
    env TARNWOOD_FUZZ_SECONDS="${TARNWOOD_FUZZ_SECONDS:-10}" bash -c "cd $src && $1"
}

# The README's install lines, word for word, then the first step of its two
# commands, scripts/deps.sh: these are the steps that need the network.
timed deps in_root --online 'apt-get update && apt-get install -y --no-install-recommends dpkg-dev &&
  apt-get build-dep -y ./ && ./scripts/deps.sh'
[ -n "$suite_only" ] || timed test in_root './scripts/test.sh'
# As the README builds the package: its check step builds and runs the suite.
timed package in_root 'dpkg-buildpackage -us -uc -b'
timed run in_root './scripts/run.sh && cp build/screenshot.png /tmp/screenshot.png'
cp "$root/tmp/screenshot.png" "$work/screenshot-$release.png"
lit=$(convert "$work/screenshot-$release.png" -colorspace Gray -threshold 4% -format '%[fx:mean]' info:)
awk -v l="$lit" 'BEGIN { exit !(l > 0.5) }' || fail "run.sh's screenshot shows no scene (lit share $lit)"
mkdir -p "$cache/screenshots" && cp "$work/screenshot-$release.png" "$cache/screenshots/"
summary+=("screenshot lit share $lit ($cache/screenshots/screenshot-$release.png)")

if [ -z "$suite_only" ] || [ -n "$packages_only" ]; then
  # An ordinary user's build in a home that only they may enter (Debian 13
  # makes homes 0700), with the check step.
  copy_tree "$root/home/builder/tarnwood"
  timed package-user in_root 'id builder >/dev/null 2>&1 || useradd -M -d /home/builder -s /bin/bash builder;
    chown -R builder: /home/builder && chmod 700 /home/builder &&
    cd /home/builder/tarnwood && runuser -u builder -- env HOME=/home/builder dpkg-buildpackage -us -uc -b'
fi
if [ -z "$suite_only" ]; then
  deb=$(ls "$root/root"/tarnwood_*_amd64.deb)
  timed lintian in_root --online 'apt-get install -y -q --no-install-recommends lintian >/dev/null &&
    cp /root/tarnwood_*_amd64.deb /tmp/ && chmod 644 /tmp/tarnwood_*_amd64.deb && cd /tmp &&
    runuser -u nobody -- lintian --display-info /tmp/tarnwood_*_amd64.deb | tee /tmp/lintian.txt;
    ! grep -q "^[EW]: " /tmp/lintian.txt'
  timed autopkgtest in_root --online "apt-get install -y -q --no-install-recommends autopkgtest >/dev/null &&
    autopkgtest /root/tarnwood_*_amd64.deb $src -- null"
  previous=$(scripts/package-previous.sh) || fail "no previous package to upgrade from"
  timed clean-root scripts/package-clean-root.sh "$release" "$deb" "$previous"
  mkdir -p "$cache/built/$release" && cp "$deb" "$cache/built/$release/"
fi
print_summary
