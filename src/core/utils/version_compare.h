// Comparison of application version texts ("1.10.0" against "1.9.9"), behind
// the forced update. Build numbers ("+45") and pre-release labels ("-beta")
// are ignored; an unreadable version compares equal to anything, so it never
// forces an update.
#pragma once

#include <QString>

namespace zk {

// -1, 0 or 1 as a is lower than, equal to or higher than b.
int compareAppVersions(const QString& a, const QString& b);
bool isAppVersionLowerThan(const QString& a, const QString& b);

}  // namespace zk
