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
