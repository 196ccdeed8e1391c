#!/usr/bin/env bash
# Builds Tarnwood for Windows (64-bit) on Debian, cross-compiled with
# mingw-w64: leaves the ready-to-run install folder build-windows/tarnwood/
# (Tarnwood.exe, Tarnwood.scr, config.exe, the archives and preview.ppk) and
# the installer build-windows/Tarnwood-<version>-x64.msi (wixl).
# Installs what is missing first. Further arguments go to CMake
# (scripts/test.sh adds -DTARNWOOD_TESTS=ON). Try it under Wine with
# scripts/wine.sh build-windows/tarnwood/Tarnwood.scr /s
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# The archives and the preview picture are the same bytes on both platforms:
# the Linux build's baker makes them on this machine.
if [ ! -f build/CMakeCache.txt ]; then
  scripts/build.sh build -DTARNWOOD_TESTS=OFF -DTARNWOOD_BENCH=OFF
else
  cmake --build build -j "$(nproc)" --target tarnwood_baked_content >/dev/null
fi
scripts/build.sh build-windows --toolchain cmake/WindowsToolchain.cmake \
  -DCMAKE_BUILD_TYPE=Release -DTARNWOOD_CONTENT_DIR="$PWD/build/tarnwood" -DTARNWOOD_TESTS=OFF -DTARNWOOD_BENCH=OFF "$@"
echo "Windows programs: $PWD/build-windows/tarnwood"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
echo "Windows installer: $PWD/build-windows/Tarnwood-$version-x64.msi"
