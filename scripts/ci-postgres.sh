#!/usr/bin/env bash
# Runs the tests that need PostgreSQL (the document store over PostgreSQL and
# everything built on it). Each test program starts its own throw-away
# cluster (tests/support/postgres_cluster.h): initdb into a temporary folder,
# the server as the postgres user when run as root, a unix socket only, all
# stopped and removed at the end. Usage: scripts/ci-postgres.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build-test}"
BIN="${ZK_POSTGRES_BIN:-/usr/lib/postgresql/15/bin}"

bash scripts/install-deps.sh build test
if [ ! -x "$BIN/initdb" ] || [ ! -x "$BIN/pg_ctl" ]; then
  echo "ci-postgres: no PostgreSQL server binaries in $BIN (install postgresql-15 or set ZK_POSTGRES_BIN)" >&2
  exit 1
fi
if [ "$(id -u)" -eq 0 ] && ! id postgres >/dev/null 2>&1; then
  echo "ci-postgres: running as root needs the postgres user (made by the postgresql-15 package)" >&2
  exit 1
fi

bash scripts/build.sh "$BUILD" Test
cd "$BUILD"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "${ZK_JOBS:-2}" --timeout 300 -R 'Postgres'
