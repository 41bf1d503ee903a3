// The program's debug log: a file in the application's data folder. Developer messages (debug and
// info) go there only; warnings and errors go there and to stderr as well, so a normal start
// prints nothing a shop owner need not read.
#pragma once

#include <QString>

namespace zk {

// Routes the messages of the whole process from now on. The file is started afresh once it
// passes 2 MB (the previous one is kept as "<file>.1").
void installDebugLog(const QString& filePath);

// debug.log in the application's data folder.
QString defaultDebugLogPath();

}  // namespace zk
