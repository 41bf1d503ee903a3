// A business whose name and address are longer than a receipt line, for the tests that check
// where the receipt and its preview break them.
#pragma once

#include "shared/models/business_profile.h"

namespace zk::test {

inline BusinessProfile longHeaderBusiness() {
  BusinessProfile p;
  p.businessId = QStringLiteral("biz");
  p.businessName = QStringLiteral("Shree Laxmi Narayan General Provision Store");
  p.address = QStringLiteral("Shop No 4, Opposite Gandhi Maidan, Near Patna Junction Road");
  p.city = QStringLiteral("Patna");
  p.state = QStringLiteral("Bihar");
  p.pincode = QStringLiteral("800001");
  p.phone = QStringLiteral("9876543210");
  return p;
}

}  // namespace zk::test
