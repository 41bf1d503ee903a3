#!/usr/bin/env bash
# Writes the dynamic list of what the program exports to its modules: every global symbol of
# the modules' objects that names the namespace zk, those they call and the inline ones they
# share with the program. cmake/module_exports.sh OUT OBJECT...
set -euo pipefail
out=$1
shift
{
  echo "{"
  nm -P -g "$@" 2>/dev/null | awk '$1 ~ /2zk/ && $1 !~ /:$/ {print "  " $1 ";"}' | sort -u
  echo "};"
} >"$out.tmp"
# An unchanged list keeps its time stamp, so the program is not linked again for nothing.
if cmp -s "$out.tmp" "$out"; then rm "$out.tmp"; else mv "$out.tmp" "$out"; fi
