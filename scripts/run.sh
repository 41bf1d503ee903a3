#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on its embedded backend.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
exec ./build/zorvikavro
