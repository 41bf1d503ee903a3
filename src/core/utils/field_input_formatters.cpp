/*
 * Builds the lists of formatters that limit what can be typed into each kind of field. The lists
 * combine a length limit, a character filter, a whole-text pattern and an upper-case step. Their
 * order matters, because applyTextInputFormatters hands each formatter the result of the one
 * before it.
 */
#include "core/utils/field_input_formatters.h"

namespace zk {

namespace {

// Each part is optional so that half-typed amounts pass: "12.", ".5" and "." match, while
// "12.345", "1.2.3" and "-1" do not.
const QString& twoDecimalPattern() {
  static const QString pattern = QStringLiteral(R"([0-9]*\.?[0-9]{0,2})");
  return pattern;
}

// Holds capitals only, so lower-case typing must be converted before this pattern sees it.
const QString& couponCodePattern() {
  static const QString pattern = QStringLiteral("[A-Z0-9_]*");
  return pattern;
}

const QString& invoicePrefixPattern() {
  static const QString pattern = QStringLiteral("[A-Za-z0-9_-]*");
  return pattern;
}

std::shared_ptr<const TextInputFormatter> lengthLimit(int n) {
  return std::make_shared<LengthLimitingTextInputFormatter>(n);
}

std::shared_ptr<const TextInputFormatter> allowFullMatch(const QString& pattern) {
  return std::make_shared<FullMatchTextInputFormatter>(pattern);
}

}  // namespace

TextInputFormatterList FieldInputFormatters::maxLength(int n) { return {lengthLimit(n)}; }

// The filter runs before the limit so that dropped characters use up no room: "12-34" pasted with
// n = 4 gives "1234", where cutting first would leave "123".
TextInputFormatterList FieldInputFormatters::digitsOnly(int n) {
  return {FilteringTextInputFormatter::digitsOnly(), lengthLimit(n)};
}

TextInputFormatterList FieldInputFormatters::productPrice() {
  return {allowFullMatch(twoDecimalPattern())};
}
TextInputFormatterList FieldInputFormatters::generalMoney() {
  return {allowFullMatch(twoDecimalPattern())};
}

TextInputFormatterList FieldInputFormatters::ownerName() { return maxLength(100); }
TextInputFormatterList FieldInputFormatters::customerName() { return maxLength(100); }
TextInputFormatterList FieldInputFormatters::searchQuery() { return maxLength(100); }
TextInputFormatterList FieldInputFormatters::upiId() { return maxLength(100); }
TextInputFormatterList FieldInputFormatters::businessName() { return maxLength(120); }
TextInputFormatterList FieldInputFormatters::addressLine() { return maxLength(150); }
TextInputFormatterList FieldInputFormatters::brand() { return maxLength(60); }
TextInputFormatterList FieldInputFormatters::city() { return maxLength(60); }
TextInputFormatterList FieldInputFormatters::state() { return maxLength(60); }
TextInputFormatterList FieldInputFormatters::sku() { return maxLength(50); }
TextInputFormatterList FieldInputFormatters::unitName() { return maxLength(20); }
TextInputFormatterList FieldInputFormatters::hsnSac() { return maxLength(20); }
TextInputFormatterList FieldInputFormatters::email() { return maxLength(254); }

// Spaces, plus signs and hyphens count towards the 20, as they do in Validators::phone.
TextInputFormatterList FieldInputFormatters::phone() {
  return {std::make_shared<FilteringTextInputFormatter>(QStringLiteral(R"([0-9+\-\s])")),
          lengthLimit(20)};
}

TextInputFormatterList FieldInputFormatters::bankAccountNumber() { return maxLength(34); }
TextInputFormatterList FieldInputFormatters::billLineQuantity() { return digitsOnly(2); }
TextInputFormatterList FieldInputFormatters::productName() { return maxLength(35); }
TextInputFormatterList FieldInputFormatters::barcode() { return maxLength(64); }

// Upper-casing comes first, so "save10" reaches the pattern as "SAVE10". A character outside the
// pattern, such as a space, refuses the whole edit instead of being dropped.
TextInputFormatterList FieldInputFormatters::couponCode() {
  return {std::make_shared<UpperCaseTextInputFormatter>(), allowFullMatch(couponCodePattern()),
          lengthLimit(30)};
}

TextInputFormatterList FieldInputFormatters::invoicePrefix() {
  return {allowFullMatch(invoicePrefixPattern()), lengthLimit(10)};
}

}  // namespace zk
