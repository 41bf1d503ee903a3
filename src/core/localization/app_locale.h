// Turns any locale into one of the two the application speaks.
#pragma once

#include <QLocale>

#include <optional>

#include "core/localization/app_language.h"

namespace zk {

// Hindi for a locale whose language is Hindi, English for every other one; country,
// script and other subtags are dropped. Without a locale, the system's first
// preferred locale is taken.
QLocale resolveSupportedAppLocale(const std::optional<QLocale>& locale = std::nullopt);

// The locale a language choice asks for, or none to follow the system.
std::optional<QLocale> preferredLocaleFor(AppLanguage language);

}  // namespace zk
