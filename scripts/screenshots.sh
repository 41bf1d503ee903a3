#!/usr/bin/env bash
# Writes every built screen for review, light, dark and in Hindi, at 1280x800 and 800x900, into one
# folder: scripts/screenshots.sh [FOLDER] (default: build-test/screenshots). Look at the PNG files
# after any change to a screen. The screens come from the tests named "*ForReview*".
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-build-test/screenshots}
bash scripts/install-deps.sh build test
bash scripts/build.sh build-test Test
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
rm -f "$folder"/*.png
for program in zk_core_tests zk_features_tests; do
  ZK_SCREENSHOTS_DIR="$folder" QT_QPA_PLATFORM=offscreen TZ=Asia/Kolkata \
    "build-test/tests/$program" --gtest_filter='*ForReview*' --gtest_also_run_disabled_tests --gtest_brief=1
done
echo "screenshots: $(ls "$folder"/*.png | wc -l) files in $folder"
