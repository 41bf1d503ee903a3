// Folders and files that hold a shop's data are for the user running the
// program alone: folders 0700, files 0600, whatever the umask.
#pragma once

#include <QByteArray>
#include <QString>

namespace zk {

// Creates the folder and its missing parents; limits the folder itself to
// its owner (also when it already existed). False when it cannot be made.
bool makePrivateFolder(const QString& path);

// Whether the path is a real folder (not a link) that belongs to the user
// running the program.
bool isOwnFolder(const QString& path);

// makePrivateFolder for a folder in a place another user or a program run as
// another user may have prepared first: an existing one must be a real
// folder (not a link) that belongs to the user running the program.
bool makeOwnPrivateFolder(const QString& path);

// Limits the file to its owner, creating it empty when missing (create) so
// that a library that opens it later (SQLite copies the database file's mode
// to its journal files) never makes it readable to others. False on failure.
bool makePrivateFile(const QString& path, bool create = true);

// Writes the bytes as the whole file (replacing one of that name, never
// leaving a half-written one), readable by its owner only from the first
// byte on. Empty on success, else why it failed.
QString writePrivateFile(const QString& path, const QByteArray& bytes);

}  // namespace zk
