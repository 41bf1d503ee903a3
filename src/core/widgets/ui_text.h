// Every visible text of the shared controls passes through here, so that the language layer
// can translate English texts at run time in one place.
#pragma once

#include <QString>

namespace zk {

inline QString uiText(const QString& english) { return english; }
inline QString uiText(const char* english) { return QString::fromUtf8(english); }

}  // namespace zk
