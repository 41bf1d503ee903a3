#!/usr/bin/env bash
# An OpenID Connect issuer for zorvikavro-server made of Debian's glewlwyd
# (apt package glewlwyd), with its documents in one folder:
#
#   glewlwyd_issuer.sh prepare FOLDER PORT [EXTERNAL_URL]
#       SQLite database from the package's schema, an RS256 key pair, a copy
#       of the login web pages and FOLDER/glewlwyd.conf listening on
#       127.0.0.1:PORT. EXTERNAL_URL is the address browsers and programs use
#       (http://127.0.0.1:PORT by default). The folder holds the issuer's
#       signing key: it is made private (mode 700, its files 600), and as
#       root it is given to the package's own user, glewlwyd.
#   glewlwyd_issuer.sh run FOLDER
#       Runs the issuer in the foreground as the folder's owner (the glewlwyd
#       user when run as root).
#   glewlwyd_issuer.sh configure FOLDER CLIENT_ID REDIRECT_URI
#       With the issuer running: the "oidc" plugin (RS256, PKCE S256, code
#       flow only, name and email in the ID token), the program as a public
#       client with its loopback redirect, and FOLDER/jwks.json, the key set
#       zorvikavro-server takes as --oidc-jwks.
#   glewlwyd_issuer.sh add-user FOLDER USERNAME NAME EMAIL
#       A person who signs in with a password, read from standard input.
#   glewlwyd_issuer.sh admin-password FOLDER
#       With the issuer running: gives the administrator the new password
#       read from standard input, and keeps it in FOLDER/admin.password for
#       the later commands.
#
# No password is ever an argument of a command (where ps would show it): the
# script reads them from standard input (prompting at a terminal) and hands
# them to curl on its standard input. The administrator is the schema's own
# (admin, password "password"): change it with admin-password before anyone
# else can reach the issuer. GLEWLWYD_ADMIN_PASSWORD names the current one
# for a folder without admin.password. Needs glewlwyd, sqlite3, openssl, curl
# and jq.
set -euo pipefail
# Everything the script writes (the database with the signing key, the key
# pair, the administrator's cookies and password) is its owner's alone.
umask 077

schema=/usr/share/doc/glewlwyd/database/init.sqlite3.sql.gz
# The same tables, as the package installs them for its own database set-up:
# there where an installation leaves /usr/share/doc out.
schema_plain=/usr/share/dbconfig-common/data/glewlwyd/install/sqlite3
# The user the package runs glewlwyd as; the folder becomes its own as root.
issuer_user=glewlwyd

die() { echo "glewlwyd_issuer: $*" >&2; exit 1; }

base_url() { cat "$1/external_url"; }

# Every tool a command needs, each missing one named before the command starts: without jq or
# curl a command would otherwise fail half-way with a misleading sentence. Each tool's Debian
# package has its name.
need() {
  local tool missing=()
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  [ ${#missing[@]} -eq 0 ] || die "missing ${missing[*]}: apt-get install ${missing[*]}"
}

# The administrator's current password: the one admin-password kept, else
# GLEWLWYD_ADMIN_PASSWORD, else the schema's own.
admin_password() {
  local folder=$1
  if [ -f "$folder/admin.password" ]; then
    cat "$folder/admin.password"
  else
    printf '%s' "${GLEWLWYD_ADMIN_PASSWORD:-password}"
  fi
}

# A password from standard input: typed without echo at a terminal, else its
# first line.
read_password() {
  local what=$1 password
  if [ -t 0 ]; then
    read -rs -p "$what: " password
    echo >&2
  else
    IFS= read -r password || true
  fi
  [ -n "$password" ] || die "no $what on standard input"
  printf '%s' "$password"
}

# Signs the administrator in; the session cookie lands in FOLDER/admin.cookies.
# The password reaches jq through its environment and curl on its standard
# input, never on a command line.
admin_login() {
  local folder=$1
  ZK_ISSUER_PASSWORD=$(admin_password "$folder") jq -n '{username: "admin", password: env.ZK_ISSUER_PASSWORD}' |
    curl -sf -c "$folder/admin.cookies" -H 'Content-Type: application/json' --data-binary @- \
      "$(base_url "$folder")/api/auth/" >/dev/null || die "the administrator cannot sign in"
}

# admin_call FOLDER METHOD PATH: the JSON body on standard input.
admin_call() {
  local folder=$1 method=$2 path=$3 out status
  out=$(curl -s -b "$folder/admin.cookies" -X "$method" -H 'Content-Type: application/json' --data-binary @- \
    -w '\n%{http_code}' "$(base_url "$folder")/api/$path")
  status=${out##*$'\n'}
  [ "$status" = 200 ] || die "$method /api/$path answered $status: ${out%$'\n'*}"
}

prepare() {
  local folder=$1 port=$2 url=${3:-http://127.0.0.1:$2}
  mkdir -p "$folder"
  chmod 700 "$folder"
  # A new database has the schema's administrator again: what an earlier one
  # left goes with it.
  rm -f "$folder/glewlwyd.db" "$folder/admin.password" "$folder/admin.cookies" "$folder/jwks.json"
  if [ -f "$schema" ]; then
    gzip -dc "$schema" | sqlite3 "$folder/glewlwyd.db"
  elif [ -f "$schema_plain" ]; then
    sqlite3 "$folder/glewlwyd.db" <"$schema_plain"
  else
    die "no $schema: install the glewlwyd package"
  fi
  openssl genrsa -out "$folder/oidc-private.pem" 2048 2>/dev/null
  openssl rsa -in "$folder/oidc-private.pem" -pubout -out "$folder/oidc-public.pem" 2>/dev/null
  printf '%s' "$url" >"$folder/external_url"
  # The package's pages link their scripts, styles and fonts (jquery,
  # bootstrap, popper, fork-awesome) from other packages by relative
  # symbolic links, which dangle in a copy: the copy takes the files
  # themselves (-L). The package ships config.json as a folder holding the
  # file; the copy puts the file in its place.
  rm -rf "$folder/webapp"
  cp -rL /usr/share/glewlwyd/webapp "$folder/webapp"
  if [ -d "$folder/webapp/config.json" ]; then
    mv "$folder/webapp/config.json" "$folder/webapp/config.json.d"
    cp "$folder/webapp/config.json.d/config.json" "$folder/webapp/config.json"
    rm -r "$folder/webapp/config.json.d"
  fi
  cat >"$folder/glewlwyd.conf" <<EOF
port=$port
bind_address="127.0.0.1"
external_url="$url"
login_url="login.html"
api_prefix="api"
log_mode="console"
log_level="INFO"
cookie_secure=0
session_expiration=3600
session_key="GLEWLWYD2_SESSION_ID"
admin_scope="g_admin"
profile_scope="g_profile"
login_api_enabled=true
hash_algorithm="SHA512"
user_module_path="/usr/lib/glewlwyd/user"
client_module_path="/usr/lib/glewlwyd/client"
user_auth_scheme_module_path="/usr/lib/glewlwyd/scheme"
plugin_module_path="/usr/lib/glewlwyd/plugin"
static_files_path="$folder/webapp/"
static_files_mime_types = (
  { extension = ".html" mime_type = "text/html" },
  { extension = ".css" mime_type = "text/css" },
  { extension = ".js" mime_type = "application/javascript" },
  { extension = ".json" mime_type = "application/json" },
  { extension = ".png" mime_type = "image/png" },
  { extension = ".ico" mime_type = "image/x-icon" },
  { extension = ".woff2" mime_type = "font/woff2" },
  { extension = ".ttf" mime_type = "font/ttf" },
  { extension = ".woff" mime_type = "font/woff" },
  { extension = ".eot" mime_type = "application/vnd.ms-fontobject" },
  { extension = ".svg" mime_type = "image/svg+xml" },
  { extension = ".map" mime_type = "application/json" }
)
database = {
  type = "sqlite3"
  path = "$folder/glewlwyd.db"
};
EOF
  # Whatever an earlier run left readable is made private too.
  chmod -R go-rwx "$folder"
  if [ "$(id -u)" -eq 0 ]; then
    getent passwd "$issuer_user" >/dev/null || die "there is no user $issuer_user: install the glewlwyd package"
    chown -R "$issuer_user:" "$folder"
  fi
}

# glewlwyd in the foreground, as the folder's owner: as root that is the
# glewlwyd user, which holds the folder and nothing else.
run() {
  local folder=$1 owner
  [ -f "$folder/glewlwyd.conf" ] || die "no $folder/glewlwyd.conf: run prepare first"
  owner=$(stat -c %U "$folder")
  if [ "$(id -u)" -eq 0 ] && [ "$owner" != root ]; then
    exec setpriv --reuid="$owner" --regid="$(stat -c %G "$folder")" --init-groups -- \
      glewlwyd --config-file="$folder/glewlwyd.conf"
  fi
  exec glewlwyd --config-file="$folder/glewlwyd.conf"
}

configure() {
  local folder=$1 client=$2 redirect=$3 url
  url=$(base_url "$folder")
  admin_login "$folder"
  # The plugin's body holds the private key: read by jq from its file, handed
  # to curl on its standard input.
  jq -n --arg iss "$url/api/oidc" \
    --rawfile key "$folder/oidc-private.pem" --rawfile cert "$folder/oidc-public.pem" '{
      module: "oidc", name: "oidc", display_name: "OpenID Connect", enabled: true,
      parameters: {
        iss: $iss, "jwt-type": "rsa", "jwt-key-size": "256", key: $key, cert: $cert, "jwks-show": true,
        "access-token-duration": 3600, "refresh-token-duration": 1209600, "code-duration": 600,
        "auth-type-code-enabled": true, "auth-type-implicit-enabled": false,
        "auth-type-password-enabled": false, "auth-type-client-enabled": false,
        "auth-type-refresh-enabled": false,
        "pkce-allowed": true, "pkce-method-plain-allowed": false, "pkce-required": true,
        "name-claim": "mandatory", "email-claim": "mandatory", "allowed-scope": ["openid"]
      }}' | admin_call "$folder" POST mod/plugin/
  jq -n --arg id "$client" --arg uri "$redirect" '{
      client_id: $id, name: $id, enabled: true, confidential: false,
      redirect_uri: [$uri], authorization_type: ["code"], scope: ["openid"]}' | admin_call "$folder" POST client/
  curl -sf "$url/api/oidc/jwks" -o "$folder/jwks.json" || die "no key set at $url/api/oidc/jwks"
}

add_user() {
  local folder=$1 username=$2 name=$3 email=$4
  ZK_ISSUER_PASSWORD=$(read_password "password for $username")
  export ZK_ISSUER_PASSWORD
  admin_login "$folder"
  jq -n --arg u "$username" --arg n "$name" --arg e "$email" '{
      username: $u, password: env.ZK_ISSUER_PASSWORD, name: $n, email: $e, enabled: true, scope: ["openid"]}' |
    admin_call "$folder" POST user/
}

admin_new_password() {
  local folder=$1 new
  new=$(read_password "new administrator password")
  [ ${#new} -ge 8 ] || die "the new password needs 8 characters or more"
  admin_login "$folder"
  ZK_ISSUER_OLD=$(admin_password "$folder") ZK_ISSUER_NEW=$new \
    jq -n '{old_password: env.ZK_ISSUER_OLD, password: env.ZK_ISSUER_NEW}' | admin_call "$folder" PUT profile/password
  printf '%s' "$new" >"$folder/admin.password"
  echo "glewlwyd_issuer: the administrator's password is changed and kept in $folder/admin.password for the later commands"
}

[ $# -ge 2 ] && folder=$(realpath -m "$2")
case "${1:-}" in
  prepare) need glewlwyd sqlite3 openssl ;;
  run) need glewlwyd ;;
  configure|add-user|admin-password) need curl jq ;;
esac
case "${1:-}" in
  prepare) [ $# -ge 3 ] || die "usage: $0 prepare FOLDER PORT [EXTERNAL_URL]"; prepare "$folder" "$3" "${4:-}" ;;
  run) [ $# -eq 2 ] || die "usage: $0 run FOLDER"; run "$folder" ;;
  configure) [ $# -eq 4 ] || die "usage: $0 configure FOLDER CLIENT_ID REDIRECT_URI"; configure "$folder" "$3" "$4" ;;
  add-user) [ $# -eq 5 ] || die "usage: $0 add-user FOLDER USERNAME NAME EMAIL (the password on standard input)"
    add_user "$folder" "$3" "$4" "$5" ;;
  admin-password) [ $# -eq 2 ] || die "usage: $0 admin-password FOLDER (the new password on standard input)"
    admin_new_password "$folder" ;;
  *) die "usage: $0 prepare|run|configure|add-user|admin-password FOLDER ..." ;;
esac
