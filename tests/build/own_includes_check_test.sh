#!/usr/bin/env bash
# The own-includes check finds a file that compiles only beside its unity-batch neighbours, on a
# batch of two small files compiled with the Qt flags of a real build folder: the second file paints
# with a QPainter it never includes (QWidget's header only declares it ahead; the first file brings
# it in). The check must name it and fail; with the include added it must pass.
# Usage: own_includes_check_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Unity"
cat >"$work/first.cpp" <<'CPP'
#include <QPainter>
#include <QWidget>
void first(QWidget* w) { QPainter p(w); p.end(); }
CPP
cat >"$work/second.cpp" <<'CPP'
#include <QWidget>
void second(QWidget* w) { QPainter p(w); p.end(); }
CPP
printf '#include "%s"\n#include "%s"\n' "$work/first.cpp" "$work/second.cpp" >"$work/Unity/unity_0_cxx.cxx"
# The compiler and Qt's folders of a real widgets target, without its precompiled header.
python3 - "$build/compile_commands.json" "$work" <<'PY'
import json, shlex, sys
entries = json.load(open(sys.argv[1]))
entry = next(e for e in entries if '-DQT_WIDGETS_LIB' in e.get('command', ''))
args = shlex.split(entry['command'])
keep = [args[0]]
i = 1
while i < len(args):
    a = args[i]
    if a in ('-isystem', '-I') and i + 1 < len(args):
        keep += [a, args[i + 1]]
        i += 2
        continue
    if a.startswith('-D') or a in ('-fPIC', '-std=c++20'):
        keep.append(a)
    i += 1
unity = sys.argv[2] + '/Unity/unity_0_cxx.cxx'
json.dump([{'directory': sys.argv[2], 'file': unity,
            'command': shlex.join(keep + ['-o', 'unity.o', '-c', unity])}],
          open(sys.argv[2] + '/compile_commands.json', 'w'))
PY
check="$source_dir/scripts/own-includes-check.py"
list=$(python3 "$check" "$work" --list)
grep -q "second.cpp QPainter" <<<"$list" || { echo "not named as leaning on its batch:"; echo "$list"; exit 1; }
if python3 "$check" "$work" --jobs 1 >"$work/out" 2>&1; then
  echo "the check passed a file that does not compile alone:"; cat "$work/out"; exit 1
fi
sed -i '1i #include <QPainter>' "$work/second.cpp"
python3 "$check" "$work" --jobs 1 || { echo "the check failed a file that compiles alone"; exit 1; }
echo "the check names and fails a file that needs a class its headers only declare ahead"
