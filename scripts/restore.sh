#!/usr/bin/env bash
# Restores a shop's data from a file scripts/backup.sh wrote:
#   scripts/restore.sh [--replace] BACKUP_FILE [DATA_FOLDER]
#
# DATA_FOLDER is the program's data folder (by default
# ~/.local/share/ZorviKavro/ZorviKavro/backend). Close the program first: a
# folder the program has open is never restored into. The backup is checked
# before anything is changed (its database reads whole and holds the shop's
# tables). A folder that already holds a shop's data is left alone unless
# --replace is given; then it is moved aside, to DATA_FOLDER.before-restore-TIME,
# never deleted.
#
# The local mirror beside the folder (zorvikavro_sync.sqlite) holds copies of the
# folder's documents, which would go on showing the shop as it was before the
# restore; it is moved aside too, to zorvikavro_sync.before-restore-TIME.sqlite,
# and the backup's drafts take its place. The program fills the copies again
# from the restored documents at its next start.
set -euo pipefail

replace=0
if [ "${1:-}" = "--replace" ]; then
  replace=1
  shift
fi
if [ $# -lt 1 ] || [ $# -gt 2 ] || [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  echo "usage: $0 [--replace] BACKUP_FILE [DATA_FOLDER]" >&2
  exit 2
fi
backup=$1
data=${2:-${XDG_DATA_HOME:-$HOME/.local/share}/ZorviKavro/ZorviKavro/backend}
data=${data%/}
parent=$(dirname "$data")
mirror="$parent/zorvikavro_sync.sqlite"

command -v sqlite3 >/dev/null || { echo "restore: the sqlite3 program is needed (apt-get install sqlite3)" >&2; exit 1; }
[ -f "$backup" ] || { echo "restore: $backup is not a file" >&2; exit 1; }

umask 077
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- the invoice numbers a database has given out ------------------------------------------
# GST asks one number for one invoice, and a restore takes each shop's invoice counter back to the
# backup's: the owner must know which numbers the replaced data had given out since. The store
# keeps each document as one record; its keys and values are read here the way the store writes
# them the first time they occur: a key is its length shifted left once, as a varint, then its
# bytes; a whole number is tag 3 and a zigzag varint; a text is tag 5, its length as a varint and
# its UTF-8 bytes.
hex_of() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n' | tr a-f A-F; }
varint_hex() {
  local v=$1 out=""
  while [ "$v" -ge 128 ]; do out+=$(printf '%02X' $(( (v & 127) | 128 ))); v=$(( v >> 7 )); done
  printf '%s%02X' "$out" "$v"
}
# record_value HEX KEY: the key's whole number or text in the record, or nothing.
record_value() {
  local hex=$1 key=$2 pattern rest before at tag v=0 shift=0 byte text
  pattern=$(varint_hex $(( ${#key} << 1 )))$(hex_of "$key")
  rest=$hex
  # The first match that starts on a byte, not in the middle of one.
  while :; do
    [[ $rest == *"$pattern"* ]] || return 0
    before=${rest%%"$pattern"*}
    at=$(( ${#hex} - ${#rest} + ${#before} ))
    rest=${rest#*"$pattern"}
    [ $(( at % 2 )) -eq 0 ] && break
  done
  tag=${rest:0:2}
  rest=${rest:2}
  while [ -n "$rest" ]; do
    byte=$(( 16#${rest:0:2} ))
    rest=${rest:2}
    v=$(( v | (byte & 127) << shift ))
    shift=$(( shift + 7 ))
    [ "$byte" -ge 128 ] || break
  done
  case $tag in
    03) echo $(( (v >> 1) ^ -(v & 1) )) ;;
    05) text=${rest:0:$(( v * 2 ))}; printf '%b\n' "$(printf '%s' "$text" | sed 's/../\\x&/g')" ;;
  esac
}
# last_invoice_numbers DATABASE: a line for each business with an invoice counter, its name and
# the last number given out, written as the program writes it (prefix, year, six-digit serial).
last_invoice_numbers() {
  local db=$1 parent hex business name serial prefix year
  { sqlite3 -separator ' ' "$db" "SELECT c.parent, hex(d.data) FROM documents d JOIN collections c USING (cid)
      WHERE c.parent LIKE 'businesses/%/bill_counters' AND d.id = 'main' ORDER BY c.parent" 2>/dev/null || true; } |
    while read -r parent hex; do
      business=${parent#businesses/}
      business=${business%/bill_counters}
      serial=$(record_value "$hex" currentNumber)
      prefix=$(record_value "$hex" prefix)
      year=$(record_value "$hex" financialYear)
      [ -n "$serial" ] && [ -n "$prefix" ] && [ -n "$year" ] || continue
      name=$(sqlite3 "$db" "SELECT hex(d.data) FROM documents d JOIN collections c USING (cid)
          WHERE c.parent = 'businesses' AND d.id = '${business//\'/\'\'}'" 2>/dev/null || true)
      name=$(record_value "$name" businessName)
      printf '%s: %s-%s-%06d\n' "${name:-$business}" "$prefix" "$year" "$serial"
    done
}

# ---- the backup is checked first --------------------------------------------------------
if ! tar -C "$work" -xzf "$backup" 2>/dev/null || [ ! -s "$work/shop/documents.db" ]; then
  echo "restore: $backup is not a backup of a shop; nothing was changed" >&2
  exit 1
fi
db="$work/shop/documents.db"
check=$(sqlite3 "$db" "PRAGMA integrity_check" 2>&1 || true)
if [ "$check" != "ok" ]; then
  echo "restore: the database in $backup is damaged ($check); nothing was changed" >&2
  exit 1
fi
for table in collections fields documents field_index array_index composite_defs composite_index changes meta; do
  found=$(sqlite3 "$db" "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '$table'")
  if [ "$found" != "1" ]; then
    echo "restore: the database in $backup has no $table table, so it is not a shop's; nothing was changed" >&2
    exit 1
  fi
done
documents=$(sqlite3 "$db" "SELECT COUNT(*) FROM documents")
# Backups of older versions hold no drafts.
drafts="$work/mirror/zorvikavro_sync.sqlite"
if [ -e "$drafts" ]; then
  check=$(sqlite3 "$drafts" "PRAGMA integrity_check" 2>&1 || true)
  if [ "$check" != "ok" ]; then
    echo "restore: the drafts in $backup are damaged ($check); nothing was changed" >&2
    exit 1
  fi
fi

# ---- then the folder ---------------------------------------------------------------------
# Every open copy of the program holds a lock on documents.db-state.
if [ -e "$data/documents.db-state" ] && ! flock -n -x "$data/documents.db-state" true; then
  echo "restore: the program has $data open; close every copy of it and run this again" >&2
  exit 1
fi
if [ -e "$data/documents.db" ] || [ -e "$data/documents.db-state" ]; then
  if [ "$replace" != 1 ]; then
    echo "restore: $data already holds a shop's data; run again with --replace to move it aside and restore" >&2
    exit 1
  fi
fi
# Built beside the target first and moved in whole: a restore cut short leaves
# no half-restored folder behind.
mkdir -p "$parent"
incoming="$data.restoring"
rm -rf "$incoming" "$mirror.restoring"
cp -a "$work/shop" "$incoming"
chmod -R go-rwx "$incoming"
if [ -e "$drafts" ]; then cp "$drafts" "$mirror.restoring"; fi
stamp=$(date +%Y%m%d-%H%M%S)
# Read before the folder moves, as the owner's note of what was handed out.
replaced_numbers=""
if [ -e "$data/documents.db" ]; then replaced_numbers=$(last_invoice_numbers "$data/documents.db" || true); fi
backup_numbers=$(last_invoice_numbers "$db" || true)
if [ -e "$data" ] && [ -n "$(ls -A "$data")" ]; then
  aside="$data.before-restore-$stamp"
  mv "$data" "$aside"
  echo "restore: what $data held is now in $aside"
else
  rm -rf "$data"
fi
# The mirror goes whole, with its write-ahead log, so that it still opens where it lies.
if [ -e "$mirror" ] || [ -e "$mirror-wal" ]; then
  mirror_aside="$parent/zorvikavro_sync.before-restore-$stamp.sqlite"
  for suffix in "" -wal -shm; do
    if [ -e "$mirror$suffix" ]; then mv "$mirror$suffix" "$mirror_aside$suffix"; fi
  done
  echo "restore: the local copies the window showed, with the drafts of before the restore, are now in $mirror_aside"
fi
mv "$incoming" "$data"
if [ -e "$mirror.restoring" ]; then mv "$mirror.restoring" "$mirror"; fi
echo "restore: $documents documents and the shop's files are back in $data;" \
  "the program makes its local copies again from them at its next start"
if [ -n "$backup_numbers" ]; then
  echo "restore: the last invoice number in the backup:"
  printf '%s\n' "$backup_numbers" | sed 's/^/    /'
fi
if [ -n "$replaced_numbers" ] && [ "$replaced_numbers" != "$backup_numbers" ]; then
  echo "restore: the last invoice number the replaced data had given out (the numbers after the backup's"
  echo "  up to it were handed out already, and the program gives them again to its next invoices):"
  printf '%s\n' "$replaced_numbers" | sed 's/^/    /'
fi
