#!/usr/bin/env bash
# Writes cmake/startup-order.txt, the functions a start runs, which the link puts first and together
# (CMakeLists.txt): scripts/startup-order.sh [BUILD_DIR] [SECONDS] [SHOP_SECONDS]
# BUILD_DIR (default build-bench) holds a built program and bench_startup. The program is started
# under callgrind, on an Xvfb of its own, twice: for a new user, stopped after SECONDS (default 45),
# by then on the login screen; then in a signed-in shop (written by bench_startup --shop-home),
# stopped after SHOP_SECONDS (default 90), by then on the dashboard. The login screen's functions
# come first, then those only the shop's start runs. Run it again after changes to what a start
# does; names the program has lost are skipped by the link, new code is just left out.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
seconds=${2:-45}
shop_seconds=${3:-90}
program=$(cd "$build" && pwd -P)/zorvikavro
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
seeder=$build/bench/bench_startup
[ -x "$seeder" ] || { echo "no bench_startup at $seeder (build the benches)" >&2; exit 1; }
for tool in valgrind Xvfb; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh test" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

display=:$((600 + $$ % 300))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -S "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done

# A function's object is the last ob= before its fn=, or for a call the cob= before its cfn= (the
# caller's object when there is none). Valgrind names no object ("???") for the program's code outside
# its .text (static initialisers, cold parts), so those count too: the link skips names it lacks.
# Recursion levels ('2) are one function; unnamed code is left out.
# profile HOME SECONDS LIST: starts the program in HOME under callgrind for SECONDS and writes the
# sorted names of the program's functions that ran into LIST.
profile() {
  local home=$1 wait=$2 list=$3
  env -i HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/.runtime" DISPLAY="$display" QT_QPA_PLATFORM=xcb \
    LANG=C.UTF-8 TZ=Asia/Kolkata PATH=/usr/bin:/bin \
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.%p" --dump-instr=no --compress-strings=no \
    --compress-pos=no --demangle=no "$program" >"$work/log" 2>&1 &
  local pid=$!
  sleep "$wait"
  # Callgrind writes its profile when the program is stopped.
  kill -TERM "$pid"
  wait "$pid" || true
  local out=$work/callgrind.$pid
  [ -s "$out" ] || { echo "callgrind wrote no profile:" >&2; cat "$work/log" >&2; exit 1; }
  awk -v prog="$program" '
    /^ob=/ { ob = substr($0, 4) }
    /^cob=/ { cob = substr($0, 5) }
    function ours(o) { return o == prog || o == "???" }
    /^fn=/ { if (ours(ob)) print substr($0, 4) }
    /^cfn=/ { if (ours(cob == "" ? ob : cob)) print substr($0, 5); cob = "" }
  ' "$out" | sed "s/'[0-9]*\$//" | grep -v -e '^0x' -e '^(' | LC_ALL=C sort -u >"$list"
}

# A new user's home, laid out as bench/bench_startup.cpp lays it out.
home=$work/home
mkdir -p "$home/.local/share" "$home/.config" "$home/.cache" "$home/.runtime" "$home/documents"
chmod 700 "$home/.runtime"
echo 'XDG_DOCUMENTS_DIR="$HOME/documents"' >"$home/.config/user-dirs.dirs"
profile "$home" "$seconds" "$work/login"

shop=$work/shop
QT_QPA_PLATFORM=offscreen "$seeder" --shop-home "$shop" >/dev/null
profile "$shop" "$shop_seconds" "$work/shop-start"

out=cmake/startup-order.txt
{
  echo "# The program's functions a start runs, laid out first and together by the link: the login"
  echo "# screen's, then those only a signed-in shop's start adds."
  echo "# Written by scripts/startup-order.sh; do not edit."
  cat "$work/login"
  LC_ALL=C comm -13 "$work/login" "$work/shop-start"
} >"$out"
echo "$out: $(grep -vc '^#' "$work/login") functions of the login screen, $(LC_ALL=C comm -13 "$work/login" "$work/shop-start" | wc -l) more of the shop"
