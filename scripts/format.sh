#!/usr/bin/env bash
# Formats every C++ source of the project in place with the root .clang-format
# (the layering fixtures keep their own, which leaves them as they are).
# With --check it changes nothing and fails, naming each file and line, when
# any source is not formatted so; scripts/test.sh runs that.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  "") mode=(-i) ;;
  --check) mode=(--dry-run --Werror) ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac
if ! find app resources scene content proctex platform assets tools tests bench fuzz \
       \( -name '*.h' -o -name '*.cpp' \) -print0 | xargs -0 clang-format "${mode[@]}"; then
  [ "${mode[0]}" = -i ] || echo "Not formatted ($(clang-format --version | sed 's/.*version \([0-9.]*\).*/clang-format \1/')): run scripts/format.sh and commit the result." >&2
  exit 1
fi
