#include "features/notifications/presentation/widgets/notice_text.h"

#include "core/localization/app_ui_copy.h"

namespace zk {

namespace {

// "नए Windows डिवाइस": the platform the session names, or a plain device.
QString deviceWords(const AppNotification& n) {
  const Value* type = n.data().find(QStringLiteral("deviceType"));
  const QString t = type && type->isString() ? type->toString().trimmed().toLower() : QString();
  if (t == QLatin1String("android")) return QStringLiteral("Android डिवाइस");
  if (t == QLatin1String("windows")) return QStringLiteral("Windows डिवाइस");
  if (t == QLatin1String("linux")) return QStringLiteral("Linux डिवाइस");
  if (t == QLatin1String("macos") || t == QLatin1String("mac")) return QStringLiteral("macOS डिवाइस");
  return QStringLiteral("डिवाइस");
}

}  // namespace

NoticeText noticeText(const AppNotification& n) {
  const NoticeText stored{n.title, n.body};
  if (AppUiCopy::activeLanguageCode() != QLatin1String("hi")) return stored;
  const QString& type = n.type;
  if (type == QLatin1String("security_new_device_login")) {
    return {QStringLiteral("नए डिवाइस से लॉगिन"),
            QStringLiteral("आपका अकाउंट एक नए %1 पर खोला गया।").arg(deviceWords(n))};
  }
  if (type == QLatin1String("security_session_replaced")) {
    return {QStringLiteral("सेशन बदला गया"),
            QStringLiteral("एक पुराने %1 का सेशन नए लॉगिन से बदल दिया गया।").arg(deviceWords(n))};
  }
  if (type == QLatin1String("security_logout_all_devices")) {
    return {QStringLiteral("सभी डिवाइस से लॉग आउट"), QStringLiteral("आपका अकाउंट सभी डिवाइस से लॉग आउट कर दिया गया।")};
  }
  if (type == QLatin1String("security_session_removed")) {
    return {QStringLiteral("डिवाइस लॉग आउट हुआ"), QStringLiteral("आपके अकाउंट से एक डिवाइस का सेशन हटाया गया।")};
  }
  if (type == QLatin1String("account_deletion_requested")) {
    return {QStringLiteral("अकाउंट हटाने का अनुरोध भेजा गया"),
            QStringLiteral("आपका अनुरोध भेज दिया गया है और एडमिन की समीक्षा के लिए रुका है।")};
  }
  if (type == QLatin1String("account_deletion_cancelled")) {
    return {QStringLiteral("अकाउंट हटाने का अनुरोध रद्द"), QStringLiteral("आपका अकाउंट हटाने का अनुरोध रद्द कर दिया गया है।")};
  }
  return {AppUiCopy::active(n.title), AppUiCopy::active(n.body)};
}

}  // namespace zk
