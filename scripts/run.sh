#!/usr/bin/env bash
# Installs what is missing, builds the program alone (no tests, no benchmarks) and starts it on its
# embedded backend: scripts/run.sh [JOBS], JOBS (compilers at once) defaulting to every core.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
bash scripts/install-deps.sh build
source scripts/build-tools.sh
[ -f build/CMakeCache.txt ] || cmake -S . -B build "${zk_build_tools[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZK_BUILD_TESTS=OFF -DZK_BUILD_BENCH=OFF >/dev/null
cmake --build build --target zorvikavro --parallel "$jobs"
exec ./build/zorvikavro
