#!/usr/bin/env bash
# Configures and builds: scripts/build.sh [DIR] [BUILD_TYPE] [JOBS]
# DIR defaults to build/, BUILD_TYPE to RelWithDebInfo, JOBS to every core. The
# type "Test" is a quick-to-compile build without debug information, for CI.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
type=${2:-RelWithDebInfo}
jobs=${3:-$(nproc)}
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
flags=()
if [ "$type" = "Test" ]; then
  flags=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1" -DZK_LINK_BENCH=OFF)
else
  flags=(-DCMAKE_BUILD_TYPE="$type")
fi
[ -f "$dir/CMakeCache.txt" ] || cmake -S . -B "$dir" "${gen[@]}" "${flags[@]}" >/dev/null
cmake --build "$dir" --parallel "$jobs"
