// Every visible text of the shared controls passes through here: the English
// text goes in, the text of the active copy language comes out.
#pragma once

#include <QString>

#include "core/localization/app_ui_copy.h"

namespace zk {

inline QString uiText(const QString& english) { return AppUiCopy::active(english); }
inline QString uiText(const char* english) { return AppUiCopy::active(QString::fromUtf8(english)); }

}  // namespace zk
