#!/usr/bin/env bash
# No library needs a higher one to link: a function a lower library calls is defined in it or
# below it, never only in the features or the composition root (those hand core what it runs
# through hooks at start). Weak definitions (inline functions and templates, emitted by every
# user) don't count. Usage: layer_links_test.sh BUILD_DIR
set -euo pipefail
build=$1
lower=(libzk_platform.a libzk_platform_ui.a libzk_models.a libzk_core.a libzk_providers.a)
higher=(libzk_features_data.a libzk_features.a libzk_app.a)
for f in "$build"/libzk_feature_*.a; do higher+=("$(basename "$f")"); done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for lib in "${higher[@]}"; do
  [ -f "$build/$lib" ] && nm --defined-only "$build/$lib" 2>/dev/null | awk '$2 ~ /^[TDBR]$/ {print $3}'
done | sort -u >"$work/higher"
for lib in "${lower[@]}"; do
  [ -f "$build/$lib" ] || { echo "missing $build/$lib" >&2; exit 1; }
  nm --defined-only "$build/$lib" 2>/dev/null | awk '{print $3}' | sort -u >>"$work/below"
  sort -u -o "$work/below" "$work/below"
  nm --undefined-only "$build/$lib" 2>/dev/null | awk '{print $2}' | sort -u >"$work/needs"
  # Needed here, defined nowhere at or below this library, but defined above it.
  comm -23 "$work/needs" "$work/below" | comm -12 - "$work/higher" >"$work/up"
  if [ -s "$work/up" ]; then
    echo "$lib needs what only a higher library defines:"
    c++filt <"$work/up" | sed 's/^/  /'
    failed=1
  fi
done
[ -z "${failed:-}" ] && echo "every lower library links on its own layers"
[ -z "${failed:-}" ]
