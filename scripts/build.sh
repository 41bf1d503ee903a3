#!/usr/bin/env bash
# Configures and builds: scripts/build.sh [DIR] [BUILD_TYPE] [JOBS]
# DIR defaults to build/, BUILD_TYPE to RelWithDebInfo, JOBS to every core. The
# type "Test" is a quick-to-compile build without debug information, for CI.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
type=${2:-RelWithDebInfo}
jobs=${3:-$(nproc)}
source scripts/build-tools.sh
flags=()
if [ "$type" = "Test" ]; then
  # No optimisation: the tests run as fast at -O0 and the build takes half the CPU time. A larger
  # garbage-collection threshold spares GCC a sixth of its time for 0.4 GB more per compiler.
  # The benchmarks are built by the optimised types only: they took a tenth of a cold CI build.
  flags=(-DCMAKE_BUILD_TYPE=Release
         "-DCMAKE_CXX_FLAGS_RELEASE=-O0 --param=ggc-min-expand=100 --param=ggc-min-heapsize=1048576"
         -DZK_BUILD_BENCH=OFF)
else
  flags=(-DCMAKE_BUILD_TYPE="$type")
fi
# An existing folder keeps its settings, except that a Test folder follows this script's flags;
# every folder this script builds gets the fast tools, one configured by hand too (its generator stays).
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" "${zk_build_tools[@]}" "${flags[@]}" >/dev/null
elif [ "$type" = "Test" ]; then
  cmake -S . -B "$dir" "${zk_build_tools_kept[@]}" "${flags[@]}" >/dev/null
else
  cmake -S . -B "$dir" "${zk_build_tools_kept[@]}" >/dev/null
fi
cmake --build "$dir" --parallel "$jobs"
