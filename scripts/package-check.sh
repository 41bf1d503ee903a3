#!/usr/bin/env bash
# Judges the two Debian packages the way Debian does: lintian finds no error in either, and
# hardening-check finds Debian 12's hardening in both programs as installed (the stack
# protector, _FORTIFY_SOURCE's checked calls, read-only relocations bound at start, PIE).
# Builds the packages first (scripts/package.sh, a Release build of its own: long the first
# time, too slow for CI), or takes those already built with --built.
#   scripts/package-check.sh [JOBS | --built]
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != --built ]; then bash scripts/package.sh "${1:-$(nproc)}"; fi
bash scripts/install-deps.sh package
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

for deb in build-package/packages/zorvikavro_*.deb build-package/packages/zorvikavro-server_*.deb; do
  [ -f "$deb" ] || { fail "no $deb: build the packages first (scripts/package.sh)"; continue; }
  name=$(dpkg-deb --field "$deb" Package)
  # Warnings and notes are shown; an error fails.
  if ! findings=$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1); then
    fail "lintian finds errors in $name"
  fi
  [ -z "$findings" ] || echo "$findings" | sed "s/^/lintian: /"
  dpkg-deb -x "$deb" "$root/$name"
done

# Control-flow protection (CET) is none of Debian 12's hardening: its dpkg-buildflags does not
# give -fcf-protection, and its C library's start files (Scrt1.o, crti.o) carry no CET marks,
# so the linker marks no program of Debian 12 as protected, whatever it is compiled with.
for program in zorvikavro/usr/bin/zorvikavro zorvikavro-server/usr/bin/zorvikavro-server; do
  [ -f "$root/$program" ] || continue
  if ! report=$(hardening-check --nocfprotection "$root/$program" 2>&1); then
    fail "hardening-check: $report"
  else
    echo "$report"
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "package check: ok"
