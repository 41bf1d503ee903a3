#!/usr/bin/env bash
# No library needs a higher one to link: a function a library calls is defined in it or below it,
# never only in a library above it (core hands the features' code what it runs through hooks at
# start; the features' data hand nothing to their screens' code: the screens pair what they show
# themselves). Weak definitions (inline functions and templates, emitted by every user) don't
# count. Usage: layer_links_test.sh BUILD_DIR
set -euo pipefail
build=$1
# The libraries in the layers' order, lowest first; the screens' libraries and the composition root
# stand above them all.
ordered=(libzk_platform.a libzk_platform_ui.a libzk_pdf_view.a libzk_models.a libzk_access_rules.a libzk_core.a
         libzk_providers.a libzk_features_data.a)
top=(libzk_features.a libzk_app.a)
for f in "$build"/libzk_feature_*.a; do top+=("$(basename "$f")"); done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for lib in "${ordered[@]}" "${top[@]}"; do
  [ -f "$build/$lib" ] || { echo "missing $build/$lib" >&2; exit 1; }
  nm --defined-only "$build/$lib" 2>/dev/null | awk '$2 ~ /^[TDBR]$/ {print $3}' | sort -u >"$work/strong.$lib"
  nm --defined-only "$build/$lib" 2>/dev/null | awk '{print $3}' | sort -u >"$work/all.$lib"
done
: >"$work/below"
for ((i = 0; i < ${#ordered[@]}; i++)); do
  lib=${ordered[i]}
  sort -u -m -o "$work/below" "$work/below" "$work/all.$lib"
  above=()
  for higher in "${ordered[@]:i+1}" "${top[@]}"; do above+=("$work/strong.$higher"); done
  sort -u -m "${above[@]}" >"$work/higher"
  nm --undefined-only "$build/$lib" 2>/dev/null | awk '{print $2}' | sort -u >"$work/needs"
  # Needed here, defined nowhere at or below this library, but defined above it.
  comm -23 "$work/needs" "$work/below" | comm -12 - "$work/higher" >"$work/up"
  if [ -s "$work/up" ]; then
    echo "$lib needs what only a higher library defines:"
    c++filt <"$work/up" | sed 's/^/  /'
    failed=1
  fi
done
[ -z "${failed:-}" ] && echo "every library links on its own layers"
[ -z "${failed:-}" ]
