#!/usr/bin/env bash
# Installs the Debian packages of the parts named: scripts/install-deps.sh [PART...]
#   build    building the program and the server, and running the program (scripts/run.sh); the
#            build's configuration asks for libpq-dev and libssl-dev even for the program alone
#   test     the test programs and the benchmarks, and what the tests start (scripts/test.sh)
#   server   running the shared server (scripts/run-server.sh)
#   package  making and trying the Debian packages (scripts/package.sh, scripts/package-test.sh)
# Without a part, every part. Idempotent: quiet and quick when everything is
# already present. Every name is a real package (a virtual one never shows as
# installed, so it would be installed again on every run).
set -euo pipefail

BUILD=(
  build-essential cmake ninja-build ccache lld pkg-config
  qt6-base-dev qt6-base-dev-tools libsqlite3-dev qt6-svg-dev
  qt6-charts-dev qt6-connectivity-dev qt6-positioning-dev qt6-multimedia-dev qt6-pdf-dev
  qt6-websockets-dev qcoro-qt6-dev libicu-dev libzxing-dev libssl-dev libpq-dev
  libgl-dev libxkbcommon-dev
  # compiled into the program
  fonts-noto-core fonts-noto-mono fonts-dancingscript fonts-roboto-unhinted fonts-material-design-icons-iconfont
  fonts-symbola
  # loaded by the running program: WebP and other photos, location sources, the sign-in browser
  qt6-image-formats-plugins libqt6positioning6-plugins xdg-utils
  # the shop's backup and restore (scripts/backup.sh, scripts/restore.sh)
  sqlite3
)
TEST=(
  libgtest-dev libbenchmark-dev libqrencode-dev
  poppler-utils qpdf
  # the shared server's database, its TLS proxy and an OpenID Connect issuer
  postgresql-15 nginx glewlwyd sqlite3 openssl curl jq
  # the installed layout's validators
  desktop-file-utils appstream groff-base
  # the start-up bench: a virtual display, and the damage it reports to count frames
  xvfb libxcb-damage0-dev
  # the list of the functions a start runs (scripts/startup-order.sh)
  valgrind
  # the check that every source compiles on its own (scripts/own-includes-check.py)
  python3
  # a private session bus for the desktop's reduced-motion setting
  dbus-daemon
)
SERVER=(postgresql-15 openssl)
# lintian and devscripts' hardening-check judge the packages (scripts/package-check.sh)
PACKAGE=(dpkg-dev desktop-file-utils appstream debootstrap xvfb netpbm lintian devscripts)

parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(build test server package)
PACKAGES=()
for part in "${parts[@]}"; do
  case "$part" in
    build) PACKAGES+=("${BUILD[@]}") ;;
    test) PACKAGES+=("${TEST[@]}") ;;
    server) PACKAGES+=("${SERVER[@]}") ;;
    package) PACKAGES+=("${PACKAGE[@]}") ;;
    *) echo "install-deps: unknown part $part (build, test, server, package)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
