/*
 * Reduces a phone text to its ASCII digits, settles the country code and appends the result to the
 * click-to-chat address.
 */
#include "core/utils/whatsapp_link.h"

#include "core/constants/external_links.h"
#include "core/utils/validators.h"

namespace zk {

std::optional<QUrl> whatsAppChatLink(const QString& phone) {
  const QString trimmed = phone.trimmed();
  QString digits;
  for (QChar c : trimmed)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
  QString number;
  // A number starting with "+91" takes the other branch too, so it must also come down to ten
  // local digits before 91 is put back.
  if (trimmed.startsWith(QLatin1Char('+')) && !digits.startsWith(QLatin1String("91"))) {
    if (digits.size() >= 8 && digits.size() <= 15) number = digits;
  } else {
    const QString local = Validators::normalizePhone(digits, QStringLiteral("India"));
    if (local.size() == 10) number = QStringLiteral("91") + local;
  }
  if (number.isEmpty()) return std::nullopt;
  return QUrl(ExternalLinks::whatsAppClickToChat + QLatin1Char('/') + number);
}

}  // namespace zk
