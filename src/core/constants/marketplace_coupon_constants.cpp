/*
 * Reduces a coupon code to one comparable spelling.
 */
#include "core/constants/marketplace_coupon_constants.h"

#include <QRegularExpression>

namespace zk {

QString normalizeMarketplaceCouponCode(const QString& code) {
  // Built once; the Unicode option makes \s match non-ASCII spaces too, such as the no-break
  // space.
  static const QRegularExpression spaces(QStringLiteral("\\s+"),
                                         QRegularExpression::UseUnicodePropertiesOption);
  QString out = code.trimmed().toUpper();
  out.remove(spaces);
  return out;
}

}  // namespace zk
