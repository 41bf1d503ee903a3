#!/usr/bin/env bash
# Makes the two Debian packages from the tree, in a Release build folder of their own:
#   scripts/package.sh [JOBS]     JOBS (compilers at once) defaulting to every core
# Writes build-package/packages/zorvikavro_VERSION_ARCH.deb (the desktop program) and
# build-package/packages/zorvikavro-server_VERSION_ARCH.deb (the shared server). Their
# dependencies come from the binaries (dpkg-shlibdeps) and from cmake/packaging.cmake. Both
# binaries carry Debian's hardening flags (scripts/package-check.sh checks them and lintian).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
dir=build-package
bash scripts/install-deps.sh build package
source scripts/build-tools.sh
# Debian's hardening, as dpkg-buildflags gives it to every package: the stack protector,
# _FORTIFY_SOURCE's checked calls, relocations read-only and bound at start (relro, now);
# PIE is the compiler's default. The optimisation stays the Release build's and -g is left
# out (the packages are stripped); -ffp-contract=off comes from CMakeLists.txt, after these.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
without_optimisation() {
  local f out=()
  for f in "$@"; do case "$f" in -O*|-g) ;; *) out+=("$f") ;; esac; done
  echo "${out[*]}"
}
# shellcheck disable=SC2046 # the flags are words
cxxflags=$(without_optimisation $(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS))
ldflags=$(dpkg-buildflags --get LDFLAGS)
linker=()
if command -v ld.lld >/dev/null; then linker=(-fuse-ld=lld); fi
hardening=(-DCMAKE_CXX_FLAGS="$cxxflags"
           -DCMAKE_EXE_LINKER_FLAGS="$ldflags ${linker[*]}"
           -DCMAKE_SHARED_LINKER_FLAGS="$ldflags ${linker[*]}"
           -DCMAKE_MODULE_LINKER_FLAGS="$ldflags ${linker[*]}")
cmake -S . -B "$dir" "${zk_build_tools[@]}" "${hardening[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DZK_BUILD_TESTS=OFF -DZK_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --parallel "$jobs"
rm -rf "$dir/packages"
(cd "$dir" && cpack -G DEB >/dev/null)
for deb in "$dir"/packages/*.deb; do
  echo "package: $deb"
  dpkg-deb --field "$deb" Package Version Depends | sed 's/^/  /'
done
