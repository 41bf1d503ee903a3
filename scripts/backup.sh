#!/usr/bin/env bash
# Backs up a shop's data into one file: scripts/backup.sh BACKUP_FILE [DATA_FOLDER]
#
# DATA_FOLDER is the program's data folder (by default
# ~/.local/share/ZorviKavro/ZorviKavro/backend). The program may stay open: the
# document database is copied with SQLite's online backup, which reads one
# consistent state of it while the program goes on writing. The other files of
# the folder (sign-in, stored images and files) come along as they are.
#
# The drafts live in the local mirror beside the folder (zorvikavro_sync.sqlite),
# which otherwise holds copies of the folder's documents. The backup keeps the
# mirror without those copies: a restored shop rebuilds them from its own
# documents, so the window never shows copies newer than what was restored.
# BACKUP_FILE is a .tar.gz, readable by its owner only; scripts/restore.sh
# puts it back.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ] || [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  echo "usage: $0 BACKUP_FILE [DATA_FOLDER]" >&2
  exit 2
fi
out=$1
data=${2:-${XDG_DATA_HOME:-$HOME/.local/share}/ZorviKavro/ZorviKavro/backend}
data=${data%/}
db="$data/documents.db"
mirror="$(dirname "$data")/zorvikavro_sync.sqlite"

command -v sqlite3 >/dev/null || { echo "backup: the sqlite3 program is needed (apt-get install sqlite3)" >&2; exit 1; }
if [ ! -s "$db" ]; then
  echo "backup: $db is missing or empty; nothing was backed up" >&2
  exit 1
fi

umask 077
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/shop"

# The drafts of the mirror, without its copies of backend documents (the
# collections named Cached...): the drafts, the queued operations and the
# mirror's own notes stay. Fails when the copy does not read back whole.
copy_drafts() {
  local copy=$1 check table
  sqlite3 -readonly "$mirror" ".timeout 10000" ".backup '$copy'" || return 1
  sqlite3 "$copy" "PRAGMA journal_mode=DELETE" >/dev/null || return 1
  for table in $(sqlite3 "$copy" "SELECT name FROM sqlite_master WHERE type = 'table' AND name GLOB 'Cached*'"); do
    sqlite3 "$copy" "DELETE FROM \"$table\"" || return 1
  done
  sqlite3 "$copy" "VACUUM" || return 1
  check=$(sqlite3 "$copy" "PRAGMA integrity_check" 2>&1) || return 1
  [ "$check" = "ok" ] || { echo "$check" >&2; return 1; }
}

# The drafts first, the documents after them: a draft saved as a bill in between
# is then in the backup twice (draft and bill) rather than in neither.
drafts=0
if [ -s "$mirror" ]; then
  mkdir "$work/mirror"
  copy="$work/mirror/zorvikavro_sync.sqlite"
  if copy_drafts "$copy" 2>"$work/mirror.err"; then
    for table in LocalBillDraft LocalOrderDraft; do
      if [ "$(sqlite3 "$copy" "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '$table'")" = 1 ]; then
        drafts=$((drafts + $(sqlite3 "$copy" "SELECT COUNT(*) FROM \"$table\"")))
      fi
    done
  else
    # The shop's records matter more than its drafts: they are backed up all the same.
    echo "backup: the drafts in $mirror could not be copied ($(head -c 300 "$work/mirror.err")); the backup holds no drafts" >&2
    rm -rf "$work/mirror"
  fi
fi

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
parts=(shop)
if [ -d "$work/mirror" ]; then parts+=(mirror); fi
tar -C "$work" -czf "$out.partial" "${parts[@]}"
mv -f "$out.partial" "$out"
if [ -d "$work/mirror" ]; then
  echo "backup: $documents documents, the folder's files of $data and the local mirror's drafts ($drafts) are in $out"
else
  echo "backup: $documents documents and the folder's files of $data are in $out"
fi
