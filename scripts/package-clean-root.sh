#!/usr/bin/env bash
# Installs a built tarnwood .deb into a clean root of its Debian release made
# by `debootstrap --variant=minbase` and checks what an administrator would
# meet there:
#  - the package pulls in everything the player needs: with no X server and
#    no Mesa in the root beforehand, the player draws the scene on an X
#    server that runs outside the root (its socket is bound in);
#  - an edited copy of xscreensaver's list survives reinstalling tarnwood,
#    xscreensaver's trigger and removing tarnwood, with a message each time;
#    an unedited copy follows xscreensaver and becomes the link again on
#    removal;
#  - an edited Tarnwood.conf survives a reinstall and removal; purge removes it;
#  - piuparts passes: install, remove, purge, nothing left over, and, given
#    the package of an earlier version, the upgrade from it (piuparts finds
#    it in a small local repository).
# Prints the size of the installation and the time it took. The fresh roots
# are kept by scripts/debian-root.sh (in CACHE) and apt's downloads in
# CACHE/archives-RELEASE. Needs root, debootstrap (first run), Xvfb,
# ImageMagick, dpkg-dev, and piuparts for the last check.
# Usage: scripts/package-clean-root.sh RELEASE DEB [PREVIOUS_DEB]
#   RELEASE: bookworm (Debian 12) or trixie (Debian 13)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
release=$1
deb=$(realpath "$2")
previous=${3:+$(realpath "$3")}
cache=${TARNWOOD_ROOT_CACHE:-/var/cache/tarnwood-package-test}
export TARNWOOD_ROOT_CACHE=$cache

fail() { echo "package-test: FAIL: $*" >&2; exit 1; }
step() { echo "package-test: $*"; }
[ "$(id -u)" -eq 0 ] || fail "the clean-root checks need root"

tgz=$("$here/debian-root.sh" tarball "$release")
mkdir -p "$cache/archives-$release/partial"

work=$(mktemp -d)
root="$work/root"
mounted=()
xvfb_pid=
cleanup() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null || true
  done
  # Never follow a mount that is still there into the host's files.
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
bind() { mkdir -p "$root$2"; mount --bind "$1" "$root$2"; mounted+=("$root$2"); }

mkdir -p "$root"
tar -C "$root" -xzf "$tgz"
chmod 755 "$root"
bind /proc /proc
bind /sys /sys
bind /dev /dev
bind /dev/pts /dev/pts
bind "$cache/archives-$release" /var/cache/apt/archives
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/tarnwood.deb"

in_root() {
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}
apt_root() { in_root apt-get -q -y -o APT::Install-Recommends=false -o Dpkg::Use-Pty=0 "$@"; }

apt_root update > "$work/update.log" 2>&1 || { cat "$work/update.log"; fail "apt-get update in the clean root"; }
for p in xserver-xorg-core xvfb xserver-common libgl1 libgl1-mesa-dri; do
  if in_root dpkg-query -W -f '${Status}' "$p" 2>/dev/null | grep -q ' installed$'; then
    fail "the clean root already has $p"
  fi
done

# Installation: its time, and the space it took (the installed size of all
# packages, as dpkg records it, before and after).
installed_kib() { in_root dpkg-query -W -f '${db:Status-Abbrev} ${Installed-Size}\n' | awk '/^ii/ { s += $2 } END { print s }'; }
before=$(installed_kib)
start=$(date +%s.%N)
apt_root install /tmp/tarnwood.deb > "$work/install.log" 2>&1 \
  || { cat "$work/install.log"; fail "apt-get install of the package in the clean root"; }
end=$(date +%s.%N)
after=$(installed_kib)
packages=$(grep -c '^Setting up ' "$work/install.log" || true)
step "installed in a clean $release root: $packages package(s), $(( (after - before) / 1024 )) MiB (tarnwood itself $(( $(dpkg-deb -f "$deb" Installed-Size) / 1024 )) MiB), $(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.0f", e - s }') s (downloads cached in $cache/archives-$release)"
for p in xserver-xorg-core xvfb xserver-common; do
  if in_root dpkg-query -W -f '${Status}' "$p" 2>/dev/null | grep -q ' installed$'; then
    fail "the package pulled in the X server $p, which would hide a missing GL dependency"
  fi
done

# The player, with only what the package pulled in, on an X server outside
# the root.
Xvfb -displayfd 3 -ac -nolisten tcp -screen 0 800x600x24 3>"$work/displayfd" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/displayfd" ] && break; sleep 0.2; done
[ -s "$work/displayfd" ] || fail "Xvfb did not start"
display=:$(head -1 "$work/displayfd")
bind /tmp/.X11-unix /tmp/.X11-unix
in_root env DISPLAY="$display" HOME=/tmp timeout 30 tarnwood > "$work/player.log" 2>&1 &
player=$!
lit=0
for _ in $(seq 60); do
  sleep 0.5
  kill -0 "$player" 2>/dev/null || break
  DISPLAY=$display import -window root "$work/shot.png" 2>/dev/null || continue
  lit=$(convert "$work/shot.png" -colorspace Gray -threshold 4% -format '%[fx:mean]' info: 2>/dev/null || echo 0)
  awk -v l="$lit" 'BEGIN { exit !(l > 0.5) }' && break
done
kill "$player" 2>/dev/null || true
wait "$player" 2>/dev/null || true
[ -z "${KEEP:-}" ] || cp "$work/shot.png" "$cache/clean-root-shot-$release.png" 2>/dev/null || true
awk -v l="$lit" 'BEGIN { exit !(l > 0.5) }' \
  || { cat "$work/player.log"; fail "the player drew nothing in the clean root (lit share $lit)"; }
step "the player draws the scene in the clean root (lit share $lit)"

# xscreensaver's list. xscreensaver makes the link; tarnwood replaces it
# with a copy that has the Tarnwood entry.
applist="$root/etc/X11/app-defaults/XScreenSaver"
apt_root install xscreensaver > "$work/xscreensaver.log" 2>&1 \
  || { cat "$work/xscreensaver.log"; fail "apt-get install xscreensaver"; }
ours() { [ -f "$applist" ] && [ ! -L "$applist" ] && grep -q 'tarnwood --root' "$applist"; }
ours || fail "tarnwood is not in xscreensaver's list after xscreensaver came"
apt_root install --reinstall xscreensaver-data > "$work/trigger.log" 2>&1 || { cat "$work/trigger.log"; fail "reinstall xscreensaver-data"; }
ours || fail "tarnwood left xscreensaver's list after xscreensaver-data was reinstalled"
! grep -q '^tarnwood:' "$work/trigger.log" || { cat "$work/trigger.log"; fail "messages about an unedited list"; }
apt_root remove tarnwood > "$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "apt-get remove tarnwood"; }
[ "$(readlink "$applist")" = XScreenSaver-nogl ] || fail "removal did not give xscreensaver its link back"
apt_root install /tmp/tarnwood.deb > "$work/install2.log" 2>&1 || { cat "$work/install2.log"; fail "installing again"; }
ours || fail "tarnwood is not in xscreensaver's list after installing again"
step "an unedited list follows xscreensaver and is given back on removal"

# The administrator's edit stays through everything, and each step says
# what to add or take out.
sed -i 's/^\*timeout:.*/*timeout:\t0:07:00/' "$applist"
grep -q '^\*timeout:.0:07:00' "$applist" || fail "could not edit the list"
edit_kept() { grep -q '^\*timeout:.0:07:00' "$applist" || fail "the administrator's edit was lost by $1"; }
said() { grep -q "^tarnwood: .*$2" "$work/$1.log" || { cat "$work/$1.log"; fail "no message from $1"; }; }
apt_root install --reinstall /tmp/tarnwood.deb > "$work/reinstall.log" 2>&1 || fail "reinstall"
edit_kept "reinstalling tarnwood"; said reinstall "kept as it is"
apt_root install --reinstall xscreensaver-data > "$work/retrigger.log" 2>&1 || fail "reinstall xscreensaver-data"
edit_kept "xscreensaver's trigger"; said retrigger "kept as it is"
sed -i '/tarnwood --root/d' "$applist"
apt_root install --reinstall /tmp/tarnwood.deb > "$work/readd.log" 2>&1 || fail "reinstall"
edit_kept "reinstalling tarnwood"; said readd "add this line"
grep -qxF '  GL: tarnwood --root \n\' "$work/readd.log" || { cat "$work/readd.log"; fail "the line to add is not printed as it must be written"; }
printf '  GL: tarnwood --root \\n\\\n' >> "$applist"
apt_root remove tarnwood > "$work/remove2.log" 2>&1 || fail "remove"
edit_kept "removing tarnwood"; said remove2 "take the line"
apt_root purge tarnwood > "$work/purge.log" 2>&1 || fail "purge"
edit_kept "purging tarnwood"
for leftover in "$applist.ucf-dist" "$root/var/lib/tarnwood"; do
  [ ! -e "$leftover" ] || fail "${leftover#"$root"} is left after purge"
done
! grep -q 'app-defaults/XScreenSaver' "$root/var/lib/ucf/registry" || fail "ucf still records the list after purge"
step "an edited list survives reinstall, xscreensaver's trigger, removal and purge, with a message each time"

# Tarnwood.conf is a configuration file.
conf="$root/etc/xdg/Velquist/Tarnwood.conf"
apt_root install /tmp/tarnwood.deb > "$work/install3.log" 2>&1 || fail "install"
printf '; edited by the administrator\n' >> "$conf"
apt_root install --reinstall /tmp/tarnwood.deb > "$work/reinstall2.log" 2>&1 || fail "reinstall"
grep -q '^; edited' "$conf" || fail "reinstalling lost the edit of Tarnwood.conf"
apt_root remove tarnwood > "$work/remove3.log" 2>&1 || fail "remove"
grep -q '^; edited' "$conf" || fail "removal lost the edit of Tarnwood.conf"
apt_root purge tarnwood > "$work/purge2.log" 2>&1 || fail "purge"
[ ! -e "$conf" ] && [ ! -e "${conf%/*}" ] || fail "Tarnwood.conf is left after purge"
step "Tarnwood.conf: an edit survives reinstall and removal; purge removes it"

if command -v piuparts >/dev/null; then
  # Ignored: the six folders that systemd's tmpfiles make when systemd comes
  # in and that its purge leaves; none of them is the package's. (GTK 3's
  # settings backend, dconf, needs a session bus: dbus-user-session, which
  # brings libpam-systemd and systemd.)
  ignores=()
  for path in /root/.ssh/ /var/cache/private/ /var/lib/private/ /var/log/private/ \
              /var/lib/systemd/coredump/ /var/lib/systemd/pstore/; do
    ignores+=(--ignore="$path")
  done
  # The earlier version, in a repository of its own that only the piuparts
  # root sees: piuparts installs it with apt first and upgrades it to $deb.
  upgrade=()
  if [ -n "$previous" ]; then
    repo="$work/previous-repo"
    mkdir -p "$repo"
    cp "$previous" "$repo/"
    (cd "$repo" && dpkg-scanpackages . > Packages 2>/dev/null)
    # Readable by apt's own user inside piuparts' root. Only this folder:
    # the root beside it has the host's /dev and /sys bound in.
    chmod 755 "$work"
    chmod -R a+rX "$repo"
    upgrade=(--bindmount="$repo" --extra-repo="deb [trusted=yes] file://$repo ./")
  fi
  # piuparts writes the root's sources.list itself (the mirror the root came
  # from, and the repository above); with --keep-sources-list it would not.
  mirror=$(sed -n 's/^deb \([^ ]*\) .*/\1/p' "$root/etc/apt/sources.list" | head -1)
  # piuparts' own root is the minimal one with an init system installed, as
  # every real system has: GTK 3 brings systemd, and on Debian 13 piuparts
  # would otherwise have to remove the protected systemd-sysv it pulled in.
  base="$cache/$release-piuparts.tgz"
  if [ ! -f "$base" ]; then
    fresh=$(mktemp -d "$cache/piuparts-base.XXXXXX")
    "$here/debian-root.sh" unpack "$release" "$fresh/root"
    "$here/debian-root.sh" run "$fresh/root" -- sh -c \
      'apt-get update -q && apt-get install -y -q --no-install-recommends systemd-sysv && apt-get clean' \
      > "$work/piuparts-base.log" 2>&1 || { tail -20 "$work/piuparts-base.log"; fail "making piuparts' root"; }
    rm -f "$fresh/root/etc/tarnwood-root-release"
    tar -C "$fresh/root" -czf "$base.tmp" . && mv "$base.tmp" "$base"
    "$here/debian-root.sh" remove "$fresh/root" 2>/dev/null || rm -rf --one-file-system "$fresh/root"
    rm -rf "$fresh"
  fi
  piuparts --basetgz="$base" --distribution="$release" --mirror="${mirror:-http://deb.debian.org/debian}" \
    "${ignores[@]}" "${upgrade[@]}" "$deb" \
    > "$work/piuparts.log" 2>&1 || { tail -60 "$work/piuparts.log"; fail "piuparts"; }
  if [ -n "$previous" ]; then
    grep -q "PASS: Installation, upgrade and purging tests" "$work/piuparts.log" \
      || { grep -n 'Running\|Install\|upgrad' "$work/piuparts.log" | tail -20; fail "piuparts did not test the upgrade from $(dpkg-deb -f "$previous" Version)"; }
    step "piuparts tested the upgrade from $(dpkg-deb -f "$previous" Version) to $(dpkg-deb -f "$deb" Version)"
  fi
  [ -z "${KEEP:-}" ] || cp "$work/piuparts.log" "$cache/piuparts-$release.log"
  step "piuparts: $(tail -1 "$work/piuparts.log" | sed 's/^[0-9:]*s //')"
else
  step "piuparts missing: skipping it"
fi
