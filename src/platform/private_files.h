// Folders and files that hold a shop's data are for the user running the
// program alone: folders 0700, files 0600, whatever the umask.
#pragma once

#include <QString>

namespace zk {

// Creates the folder and its missing parents; limits the folder itself to
// its owner (also when it already existed). False when it cannot be made.
bool makePrivateFolder(const QString& path);

// Limits the file to its owner, creating it empty when missing (create) so
// that a library that opens it later (SQLite copies the database file's mode
// to its journal files) never makes it readable to others. False on failure.
bool makePrivateFile(const QString& path, bool create = true);

}  // namespace zk
