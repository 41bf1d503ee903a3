#include "core/localization/app_locale.h"

#include <QStringList>

namespace zk {

namespace {

QLocale systemPreferredLocale() {
  const QLocale system = QLocale::system();
  const QStringList preferred = system.uiLanguages();
  return preferred.isEmpty() ? system : QLocale(preferred.first());
}

}  // namespace

QLocale resolveSupportedAppLocale(const std::optional<QLocale>& locale) {
  const QLocale source = locale ? *locale : systemPreferredLocale();
  return source.language() == QLocale::Hindi ? QLocale(QLocale::Hindi)
                                             : QLocale(QLocale::English);
}

std::optional<QLocale> preferredLocaleFor(AppLanguage language) {
  switch (language) {
    case AppLanguage::hindi: return QLocale(QLocale::Hindi);
    case AppLanguage::english: return QLocale(QLocale::English);
    case AppLanguage::system: break;
  }
  return std::nullopt;
}

}  // namespace zk
