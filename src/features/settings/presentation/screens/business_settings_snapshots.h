// The normalised form values of the four business settings editors. A
// screen takes one as its baseline when a stored document is put into the
// form and counts as changed while the current one differs from it.
#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstddef>

namespace zk {

struct BusinessProfileSnapshot {
  QString businessName;
  QString ownerName;
  QString phone;
  QString email;
  QString gstNumber;  // trimmed and upper-cased
  QString address;
  QString city;
  QString state;
  QString pincode;
  QString category;
  QString businessType;
  // Kept in the business document too, so a change of them is a change.
  QString fssaiNumber;
  QString preferredLanguage;
  bool phoneCalls = true;
  bool whatsApp = true;
  bool emailContact = false;

  friend bool operator==(const BusinessProfileSnapshot&, const BusinessProfileSnapshot&) = default;
};

struct PaymentSettingsSnapshot {
  QString upiId;
  QString bankName;
  QString accountNumber;
  QString ifscCode;  // trimmed and upper-cased
  friend bool operator==(const PaymentSettingsSnapshot&, const PaymentSettingsSnapshot&) = default;
};

struct InventorySettingsSnapshot {
  QString categoryId;
  QString unitId;
  QString minimumStockText;  // trimmed: the text, not the number
  friend bool operator==(const InventorySettingsSnapshot&, const InventorySettingsSnapshot&) = default;
};

struct InvoiceSettingsSnapshot {
  QString prefix;  // trimmed, upper-cased, "ZK" when empty
  QString terms;
  QString taxText;  // trimmed: the text, not the number
  bool showGstDetails = false;
  bool showQrCode = false;
  bool showSignature = false;
  bool showLogo = false;
  bool showTerms = false;
  bool showPaymentInstructions = false;
  bool roundOffEnabled = false;
  QString templateId;
  QString dateFormat;
  int dueDays = 0;
  QString currencyCode;
  QString colorHex;
  friend bool operator==(const InvoiceSettingsSnapshot&, const InvoiceSettingsSnapshot&) = default;
};

inline std::size_t qHash(const BusinessProfileSnapshot& s, std::size_t seed = 0) {
  return qHashMulti(seed, s.businessName, s.ownerName, s.phone, s.email, s.gstNumber, s.address, s.city, s.state,
                    s.pincode, s.category, s.businessType, s.fssaiNumber, s.preferredLanguage, s.phoneCalls,
                    s.whatsApp, s.emailContact);
}

inline std::size_t qHash(const InvoiceSettingsSnapshot& s, std::size_t seed = 0) {
  return qHashMulti(seed, s.prefix, s.terms, s.taxText, s.showGstDetails, s.showQrCode, s.showSignature,
                    s.showLogo, s.showTerms, s.showPaymentInstructions, s.roundOffEnabled, s.templateId,
                    s.dateFormat, s.dueDays, s.currencyCode, s.colorHex);
}

// The invoice prefix as numbered and stored: trimmed, upper-cased, "ZK" when empty.
inline QString normalizedInvoicePrefix(const QString& text) {
  const QString prefix = text.trimmed().toUpper();
  return prefix.isEmpty() ? QStringLiteral("ZK") : prefix;
}

}  // namespace zk
