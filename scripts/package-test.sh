#!/usr/bin/env bash
# Tries the packages the way a shop gets them: builds both (scripts/package.sh), makes a
# clean Debian 12 root with debootstrap, installs the program's package there with apt
# (`apt-get install ./zorvikavro_*.deb`), and starts the program as the desktop's menu
# does (the Exec line of its desktop entry), as an ordinary user, under Xvfb, until its
# window settles on the login screen, after lintian and hardening-check have judged both
# packages (scripts/package-check.sh). Writes the screenshot to
# build-package/package-test/login.png: look at it. Too slow for CI (minutes).
#   scripts/package-test.sh [JOBS]
# Runs as root (debootstrap, chroot). ZK_DEBIAN_MIRROR names the Debian mirror
# (default: the first Debian URI in this machine's apt sources).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
if [ "$(id -u)" -ne 0 ]; then echo "package-test: run as root (debootstrap and chroot)" >&2; exit 2; fi
out=$PWD/build-package/package-test
started=$SECONDS
stage=$SECONDS
took() { echo "package-test: $1 in $((SECONDS - stage)) s"; stage=$SECONDS; }

bash scripts/package.sh "$jobs"
took "packages built"
bash scripts/package-check.sh --built
took "lintian and hardening-check"
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

mirror=${ZK_DEBIAN_MIRROR:-}
if [ -z "$mirror" ]; then
  mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
           grep -oE '(URIs:|^deb) +https?://[^ ]+/debian( |$)' | awk 'NR == 1 {print $2}' || true)
fi
mirror=${mirror:-http://deb.debian.org/debian}

root=$(mktemp -d /var/tmp/zorvikavro-package-test.XXXXXX)
chmod 755 "$root"
xvfb_pid=
program_pid=
cleanup() {
  set +e
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  for m in "$root/tmp/.X11-unix" "$root/dev/shm" "$root/dev/pts" "$root/proc"; do
    mountpoint -q "$m" && umount -l "$m"
  done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT

debootstrap --variant=minbase bookworm "$root" "$mirror" >"$out/debootstrap.log" 2>&1
took "clean Debian 12 root made from $mirror"

mount -t proc proc "$root/proc"
# apt writes its log through a pseudo-terminal.
mount --bind /dev/pts "$root/dev/pts"
cp build-package/packages/zorvikavro_*.deb "$root/tmp/"
deb=$(basename build-package/packages/zorvikavro_*.deb)
chroot "$root" apt-get update -qq
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$deb" >"$out/apt.log" 2>&1
took "$deb installed with its dependencies ($(chroot "$root" dpkg-query -W -f='.\n' | wc -l) packages in the root)"
# The program's package brings nothing of the shared server with it.
if chroot "$root" dpkg-query -W -f='${Package}\n' | grep -E '^(postgresql|nginx|glewlwyd|zorvikavro-server)'; then
  echo "package-test: the program's package installed server packages" >&2; exit 1
fi

# The menu's command, run by an ordinary user on the X display of an Xvfb outside the root.
desktop="$root/usr/share/applications/in.zorvikavro.ZorviKavro.desktop"
command=$(sed -n 's/^Exec=//p' "$desktop")
chroot "$root" useradd --create-home --shell /bin/sh shop
chroot "$root" install -d -o shop -g shop -m 0700 /tmp/runtime-shop
display=:$((90 + RANDOM % 400))
mkdir -p "$out/fb" "$root/tmp/.X11-unix"
Xvfb "$display" -screen 0 1280x1024x24 -fbdir "$out/fb" -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 300); do [ -S "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
chroot --userspec=shop:shop "$root" env -i HOME=/home/shop USER=shop LANG=C.UTF-8 PATH=/usr/bin:/bin \
  DISPLAY="$display" XDG_RUNTIME_DIR=/tmp/runtime-shop sh -c "exec $command" >"$out/program.log" 2>&1 &
program_pid=$!

# The login screen is where a new user's start ends: the window first shows the
# splash, then the login screen, and nothing changes after that by itself.
shot() { xwdtopnm "$out/fb/Xvfb_screen0" 2>/dev/null | pnmtopng >"$1"; }
blank=$(mktemp); shot "$blank"
previous=; same=0
for _ in $(seq 120); do
  sleep 1
  if ! kill -0 "$program_pid" 2>/dev/null; then
    echo "package-test: the program stopped:" >&2; cat "$out/program.log" >&2; exit 1
  fi
  shot "$out/now.png"
  if cmp -s "$out/now.png" "$blank"; then continue; fi
  if [ -n "$previous" ] && cmp -s "$out/now.png" "$previous"; then
    same=$((same + 1))
  else
    same=0
  fi
  previous="$out/previous.png"; cp "$out/now.png" "$previous"
  [ "$same" -ge 5 ] && break
done
rm -f "$blank" "$out/previous.png"
if [ "$same" -lt 5 ]; then echo "package-test: the window did not settle within two minutes" >&2; exit 1; fi
mv "$out/now.png" "$out/login.png"
took "program started from its menu entry and settled"
echo "package-test: look at $out/login.png (the login screen); all done in $((SECONDS - started)) s"
