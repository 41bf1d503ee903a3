#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# scripts/test.sh [JOBS], JOBS (compilers and tests at once) defaulting to every core.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
bash scripts/install-deps.sh build test
bash scripts/build.sh build-test Test "$jobs"
cd build-test
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs" --timeout 300
