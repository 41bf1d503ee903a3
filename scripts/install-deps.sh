#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
# Idempotent: quiet and quick when everything is already present. Every name
# is a real package (a virtual one never shows as installed, so it would be
# installed again on every run).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache lld pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev qt6-svg-dev
  qt6-charts-dev qt6-connectivity-dev qt6-positioning-dev qt6-multimedia-dev
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-pdf-dev
  qcoro-qt6-dev libicu-dev libqrencode-dev libzxing-dev
  qt6-httpserver-dev qt6-websockets-dev libqt6sql6-psql libssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-noto-core fonts-noto-mono fonts-dancingscript fonts-roboto-unhinted fonts-material-design-icons-iconfont
  libgl-dev libxkbcommon-dev
  xvfb xauth poppler-utils qpdf xdg-utils
  libpq-dev postgresql-15
  glewlwyd sqlite3 openssl curl jq nginx
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
