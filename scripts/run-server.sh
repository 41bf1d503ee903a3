#!/usr/bin/env bash
# Runs zorvikavro-server, the backend several shops' programs share, with
# everything it needs kept in one folder:
#   <folder>/postgres   a local PostgreSQL cluster (unix socket inside the folder)
#   <folder>/tls        a self-signed certificate for the server (server.pem is
#                       the file the programs pin in their backend.json)
#   <folder>/data       the server's own files (session key)
# Usage: scripts/run-server.sh <folder> [--listen ADDRESS] [--port PORT]
#          [--hostname NAME] [--oidc-issuer URL --oidc-audience CLIENT_ID --oidc-jwks FILE]
#          [any other option of zorvikavro-server: --session-key FILE,
#           --session-lifetime SECONDS, --max-body-bytes BYTES,
#           --max-idle-per-client COUNT, ...]
#        scripts/run-server.sh <folder> pending
#        scripts/run-server.sh <folder> approve BUSINESS_ID
#        scripts/run-server.sh <folder> reject BUSINESS_ID --reason TEXT
#        scripts/run-server.sh <folder> unit [the options above]
# Installs what is missing first, builds the server when it is not built, and
# runs it in the foreground (Ctrl-C stops it; the database is stopped too).
# --hostname is the only name in the certificate the script makes (besides
# localhost and 127.0.0.1): the one every program's serverUrl must use.
# pending lists the wholesalers waiting for marketplace approval; approve and
# reject answer one, in the folder's database, beside a running server or
# without one, and exit. unit prints a systemd unit that runs this script
# with those options at every boot; it installs and builds what is missing
# once, when it prints, and the unit's start at boot installs and builds
# nothing. As root the server runs as its own system user, zorvikavro (made
# when missing), and the database as the user "postgres"; otherwise both run
# as the caller, and missing packages are installed with sudo. The database
# takes no network connection and no password-less one but over its socket
# from the server's user (and root).
set -euo pipefail

if [ $# -lt 1 ] || [ "$1" = --help ]; then
  sed -n '2,31p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
FOLDER=$(realpath -m "$1")
shift
LISTEN=127.0.0.1
PORT=8443
HOSTNAME_FOR_CERT=$(hostname)
JWKS=
SERVER_ARGS=()
COMMAND=()
UNIT=false
# Every option as given, for the unit.
GIVEN=("$@")
case "${1:-}" in
  pending)
    COMMAND=("$1"); shift ;;
  approve|reject)
    if [ $# -lt 2 ]; then echo "run-server: $1 needs a BUSINESS_ID" >&2; exit 2; fi
    COMMAND=("$1" "$2"); shift 2 ;;
  unit)
    UNIT=true; shift; GIVEN=("$@") ;;
esac
while [ $# -gt 0 ]; do
  if [ $# -lt 2 ]; then echo "run-server: $1 needs a value" >&2; exit 2; fi
  case "$1" in
    --reason) COMMAND+=(--reason "$2") ;;
    --listen) LISTEN=$2 ;;
    --port) PORT=$2 ;;
    --hostname) HOSTNAME_FOR_CERT=$2 ;;
    --oidc-jwks) JWKS=$2 ;;
    # The folder decides these.
    --cert|--key|--data|--database)
      echo "run-server: $1 comes from the folder ($FOLDER); start zorvikavro-server itself to choose it" >&2
      exit 2 ;;
    # Everything else is the server's own: it checks the option and its value.
    --*) SERVER_ARGS+=("$1" "$2") ;;
    *) echo "run-server: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done

ROOT=$(cd "$(dirname "$0")/.." && pwd)

# How a unit's start ends when its program is gone: the unit names it in
# RestartPreventExitStatus=, since trying again every few seconds cannot
# bring the program back (78: a configuration to mend, as sysexits has it).
NO_PROGRAM_STATUS=78
# ZK_SERVER_PROGRAM: a server built elsewhere (a test build, say).
SERVER=$(realpath -m "${ZK_SERVER_PROGRAM:-$ROOT/build/zorvikavro-server}")
# What the server needs, installed, and the server built when it is not. A unit's start at boot
# (ZK_RUN_SERVER_AT_BOOT=1, which the unit sets) does neither: an apt run or a build there would
# slow every boot and change the machine unasked; the unit is made by a run that does both once.
prepare_server() {
  if [ "${ZK_RUN_SERVER_AT_BOOT:-}" = 1 ]; then
    if [ ! -x "$SERVER" ]; then
      echo "run-server: no server program at $SERVER: make the unit again (scripts/run-server.sh $FOLDER unit ...), which builds it" >&2
      exit $NO_PROGRAM_STATUS
    fi
    return 0
  fi
  bash "$ROOT/scripts/install-deps.sh" build server
  if [ ! -x "$SERVER" ]; then
    source "$ROOT/scripts/build-tools.sh"
    cmake -S "$ROOT" -B "$ROOT/build" "${zk_build_tools[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$ROOT/build" --parallel 2 --target zorvikavro-server
  fi
}

# ---- a unit for every boot ------------------------------------------------------
if $UNIT; then
  # The unit runs what is installed and built now; its output is the unit alone.
  prepare_server >&2
  # One argument of ExecStart: quoted, with systemd's specifiers and variables escaped.
  unit_word() {
    local w=${1//\\/\\\\}
    w=${w//\"/\\\"}
    w=${w//%/%%}
    w=${w//\$/\$\$}
    printf ' "%s"' "$w"
  }
  # One assignment of Environment=: quoted, with specifiers escaped (no variables are expanded there).
  unit_assignment() {
    local w=${1//\\/\\\\}
    w=${w//\"/\\\"}
    w=${w//%/%%}
    printf '"%s"' "$w"
  }
  exec_start="$ROOT/scripts/run-server.sh"
  for w in "$FOLDER" "${GIVEN[@]}"; do exec_start+=$(unit_word "$w"); done
  cat <<EOF
# The shared server of scripts/run-server.sh over $FOLDER, at every boot:
#   this file in /etc/systemd/system/zorvikavro-run-server.service, then
#   systemctl daemon-reload && systemctl enable --now zorvikavro-run-server
[Unit]
Description=ZorviKavro shared server over $FOLDER (scripts/run-server.sh)
Wants=network-online.target
After=network-online.target

[Service]
Type=simple
# The program built when this unit was made: a boot installs and builds nothing.
Environment=$(unit_assignment ZK_RUN_SERVER_AT_BOOT=1)
Environment=$(unit_assignment "ZK_SERVER_PROGRAM=$SERVER")
# Run as root: the script runs the server as the zorvikavro user and the
# database as postgres, and stops the database when the server stops.
ExecStart=$exec_start
Restart=on-failure
RestartSec=5
# The program is gone (the build removed or moved): said once, not retried.
RestartPreventExitStatus=$NO_PROGRAM_STATUS
TimeoutStopSec=90

[Install]
WantedBy=multi-user.target
EOF
  exit 0
fi

prepare_server

# ---- who runs what ------------------------------------------------------------
# The server faces the network: as root it runs as a system user of its own,
# which owns its data folder and reads its key, and nothing else. PostgreSQL
# refuses to run as root and runs as "postgres". Otherwise both run as the caller.
SERVER_USER=$(id -un)
AS_SERVER=()
AS_DATABASE=()
if [ "$(id -u)" -eq 0 ]; then
  SERVER_USER=zorvikavro
  if ! getent passwd "$SERVER_USER" >/dev/null; then
    useradd --system --user-group --home-dir /nonexistent --no-create-home --shell /usr/sbin/nologin "$SERVER_USER"
  fi
  AS_SERVER=(setpriv --reuid="$SERVER_USER" --regid="$SERVER_USER" --init-groups -- env -u XDG_RUNTIME_DIR HOME="$FOLDER/data")
  AS_DATABASE=(runuser -u postgres --)
fi

mkdir -p "$FOLDER/tls" "$FOLDER/data"
# The folder is only passed through; what is inside is its users' alone.
chmod 711 "$FOLDER"
chmod 700 "$FOLDER/data"
if [ ${#AS_SERVER[@]} -gt 0 ]; then
  # The server's files are its own, those an earlier run as root left too.
  find "$FOLDER/data" ! -user "$SERVER_USER" -exec chown "$SERVER_USER:$SERVER_USER" {} +
  # The program itself, where the server's user may run it (a build under
  # root's home is closed to it).
  mkdir -p "$FOLDER/bin"
  install -C -m 755 "$SERVER" "$FOLDER/bin/zorvikavro-server"
  SERVER=$FOLDER/bin/zorvikavro-server
  # The issuer's key set, from wherever the operator keeps it (the issuer's
  # private folder, say), where the server's user reads it.
  if [ -n "$JWKS" ]; then
    install -m 644 "$JWKS" "$FOLDER/oidc-jwks.json"
    JWKS=$FOLDER/oidc-jwks.json
  fi
fi
if [ -n "$JWKS" ]; then SERVER_ARGS+=(--oidc-jwks "$JWKS"); fi

# ---- the certificate -------------------------------------------------------
if [ ! -f "$FOLDER/tls/server.pem" ]; then
  openssl req -x509 -newkey rsa:3072 -nodes -days 825 -sha256 \
    -subj "/CN=$HOSTNAME_FOR_CERT" \
    -addext "subjectAltName=DNS:$HOSTNAME_FOR_CERT,DNS:localhost,IP:127.0.0.1" \
    -keyout "$FOLDER/tls/server.key" -out "$FOLDER/tls/server.pem" 2>/dev/null
fi
chmod 600 "$FOLDER/tls/server.key"
chmod 644 "$FOLDER/tls/server.pem"
if [ ${#AS_SERVER[@]} -gt 0 ]; then chown "$SERVER_USER:$SERVER_USER" "$FOLDER/tls/server.key"; fi

# ---- the database -------------------------------------------------------------
PG_BIN=${ZK_POSTGRES_BIN:-/usr/lib/postgresql/15/bin}
PGDATA="$FOLDER/postgres"
PGSOCK="$FOLDER/postgres-socket"
mkdir -p "$PGSOCK"
if [ ${#AS_DATABASE[@]} -gt 0 ]; then
  # The database's socket folder, open to the server's user alone.
  chown "postgres:$SERVER_USER" "$PGSOCK"
  chmod 750 "$PGSOCK"
else
  chmod 700 "$PGSOCK"
fi
if [ ! -f "$PGDATA/PG_VERSION" ]; then
  mkdir -p "$PGDATA"
  if [ ${#AS_DATABASE[@]} -gt 0 ]; then chown postgres "$PGDATA"; fi
  "${AS_DATABASE[@]}" "$PG_BIN/initdb" -D "$PGDATA" --auth-local=peer --auth-host=scram-sha-256 -U zorvikavro \
    --no-instructions >/dev/null
  # A commit locks every path it wrote or read; with the default of 64 a
  # large batch from several server processes at once runs out of the shared
  # lock table and fails. Memory settings stay the operator's (README).
  echo "max_locks_per_transaction = 256" | "${AS_DATABASE[@]}" tee -a "$PGDATA/postgresql.conf" >/dev/null
fi
# Who may log in, written at every start (a cluster an earlier version made
# trusted every local login): over the socket, the server's user and root as
# the database user zorvikavro, checked by the system (peer); over TCP, only
# with a password, and the cluster has none, nor listens on any address,
# however it is started.
"${AS_DATABASE[@]}" tee "$PGDATA/pg_hba.conf" >/dev/null <<EOF
# Written by scripts/run-server.sh at every start.
# TYPE  DATABASE  USER  ADDRESS       METHOD
local   all       all                 peer map=zorvikavro
host    all       all   127.0.0.1/32  scram-sha-256
host    all       all   ::1/128       scram-sha-256
EOF
"${AS_DATABASE[@]}" tee "$PGDATA/pg_ident.conf" >/dev/null <<EOF
# Written by scripts/run-server.sh at every start: the system users that log
# in over the socket as the database user zorvikavro.
# MAPNAME     SYSTEM-USERNAME  PG-USERNAME
zorvikavro    $SERVER_USER       zorvikavro
zorvikavro    root             zorvikavro
EOF
if ! grep -q "^listen_addresses = ''" "$PGDATA/postgresql.conf"; then
  echo "listen_addresses = ''" | "${AS_DATABASE[@]}" tee -a "$PGDATA/postgresql.conf" >/dev/null
fi
# The log lives in the cluster's folder: as root the database runs as the
# postgres user, who may write there and nowhere else in the folder.
# A command beside a running server uses the database that server started.
if ! "${AS_DATABASE[@]}" "$PG_BIN/pg_ctl" -D "$PGDATA" status >/dev/null 2>&1; then
  "${AS_DATABASE[@]}" "$PG_BIN/pg_ctl" -D "$PGDATA" -l "$PGDATA/postgres.log" -w \
    -o "-c listen_addresses='' -c unix_socket_directories='$PGSOCK'" start >/dev/null
  trap '"${AS_DATABASE[@]}" "$PG_BIN/pg_ctl" -D "$PGDATA" -m fast stop >/dev/null 2>&1 || true' EXIT
fi

if "$SERVER" --help | grep -q -- '--database'; then
  SERVER_ARGS+=(--database "host=$PGSOCK dbname=postgres user=zorvikavro")
fi

if [ ${#COMMAND[@]} -gt 0 ]; then
  status=0
  "${AS_SERVER[@]}" "$SERVER" "${COMMAND[@]}" --data "$FOLDER/data" "${SERVER_ARGS[@]}" || status=$?
  exit $status
fi

echo "run-server: programs reach this server at https://$HOSTNAME_FOR_CERT:$PORT"
echo "run-server: pin $FOLDER/tls/server.pem in their backend.json"
"${AS_SERVER[@]}" "$SERVER" --listen "$LISTEN" --port "$PORT" \
  --cert "$FOLDER/tls/server.pem" --key "$FOLDER/tls/server.key" \
  --data "$FOLDER/data" "${SERVER_ARGS[@]}" &
server=$!
# Ctrl-C and a service's stop end the server; the database stops on the way out.
trap 'kill -TERM "$server" 2>/dev/null || true' INT TERM
status=0
wait "$server" || status=$?
while kill -0 "$server" 2>/dev/null; do
  status=0
  wait "$server" || status=$?
done
exit $status
