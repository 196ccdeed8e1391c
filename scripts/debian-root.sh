#!/usr/bin/env bash
# Clean Debian roots for building, testing and installing Tarnwood on each
# release this project supports, made with debootstrap and kept as tarballs.
#
#   scripts/debian-root.sh tarball RELEASE         prints the path of the fresh
#                                                  root's tarball, making it once
#   scripts/debian-root.sh unpack RELEASE DIR      a fresh root of RELEASE in DIR
#   scripts/debian-root.sh run DIR [--bind SRC:DEST]... [--user U] [--x11 | --offline] -- CMD...
#                                                  CMD inside DIR with /proc,
#                                                  /sys, /dev, /dev/pts and
#                                                  apt's download cache bound
#                                                  in, unbound after
#       --x11      binds the host's X sockets in, for a root's program to
#                  draw on a server outside it
#       --offline  runs CMD in a network namespace of its own (loopback
#                  only). An X server started inside a root otherwise takes
#                  its display number for the whole machine (X listens on an
#                  abstract socket too, which no lock file inside the root
#                  shows), and collides with the host's own servers.
#   scripts/debian-root.sh remove DIR              unbinds what is left, removes DIR
#
# RELEASE is bookworm (Debian 12) or trixie (Debian 13). The cache folder is
# $TARNWOOD_ROOT_CACHE (default /var/cache/tarnwood-package-test): RELEASE-
# minbase.tgz, and apt's downloads in archives-RELEASE/. Needs root and,
# for the first tarball of a release, debootstrap.
set -euo pipefail

cache=${TARNWOOD_ROOT_CACHE:-/var/cache/tarnwood-package-test}

die() { echo "debian-root: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || die "needs root"

mirror() {
  local uri
  uri=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -v security | head -1)
  [ -n "$uri" ] || uri=$(sed -n 's/^deb  *\(http[^ ]*\) .*/\1/p' /etc/apt/sources.list 2>/dev/null | grep -v security | head -1)
  echo "${uri:-http://deb.debian.org/debian}"
}

check_release() {
  case "$1" in
    bookworm | trixie) ;;
    *) die "unknown release '$1' (bookworm or trixie)" ;;
  esac
}

tarball() {
  local release=$1 tgz="$cache/$1-minbase.tgz"
  check_release "$release"
  if [ ! -f "$tgz" ]; then
    command -v debootstrap >/dev/null || die "debootstrap is missing (apt-get install debootstrap)"
    mkdir -p "$cache"
    local fresh
    fresh=$(mktemp -d "$cache/fresh.XXXXXX")
    chmod 755 "$fresh"
    echo "debian-root: making a clean $release root with debootstrap (once; kept in $tgz)" >&2
    if ! debootstrap --variant=minbase "$release" "$fresh" "$(mirror)" > "$cache/$release-debootstrap.log" 2>&1; then
      tail -20 "$cache/$release-debootstrap.log" >&2
      rm -rf --one-file-system "$fresh"
      die "debootstrap $release failed"
    fi
    tar -C "$fresh" -czf "$tgz.tmp.$$" . && mv "$tgz.tmp.$$" "$tgz"
    rm -rf --one-file-system "$fresh"
  fi
  echo "$tgz"
}

unpack() {
  local release=$1 dir=$2 tgz
  tgz=$(tarball "$release")
  mkdir -p "$dir"
  [ -z "$(ls -A "$dir")" ] || die "$dir is not empty"
  tar -C "$dir" -xzf "$tgz"
  # The tarball's own top folder came from mktemp (mode 700), and "/" of
  # that mode keeps every user but root out of the whole root: the hosts'
  # users among them.
  chmod 755 "$dir"
  cp /etc/resolv.conf "$dir/etc/resolv.conf"
  echo "$release" > "$dir/etc/tarnwood-root-release"
}

# Mount points below DIR, deepest first.
mounts_below() {
  local dir
  dir=$(realpath "$1")
  awk -v d="$dir/" 'index($2 "/", d) == 1 { print $2 }' /proc/self/mounts | sort -r
}

unbind_all() {
  local m
  for m in $(mounts_below "$1"); do
    umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
  done
}

run() {
  local dir
  dir=$(realpath "$1"); shift
  [ -f "$dir/etc/tarnwood-root-release" ] || die "$dir is not a root made by this script"
  local release binds=() user=root x11= offline=()
  release=$(cat "$dir/etc/tarnwood-root-release")
  while [ $# -gt 0 ]; do
    case "$1" in
      --bind) binds+=("$2"); shift 2 ;;
      --user) user=$2; shift 2 ;;
      --x11) x11=yes; shift ;;
      --offline) offline=(unshare --net sh -c 'ip link set lo up 2>/dev/null || true; exec "$@"' offline); shift ;;
      --) shift; break ;;
      *) die "run: unknown option $1" ;;
    esac
  done
  [ $# -gt 0 ] || die "run: no command"
  mkdir -p "$cache/archives-$release/partial"
  local pairs=(/proc:/proc /sys:/sys /dev:/dev /dev/pts:/dev/pts
               "$cache/archives-$release:/var/cache/apt/archives" "${binds[@]}")
  [ -z "$x11" ] || pairs+=(/tmp/.X11-unix:/tmp/.X11-unix)
  trap 'unbind_all "$dir"' EXIT
  local pair
  for pair in "${pairs[@]}"; do
    mkdir -p "$dir${pair#*:}"
    mount --bind "${pair%%:*}" "$dir${pair#*:}"
  done
  local status=0
  "${offline[@]}" chroot "$dir" runuser -u "$user" -- env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    HOME="$(chroot "$dir" getent passwd "$user" | cut -d: -f6)" LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@" || status=$?
  unbind_all "$dir"
  trap - EXIT
  return $status
}

remove() {
  local dir=$1
  [ -d "$dir" ] || return 0
  unbind_all "$dir"
  [ -z "$(mounts_below "$dir")" ] || die "$dir still has mounts; not removing it"
  # Never follow a mount that is still there into the host's files.
  rm -rf --one-file-system "$dir"
}

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
  tarball) [ $# -eq 1 ] || die "usage: tarball RELEASE"; tarball "$1" ;;
  unpack) [ $# -eq 2 ] || die "usage: unpack RELEASE DIR"; unpack "$1" "$2" ;;
  run) [ $# -ge 2 ] || die "usage: run DIR [--bind SRC:DEST]... [--user U] -- CMD..."; run "$@" ;;
  remove) [ $# -eq 1 ] || die "usage: remove DIR"; remove "$1" ;;
  *) die "usage: scripts/debian-root.sh tarball|unpack|run|remove ..." ;;
esac
