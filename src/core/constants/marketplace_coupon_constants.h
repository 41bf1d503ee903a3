// The one spelling of a marketplace coupon code, used wherever a code is
// stored, looked up or compared.
#pragma once

#include <QString>

namespace zk {

// Trimmed, upper-cased, every inner white-space run removed: " save 10 " -> "SAVE10".
QString normalizeMarketplaceCouponCode(const QString& code);

}  // namespace zk
