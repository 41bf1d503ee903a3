#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# scripts/test.sh [JOBS], JOBS (compilers and tests at once) defaulting to every core.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
bash scripts/install-deps.sh build test
bash scripts/build.sh build-test Test "$jobs"
# The unity batches that make the build quick can hide a file that does not compile on its own (a
# plain configure's build then stops there): the files that may lean on their batch are compiled
# alone beside the tests, which leave cores idle while they wait.
python3 scripts/own-includes-check.py build-test --jobs "$jobs" >build-test/own-includes-check.log 2>&1 &
check=$!
status=0
# Most tests wait more than they compute (timers, child processes, the database): on a few cores,
# twice as many at once as there are cores halves their time.
tests=$(( jobs < 8 ? jobs * 2 : jobs ))
(cd build-test && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$tests" --timeout 300) || status=$?
wait "$check" || status=1
cat build-test/own-includes-check.log
exit "$status"
