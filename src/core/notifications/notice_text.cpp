/*
 * Chooses the words a notification is shown with. Any language but Hindi gets the stored title and
 * body. In Hindi the type decides: security and account notices get fixed sentences, two of them
 * completed by deviceWords, low stock notices are rebuilt by lowStockText, and the rest have their
 * title and body passed through AppUiCopy.
 */
#include "core/notifications/notice_text.h"

#include <QRegularExpression>

#include "core/constants/product_units.h"
#include "core/localization/app_ui_copy.h"
#include "core/platform/device_info_service.h"

namespace zk {

namespace {

// "Android डिवाइस", "Linux डिवाइस": the platform the notice names. A desktop session is stored as
// "windows" whatever system it ran on; the English body, written on that machine, names the
// system ("a new Linux device"), so that name is kept.
QString deviceWords(const AppNotification& n) {
  const Value* type = n.data().find(QStringLiteral("deviceType"));
  // A missing or non-text device type becomes an empty string, which ends in the general word for
  // a device below.
  const QString t = type && type->isString() ? type->toString().trimmed().toLower() : QString();
  if (t == QLatin1String("android")) return AppUiCopy::active(QStringLiteral("Android Device"));
  if (t != QLatin1String("windows")) return QStringLiteral("डिवाइस");
  // "a new Linux device" gives "Linux". Only a single word fits between the two, so a longer name
  // does not match and the label comes from the machine the notice is being read on.
  static const QRegularExpression named(QStringLiteral("\\b(?:new|older) (\\S+) device\\b"));
  const QRegularExpressionMatch m = named.match(n.body);
  return deviceKindLabel(m.hasMatch() ? m.captured(1) : thisMachine().system);
}

// "Low stock: Basmati rice" and "3 bag left. Minimum alert is 5.", from the notice's data and the
// unit its body names.
NoticeText lowStockText(const AppNotification& n) {
  // "3 bag left. Minimum alert is 5." gives "3", "bag" and "5". The middle group may hold spaces,
  // so a unit of several words still matches.
  static const QRegularExpression body(QStringLiteral("^(\\S+) (.*) left\\. Minimum alert is (\\S+)\\.$"));
  const QRegularExpressionMatch m = body.match(n.body.trimmed());
  const Value* name = n.data().find(QStringLiteral("productName"));
  // Without a product name in the data, the title loses its first eleven characters: "Low stock:
  // Basmati rice" leaves "Basmati rice". This relies on the title starting with that prefix.
  const QString product = name && name->isString() ? name->toString()
                                                   : n.title.mid(QStringLiteral("Low stock: ").size());
  const QString title = AppUiCopy::active(QStringLiteral("Low stock: %1")).arg(product);
  // A body in another form is passed on whole, while the title is still rebuilt.
  if (!m.hasMatch()) return {title, AppUiCopy::active(n.body)};
  // One arg call fills all three places in a single pass, so a "%" sequence inside a captured text
  // is not taken for a placeholder.
  return {title, AppUiCopy::active(QStringLiteral("%1 %2 left. Minimum alert is %3."))
                     .arg(m.captured(1), ProductUnits::shownFor(m.captured(2)), m.captured(3))};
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
  if (type == QLatin1String("low_stock")) return lowStockText(n);
  return {AppUiCopy::active(n.title), AppUiCopy::active(n.body)};
}

}  // namespace zk
