#!/usr/bin/env bash
# An OpenID Connect issuer for zorvikavro-server made of Debian's glewlwyd
# (apt package glewlwyd), with its documents in one folder:
#
#   glewlwyd_issuer.sh prepare FOLDER PORT [EXTERNAL_URL]
#       SQLite database from the package's schema, an RS256 key pair, a copy
#       of the login web pages and FOLDER/glewlwyd.conf listening on
#       127.0.0.1:PORT. EXTERNAL_URL is the address browsers and programs use
#       (http://127.0.0.1:PORT by default).
#   glewlwyd --config-file=FOLDER/glewlwyd.conf        (runs the issuer)
#   glewlwyd_issuer.sh configure FOLDER CLIENT_ID REDIRECT_URI
#       With the issuer running: the "oidc" plugin (RS256, PKCE S256, code
#       flow only, name and email in the ID token), the program as a public
#       client with its loopback redirect, and FOLDER/jwks.json, the key set
#       zorvikavro-server takes as --oidc-jwks.
#   glewlwyd_issuer.sh add-user FOLDER USERNAME PASSWORD NAME EMAIL
#       A person who signs in with a password.
#   glewlwyd_issuer.sh admin-password FOLDER NEW_PASSWORD
#       With the issuer running: gives the administrator a new password.
#
# The administrator is the schema's own (admin, password "password" unless
# GLEWLWYD_ADMIN_PASSWORD says otherwise): change it with admin-password
# before anyone else can reach the issuer, and pass the new one in
# GLEWLWYD_ADMIN_PASSWORD from then on. Needs glewlwyd, sqlite3, openssl,
# curl and jq.
set -euo pipefail

schema=/usr/share/doc/glewlwyd/database/init.sqlite3.sql.gz
# The same tables, as the package installs them for its own database set-up:
# there where an installation leaves /usr/share/doc out.
schema_plain=/usr/share/dbconfig-common/data/glewlwyd/install/sqlite3
admin_password=${GLEWLWYD_ADMIN_PASSWORD:-password}

die() { echo "glewlwyd_issuer: $*" >&2; exit 1; }

base_url() { cat "$1/external_url"; }

# Signs the administrator in; the session cookie lands in FOLDER/admin.cookies.
admin_login() {
  local folder=$1
  curl -sf -c "$folder/admin.cookies" -H 'Content-Type: application/json' \
    -d "$(jq -n --arg p "$admin_password" '{username: "admin", password: $p}')" \
    "$(base_url "$folder")/api/auth/" >/dev/null || die "the administrator cannot sign in"
}

# admin_call FOLDER METHOD PATH JSON
admin_call() {
  local folder=$1 method=$2 path=$3 body=$4 out status
  out=$(curl -s -b "$folder/admin.cookies" -X "$method" -H 'Content-Type: application/json' -d "$body" \
    -w '\n%{http_code}' "$(base_url "$folder")/api/$path")
  status=${out##*$'\n'}
  [ "$status" = 200 ] || die "$method /api/$path answered $status: ${out%$'\n'*}"
}

prepare() {
  local folder=$1 port=$2 url=${3:-http://127.0.0.1:$2}
  mkdir -p "$folder"
  rm -f "$folder/glewlwyd.db"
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
}

configure() {
  local folder=$1 client=$2 redirect=$3 url
  url=$(base_url "$folder")
  admin_login "$folder"
  admin_call "$folder" POST mod/plugin/ "$(jq -n --arg iss "$url/api/oidc" \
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
      }}')"
  admin_call "$folder" POST client/ "$(jq -n --arg id "$client" --arg uri "$redirect" '{
      client_id: $id, name: $id, enabled: true, confidential: false,
      redirect_uri: [$uri], authorization_type: ["code"], scope: ["openid"]}')"
  curl -sf "$url/api/oidc/jwks" -o "$folder/jwks.json" || die "no key set at $url/api/oidc/jwks"
}

add_user() {
  local folder=$1 username=$2 password=$3 name=$4 email=$5
  admin_login "$folder"
  admin_call "$folder" POST user/ "$(jq -n --arg u "$username" --arg p "$password" --arg n "$name" --arg e "$email" '{
      username: $u, password: $p, name: $n, email: $e, enabled: true, scope: ["openid"]}')"
}

admin_new_password() {
  local folder=$1 new=$2
  [ ${#new} -ge 8 ] || die "the new password needs 8 characters or more"
  admin_login "$folder"
  admin_call "$folder" PUT profile/password "$(jq -n --arg old "$admin_password" --arg new "$new" '{
      old_password: $old, password: $new}')"
  echo "glewlwyd_issuer: the administrator's password is changed; pass it in GLEWLWYD_ADMIN_PASSWORD from now on"
}

case "${1:-}" in
  prepare) [ $# -ge 3 ] || die "usage: $0 prepare FOLDER PORT [EXTERNAL_URL]"; prepare "$2" "$3" "${4:-}" ;;
  configure) [ $# -eq 4 ] || die "usage: $0 configure FOLDER CLIENT_ID REDIRECT_URI"; configure "$2" "$3" "$4" ;;
  add-user) [ $# -eq 6 ] || die "usage: $0 add-user FOLDER USERNAME PASSWORD NAME EMAIL"; add_user "$2" "$3" "$4" "$5" "$6" ;;
  admin-password) [ $# -eq 3 ] || die "usage: $0 admin-password FOLDER NEW_PASSWORD"; admin_new_password "$2" "$3" ;;
  *) die "usage: $0 prepare|configure|add-user|admin-password ..." ;;
esac
