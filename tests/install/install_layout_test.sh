#!/usr/bin/env bash
# Installs the build folder into an empty prefix (cmake --install) and checks what a
# desktop, a package manager and systemd read from it: the two programs alone under
# bin/, the desktop entry, icon and metainfo accepted by their validators, manual
# pages groff reads without a warning, the service unit, and a copyright file that
# names every font compiled into the program.
# Usage: install_layout_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
# DESTDIR keeps the configured prefix, which the unit and the man page name.
DESTDIR="$root" cmake --install "$build" >/dev/null
p="$root$prefix"
app=in.zorvikavro.ZorviKavro
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for f in bin/zorvikavro bin/zorvikavro-server \
         share/applications/$app.desktop share/icons/hicolor/scalable/apps/$app.svg \
         share/metainfo/$app.metainfo.xml share/man/man1/zorvikavro.1.gz share/man/man1/zorvikavro-server.1.gz \
         lib/systemd/system/zorvikavro-server.service share/zorvikavro-server/zorvikavro-server.env \
         share/doc/zorvikavro/copyright share/doc/zorvikavro-server/copyright \
         share/doc/zorvikavro/changelog.gz share/doc/zorvikavro-server/changelog.gz \
         share/zorvikavro/backup.sh share/zorvikavro/restore.sh; do
  [ -f "$p/$f" ] || fail "$f is not installed"
done
# Nothing of tests/ or bench/: the two programs and the shop's backup scripts are the only executables
# (beside the program's modules).
extra=$(cd "$root" && find . -type f -perm -u+x | sed 's|^\./||' |
        grep -vxF -e "${prefix#/}/bin/zorvikavro" -e "${prefix#/}/bin/zorvikavro-server" \
                  -e "${prefix#/}/share/zorvikavro/backup.sh" -e "${prefix#/}/share/zorvikavro/restore.sh" |
        grep -vE "^${prefix#/}/lib/zorvikavro/modules/[a-z_]+\.so$" || true)
[ -z "$extra" ] || fail "executables beyond the programs and the backup scripts: $extra"

# The modules the program loads when a screen first needs one, where it looks for them; the
# program itself names none of their libraries, and every function of the program a module calls
# is one the program exports.
modules="$p/lib/zorvikavro/modules"
exported=$(nm -D --defined-only "$p/bin/zorvikavro" | awk '{print $3}' | sort -u)
for m in camera bluetooth positioning charts pdf_view network; do
  if [ ! -f "$modules/$m.so" ]; then fail "the $m module is not installed"; continue; fi
  missing=$(nm -D --undefined-only "$modules/$m.so" | awk '{print $2}' | grep '2zk' | sort -u |
            comm -23 - <(echo "$exported") | head -3)
  [ -z "$missing" ] || fail "the $m module calls what the program does not export: $missing"
done
late=$(readelf -d "$p/bin/zorvikavro" | grep -oE 'lib(Qt6(Multimedia|MultimediaWidgets|Bluetooth|Positioning|Charts|Pdf|PdfWidgets|Network|WebSockets)|QCoro6Network|ZXing)\.so[.0-9]*' || true)
[ -z "$late" ] || fail "the program links what its modules load late: $late"

desktop="$p/share/applications/$app.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the desktop entry"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$p/bin/$exec_name" ] || fail "the desktop entry starts $exec_name, which is not in bin/"
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$p/share/icons/hicolor/scalable/apps/$icon_name.svg" ] || fail "the desktop entry's icon $icon_name is not installed"
appstreamcli validate --no-net "$p/share/metainfo/$app.metainfo.xml" >/dev/null ||
  fail "appstreamcli refuses the metainfo: $(appstreamcli validate --no-net "$p/share/metainfo/$app.metainfo.xml")"
appstreamcli validate-tree --no-net "$p" >/dev/null ||
  fail "appstreamcli refuses the installed tree: $(appstreamcli validate-tree --no-net "$p")"

# Manual pages and changelogs compressed as Debian keeps them: gzip without a name or time
# stamp in the header, so the same text makes the same file.
for page in zorvikavro zorvikavro-server; do
  man="$p/share/man/man1/$page.1.gz"
  warnings=$(zcat "$man" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || fail "groff warns of $page.1: $warnings"
  ! zcat "$man" | grep -q '@[A-Z_]*@' || fail "$page.1 holds an unreplaced placeholder"
  changelog="$p/share/doc/$page/changelog.gz"
  for f in "$man" "$changelog"; do
    [ "$(od -An -tx1 -j4 -N4 "$f" | tr -d ' ')" = 00000000 ] || fail "${f#"$p"/} keeps a time stamp"
  done
  zcat "$changelog" | head -1 | grep -q "^$page (" || fail "the changelog of $page does not name it first"
  ! zcat "$changelog" | grep -q '@[A-Z_]*@' || fail "the changelog of $page holds an unreplaced placeholder"
done
grep -q -- '--oidc-issuer' "$p/share/zorvikavro-server/zorvikavro-server.env" ||
  fail "the environment file does not show the --oidc-* options"

unit="$p/lib/systemd/system/zorvikavro-server.service"
grep -qx 'User=zorvikavro' "$unit" || fail "the service does not run as the zorvikavro user"
grep -qx "ExecStart=$prefix/bin/zorvikavro-server --data \${ZORVIKAVRO_DATA} \$ZORVIKAVRO_OPTIONS" "$unit" ||
  fail "the service does not start the installed server with the environment file's options"
env_file=$(sed -n 's/^EnvironmentFile=//p' "$unit")
case "$env_file" in
  */default/zorvikavro-server) ;;
  *) fail "the service reads its options from '$env_file'" ;;
esac
if command -v systemd-analyze >/dev/null; then
  # The unit's syntax, with its command pointed at the server as installed here.
  mkdir "$root/unit"
  sed "s|^ExecStart=$prefix/bin/|ExecStart=$p/bin/|" "$unit" >"$root/unit/zorvikavro-server.service"
  out=$(systemd-analyze verify --man=no --recursive-errors=no "$root/unit/zorvikavro-server.service" 2>&1 || true)
  [ -z "$out" ] || fail "systemd-analyze: $out"
fi

# Every font compiled into the program is named, with its licence, in the program's copyright file.
program_copyright="$p/share/doc/zorvikavro/copyright"
for font in $(grep -o '[A-Za-z0-9_-]*\.[ot]tf' "$source/cmake/fonts.cmake"); do
  grep -q "fonts/$font" "$program_copyright" || fail "the copyright file does not name $font"
done
for licence in $(sed -n 's/^License: *//p' "$program_copyright" | sort -u); do
  [ "$(grep -cx "License: $licence" "$program_copyright")" -ge 2 ] || fail "the licence $licence has no text"
done
! grep -q 'fonts/' "$p/share/doc/zorvikavro-server/copyright" || fail "the server's copyright file names fonts it does not hold"

[ "$failures" -eq 0 ] || exit 1
echo "install layout: ok"
