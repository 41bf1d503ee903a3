#!/usr/bin/env bash
# Backs up a shop's data into one file: scripts/backup.sh BACKUP_FILE [DATA_FOLDER]
#
# DATA_FOLDER is the program's data folder (by default
# ~/.local/share/ZorviKavro/ZorviKavro/backend). The program may stay open: the
# document database is copied with SQLite's online backup, which reads one
# consistent state of it while the program goes on writing. The other files of
# the folder (sign-in, stored images and files) come along as they are.
# BACKUP_FILE is a .tar.gz, readable by its owner only; scripts/restore.sh
# puts it back.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ] || [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  echo "usage: $0 BACKUP_FILE [DATA_FOLDER]" >&2
  exit 2
fi
out=$1
data=${2:-${XDG_DATA_HOME:-$HOME/.local/share}/ZorviKavro/ZorviKavro/backend}
db="$data/documents.db"

command -v sqlite3 >/dev/null || { echo "backup: the sqlite3 program is needed (apt-get install sqlite3)" >&2; exit 1; }
if [ ! -s "$db" ]; then
  echo "backup: $db is missing or empty; nothing was backed up" >&2
  exit 1
fi

umask 077
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/shop"

# Everything but the database and its companion files, which the copy below replaces.
tar -C "$data" --exclude=./documents.db --exclude='./documents.db-*' -cf - . | tar -C "$work/shop" -xf -

# The online backup waits for the program's commits rather than failing on them.
sqlite3 -readonly "$db" ".timeout 10000" ".backup '$work/shop/documents.db'"
check=$(sqlite3 "$work/shop/documents.db" "PRAGMA integrity_check")
if [ "$check" != "ok" ]; then
  echo "backup: the copy of $db does not read back whole ($check); nothing was backed up" >&2
  exit 1
fi
documents=$(sqlite3 "$work/shop/documents.db" "SELECT COUNT(*) FROM documents")

# Written beside the target and moved into place, so a half-written backup never
# takes the place of a good one.
tar -C "$work" -czf "$out.partial" shop
mv -f "$out.partial" "$out"
echo "backup: $documents documents and the folder's files of $data are in $out"
