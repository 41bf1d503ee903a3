#include "core/localization/app_language.h"

namespace zk {

QString AppLanguage::code() const {
  switch (value_) {
    case english: return QStringLiteral("en");
    case hindi: return QStringLiteral("hi");
    case system: break;
  }
  return QStringLiteral("system");
}

QString AppLanguage::label() const {
  switch (value_) {
    case english: return QStringLiteral("English");
    case hindi: return QStringLiteral("Hindi");
    case system: break;
  }
  return QStringLiteral("System Default");
}

QString AppLanguage::nativeLabel() const {
  switch (value_) {
    case english: return QStringLiteral("English");
    case hindi: return QStringLiteral("हिंदी");
    case system: break;
  }
  return QStringLiteral("System Default");
}

QString AppLanguage::toString() const {
  switch (value_) {
    case english: return QStringLiteral("AppLanguage.english");
    case hindi: return QStringLiteral("AppLanguage.hindi");
    case system: break;
  }
  return QStringLiteral("AppLanguage.system");
}

AppLanguage AppLanguage::fromCode(const std::optional<QString>& code) {
  if (!code) return system;
  const QString normalized = code->trimmed().toLower();
  if (normalized == QLatin1String("en")) return english;
  if (normalized == QLatin1String("hi")) return hindi;
  return system;
}

}  // namespace zk
