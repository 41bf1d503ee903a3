// The field rules every form and service applies. Each text rule returns
// nothing for an acceptable value or one English message; none throws.
// A null QString stands for an absent text.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zk {

using ValidationResult = std::optional<QString>;
using TextValidator = std::function<ValidationResult(const QString&)>;

class Validators {
 public:
  static constexpr double generalMoneyLimit = 999999.99;
  static constexpr double productPriceLimit = 99999.99;

  static ValidationResult requiredField(const QString& text, const QString& label);
  static ValidationResult textLength(const QString& text, const QString& label, int maximum,
                                     bool required = false);
  static ValidationResult requiredTextLength(const QString& text, const QString& label,
                                             int maximum);
  static ValidationResult intRange(const QString& text, const QString& label,
                                   std::int64_t minimum, std::int64_t maximum,
                                   bool required = false);
  static ValidationResult percentage(const QString& text, const QString& label);

  static ValidationResult generalMoney(const QString& text, const QString& label,
                                       bool required = false);
  static ValidationResult requiredGeneralMoney(const QString& text, const QString& label);
  static ValidationResult generalMoneyValue(double value, const QString& label);
  static ValidationResult productPrice(const QString& text, const QString& label,
                                       bool required = false);
  static ValidationResult requiredProductPrice(const QString& text, const QString& label);
  static ValidationResult productPriceValue(double value, const QString& label);
  // The bill's round-off amount, which may be negative.
  static ValidationResult signedGeneralMoney(const QString& text);
  static ValidationResult signedGeneralMoneyValue(double value);

  static ValidationResult productName(const QString& text,
                                      const QString& fieldName = QStringLiteral("Product name"),
                                      bool required = true);
  static ValidationResult unitName(const QString& text);
  static ValidationResult hsnSac(const QString& text);
  static ValidationResult email(const QString& text);
  static ValidationResult phone(const QString& text);
  static ValidationResult requiredPhone(const QString& text);
  static ValidationResult requiredPhoneForCountry(const QString& text, const QString& country);
  static ValidationResult pincode(const QString& text);
  static ValidationResult requiredPincode(const QString& text);
  static ValidationResult requiredPostalCodeForCountry(const QString& text,
                                                       const QString& country);
  static ValidationResult gstNumber(const QString& text, bool required = false,
                                    const QString& selectedState = {});
  static ValidationResult upiId(const QString& text);
  static ValidationResult requiredUpiId(const QString& text);
  static ValidationResult ifscCode(const QString& text);
  static ValidationResult couponCode(const QString& text);
  static ValidationResult billLineQuantity(const QString& text,
                                           const QString& containerName = QStringLiteral("bill"));
  static ValidationResult billLineQuantityValue(std::int64_t quantity,
                                                const QString& containerName = QStringLiteral("bill"));

  // White space removed, upper-cased; a null text gives "".
  static QString normalizeGst(const QString& text);
  // For India the ten digits of a mobile number, written alone, after a "0" or
  // after "91" / "+91" (every other character dropped); "" for a
  // blank text and for any other count of digits. Other countries keep the
  // digits, spaces and "-" with one leading "+".
  static QString normalizePhone(const QString& text, const QString& country);
  static bool isIndia(const QString& country);
  static std::optional<QString> gstStateCodeForState(const QString& stateName);
  static std::optional<QString> gstStateName(const QString& gstin);
  // The 37 GST state codes with their state names, in table order.
  static const std::vector<std::pair<QString, QString>>& gstStateCodes();
  // The known handles after "@" (lower case).
  static bool isPopularUpiHandle(const QString& handle);

  // The rules forms pass as callbacks, with their default arguments.
  static const TextValidator gstNumberValidator;
  static const TextValidator phoneValidator;
  static const TextValidator requiredPhoneValidator;
  static const TextValidator hsnSacValidator;
  static const TextValidator requiredUpiIdValidator;
  static const TextValidator requiredPincodeValidator;
  static const TextValidator emailValidator;
  static const TextValidator productNameValidator;
  static const TextValidator ifscCodeValidator;
  static const TextValidator billLineQuantityValidator;
};

}  // namespace zk
