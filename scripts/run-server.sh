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
# Installs what is missing first, builds the server when it is not built, and
# runs it in the foreground (Ctrl-C stops it; the database is stopped too).
# --hostname is the only name in the certificate the script makes (besides
# localhost and 127.0.0.1): the one every program's serverUrl must use.
# pending lists the wholesalers waiting for marketplace approval; approve and
# reject answer one, in the folder's database, beside a running server or
# without one, and exit. As root the database runs as the user "postgres";
# otherwise missing packages are installed with sudo.
set -euo pipefail

if [ $# -lt 1 ] || [ "$1" = --help ]; then
  sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
FOLDER=$(realpath -m "$1")
shift
LISTEN=127.0.0.1
PORT=8443
HOSTNAME_FOR_CERT=$(hostname)
SERVER_ARGS=()
COMMAND=()
case "${1:-}" in
  pending)
    COMMAND=("$1"); shift ;;
  approve|reject)
    if [ $# -lt 2 ]; then echo "run-server: $1 needs a BUSINESS_ID" >&2; exit 2; fi
    COMMAND=("$1" "$2"); shift 2 ;;
esac
while [ $# -gt 0 ]; do
  if [ $# -lt 2 ]; then echo "run-server: $1 needs a value" >&2; exit 2; fi
  case "$1" in
    --reason) COMMAND+=(--reason "$2") ;;
    --listen) LISTEN=$2 ;;
    --port) PORT=$2 ;;
    --hostname) HOSTNAME_FOR_CERT=$2 ;;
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
bash "$ROOT/scripts/install-deps.sh" build server

# ZK_SERVER_PROGRAM: a server built elsewhere (a test build, say).
SERVER=${ZK_SERVER_PROGRAM:-$ROOT/build/zorvikavro-server}
if [ ! -x "$SERVER" ]; then
  source "$ROOT/scripts/build-tools.sh"
  cmake -S "$ROOT" -B "$ROOT/build" "${zk_build_tools[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$ROOT/build" --parallel 2 --target zorvikavro-server
fi

mkdir -p "$FOLDER/tls" "$FOLDER/data"
# The folder is only passed through; what is inside is the owner's alone.
chmod 711 "$FOLDER"
chmod 700 "$FOLDER/data"

# ---- the certificate -------------------------------------------------------
if [ ! -f "$FOLDER/tls/server.pem" ]; then
  openssl req -x509 -newkey rsa:3072 -nodes -days 825 -sha256 \
    -subj "/CN=$HOSTNAME_FOR_CERT" \
    -addext "subjectAltName=DNS:$HOSTNAME_FOR_CERT,DNS:localhost,IP:127.0.0.1" \
    -keyout "$FOLDER/tls/server.key" -out "$FOLDER/tls/server.pem" 2>/dev/null
  chmod 600 "$FOLDER/tls/server.key"
fi

# ---- the database -------------------------------------------------------------
PG_BIN=${ZK_POSTGRES_BIN:-/usr/lib/postgresql/15/bin}
PGDATA="$FOLDER/postgres"
PGSOCK="$FOLDER/postgres-socket"
RUN_AS=()
if [ "$(id -u)" -eq 0 ]; then
  # PostgreSQL refuses to run as root.
  RUN_AS=(runuser -u postgres --)
fi
mkdir -p "$PGSOCK"
chmod 700 "$PGSOCK"
# Only the socket, in a folder only its owner can enter: trust there is the
# owner's own access, and nothing listens on the network.
if [ ! -f "$PGDATA/PG_VERSION" ]; then
  mkdir -p "$PGDATA"
  if [ ${#RUN_AS[@]} -gt 0 ]; then chown postgres "$PGDATA" "$PGSOCK"; fi
  "${RUN_AS[@]}" "$PG_BIN/initdb" -D "$PGDATA" -A trust -U zorvikavro --no-instructions >/dev/null
  # A commit locks every path it wrote or read; with the default of 64 a
  # large batch from several server processes at once runs out of the shared
  # lock table and fails. Memory settings stay the operator's (README).
  echo "max_locks_per_transaction = 256" >> "$PGDATA/postgresql.conf"
fi
if [ ${#RUN_AS[@]} -gt 0 ]; then chown postgres "$PGSOCK"; fi
# The log lives in the cluster's folder: as root the database runs as the
# postgres user, who may write there and nowhere else in the folder.
# A command beside a running server uses the database that server started.
if ! "${RUN_AS[@]}" "$PG_BIN/pg_ctl" -D "$PGDATA" status >/dev/null 2>&1; then
  "${RUN_AS[@]}" "$PG_BIN/pg_ctl" -D "$PGDATA" -l "$PGDATA/postgres.log" -w \
    -o "-c listen_addresses='' -c unix_socket_directories='$PGSOCK'" start >/dev/null
  trap '"${RUN_AS[@]}" "$PG_BIN/pg_ctl" -D "$PGDATA" -m fast stop >/dev/null 2>&1 || true' EXIT
fi

if "$SERVER" --help | grep -q -- '--database'; then
  SERVER_ARGS+=(--database "host=$PGSOCK dbname=postgres user=zorvikavro")
fi

if [ ${#COMMAND[@]} -gt 0 ]; then
  status=0
  "$SERVER" "${COMMAND[@]}" --data "$FOLDER/data" "${SERVER_ARGS[@]}" || status=$?
  exit $status
fi

echo "run-server: programs reach this server at https://$HOSTNAME_FOR_CERT:$PORT"
echo "run-server: pin $FOLDER/tls/server.pem in their backend.json"
"$SERVER" --listen "$LISTEN" --port "$PORT" \
  --cert "$FOLDER/tls/server.pem" --key "$FOLDER/tls/server.key" \
  --data "$FOLDER/data" "${SERVER_ARGS[@]}"
