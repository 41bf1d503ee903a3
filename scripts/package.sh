#!/usr/bin/env bash
# Makes the two Debian packages from the tree, in a Release build folder of their own:
#   scripts/package.sh [JOBS]     JOBS (compilers at once) defaulting to every core
# Writes build-package/packages/zorvikavro_VERSION_ARCH.deb (the desktop program) and
# build-package/packages/zorvikavro-server_VERSION_ARCH.deb (the shared server). Their
# dependencies come from the binaries (dpkg-shlibdeps) and from cmake/packaging.cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
dir=build-package
bash scripts/install-deps.sh build package
source scripts/build-tools.sh
cmake -S . -B "$dir" "${zk_build_tools[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DZK_BUILD_TESTS=OFF -DZK_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --parallel "$jobs"
rm -rf "$dir/packages"
(cd "$dir" && cpack -G DEB >/dev/null)
for deb in "$dir"/packages/*.deb; do
  echo "package: $deb"
  dpkg-deb --field "$deb" Package Version Depends | sed 's/^/  /'
done
