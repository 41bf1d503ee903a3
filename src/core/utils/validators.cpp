/*
 * Checks form input and returns either nothing, when the value is acceptable, or the message to
 * show. Text checks ignore surrounding white space, and a blank optional field passes; required
 * variants run requiredField first and then the optional check. Money arrives by two routes, typed
 * text through money and numbers through moneyValue, which share limits and wording. Phone, GST
 * and state checks bring the input into one normal form before they compare it. Patterns and
 * tables are constants built on first use, so the checks can be called in any order.
 */
#include "core/utils/validators.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace zk {

namespace {

// Patterns that test white space match any Unicode white space; digits are
// always written as [0-9] so that other scripts' digits never pass.
QRegularExpression anchored(const char* pattern, bool unicodeSpaces = false) {
  QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
  if (unicodeSpaces) options |= QRegularExpression::UseUnicodePropertiesOption;
  // Anchoring makes a match cover the whole text, so "123abc" fails "[0-9]+" instead of matching
  // at its start.
  return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)),
                            options);
}

// Tests the whole text only because the patterns given to it come from anchored().
bool fullMatch(const QRegularExpression& re, const QString& text) {
  return re.match(text).hasMatch();
}

const QRegularExpression& numberPattern() {
  static const QRegularExpression re = anchored(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
  return re;
}

const QRegularExpression& digitsPattern() {
  static const QRegularExpression re = anchored("[0-9]+");
  return re;
}

// The caller must trim first, since a space fails the pattern. No value means the text has the
// wrong shape; sign and size are left for the caller to judge. "abc" gives no value, while "1e400"
// gives infinity.
std::optional<double> parseNumber(const QString& trimmed) {
  if (!fullMatch(numberPattern(), trimmed)) return std::nullopt;
  bool ok = false;
  const double value = trimmed.toDouble(&ok);
  // The pattern has matched, so a failed conversion is an overflow (kept as
  // infinity, for the limit checks to refuse) or an underflow (zero).
  if (!ok && !std::isinf(value)) return 0.0;
  return value;
}

// Judges the text as typed and not its value: "1.50" passes, while "1.500" is refused although it
// is the same amount.
bool hasAtMostTwoDecimals(const QString& text) {
  const qsizetype dot = text.indexOf(QLatin1Char('.'));
  if (dot < 0) return true;
  return text.size() - dot - 1 <= 2;
}

// Most two-decimal amounts have no exact double, so the scaled value is compared with a tolerance:
// 1.1 * 100 comes out slightly above 110 and passes, while 1.005 * 100 lies about half a unit from
// a whole number and fails.
bool hasAtMostTwoDecimalValue(double value) {
  const double scaled = value * 100;
  return std::fabs(scaled - std::round(scaled)) < 0.000001;
}

// Shared check behind generalMoney and productPrice. The order of the tests decides which message
// the user sees: shape and sign first, then decimals, then the limit, so "-1.234" is told that it
// must be zero or more. An amount equal to the limit passes.
ValidationResult money(const QString& text, const QString& label, bool required, double limit,
                       const QString& limitText) {
  if (required) {
    if (auto r = Validators::requiredField(text, label)) return r;
  }
  const QString trimmed = text.trimmed();
  // Reached with blank text only when the field is optional, because requiredField has already
  // refused it otherwise.
  if (trimmed.isEmpty()) return std::nullopt;
  const auto value = parseNumber(trimmed);
  // Text that is no number shares its message with negative amounts. Testing for a missing value
  // first keeps the dereference valid.
  if (!value || *value < 0) return label + QStringLiteral(" must be zero or more");
  if (!hasAtMostTwoDecimals(trimmed)) return label + QStringLiteral(" can have up to 2 decimal places.");
  // Overflowing input such as "1e400" is refused here, since parseNumber hands it on as infinity.
  if (*value > limit) return label + QStringLiteral(" cannot exceed ") + limitText + QLatin1Char('.');
  return std::nullopt;
}

// Numeric counterpart of money for amounts that are already doubles. Decimals are judged with a
// tolerance here, because there is no typed text to count them in.
ValidationResult moneyValue(double value, const QString& label, double limit,
                            const QString& limitText) {
  // Minus infinity stops here; NaN compares false and goes on to the finite check.
  if (value < 0) return label + QStringLiteral(" must be zero or more");
  // Not a number, infinity or an amount whose paise overflow has no decimals to judge: it is
  // beyond every limit.
  if (!std::isfinite(value * 100)) return label + QStringLiteral(" cannot exceed ") + limitText + QLatin1Char('.');
  // Needs the finite check before it, because rounding infinity or NaN leaves no meaningful
  // difference to compare.
  if (!hasAtMostTwoDecimalValue(value)) return label + QStringLiteral(" can have up to 2 decimal places.");
  if (value > limit) return label + QStringLiteral(" cannot exceed ") + limitText + QLatin1Char('.');
  return std::nullopt;
}

// Wording that goes with generalMoneyLimit. The text is not derived from the number, so a change
// of the limit has to be made here and in the Round off messages too.
const QString& generalLimitText() {
  static const QString text = QStringLiteral("₹9,99,999.99");
  return text;
}

// Wording that goes with productPriceLimit; both have to change together.
const QString& productLimitText() {
  static const QString text = QStringLiteral("₹99,999.99");
  return text;
}

// Compares with '0' to '9' instead of using QChar::isDigit, which would also keep digits of other
// scripts, such as Devanagari ones.
QString digitsOf(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out.append(c);
  return out;
}

// Number of digits expected for a country's phone numbers. Names must match exactly, including
// case. An unlisted country gives 0, which requiredPhoneForCountry takes as a sign to use its
// general range.
int expectedPhoneLength(const QString& country) {
  static const QHash<QString, int> lengths = {
      {QStringLiteral("India"), 10},          {QStringLiteral("United States"), 10},
      {QStringLiteral("Canada"), 10},         {QStringLiteral("United Kingdom"), 10},
      {QStringLiteral("Nepal"), 10},          {QStringLiteral("Bangladesh"), 10},
      {QStringLiteral("Malaysia"), 10},       {QStringLiteral("Australia"), 9},
      {QStringLiteral("United Arab Emirates"), 9}, {QStringLiteral("Saudi Arabia"), 9},
      {QStringLiteral("Sri Lanka"), 9},       {QStringLiteral("France"), 9},
      {QStringLiteral("South Africa"), 9},    {QStringLiteral("Singapore"), 8},
      {QStringLiteral("Oman"), 8},            {QStringLiteral("Qatar"), 8},
      {QStringLiteral("Kuwait"), 8},          {QStringLiteral("Bahrain"), 8},
      {QStringLiteral("Germany"), 11},
  };
  return lengths.value(country, 0);
}

const QRegularExpression& indianMobilePattern() {
  static const QRegularExpression re = anchored("[6-9][0-9]{9}");
  return re;
}

// Reduces a name to its a-z letters and digits, so "Tamil Nadu", "TAMIL-NADU" and " tamilnadu "
// all become "tamilnadu". A name written wholly in another script becomes empty, which
// gstStateCodeForState treats as no state.
QString normalizeStateName(const QString& name) {
  QString out;
  for (QChar c : name.trimmed().toLower()) {
    if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
        (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
      out.append(c);
  }
  return out;
}

// Computes the check character from the first 14 characters and compares it with the 15th. The
// text must have at least 15 characters, because positions up to 14 are read without a length
// test; gstNumber ensures this by matching its pattern first.
bool gstCheckCharacterIsRight(const QString& gstin) {
  static const QString alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  int sum = 0;
  for (int i = 0; i < 14; ++i) {
    // A character's value is its place in the alphabet: '7' counts 7, 'A' counts 10 and 'Z' counts
    // 35.
    const int value = static_cast<int>(alphabet.indexOf(gstin.at(i)));
    if (value < 0) return false;
    const int product = value * (i % 2 == 0 ? 1 : 2);
    // Adds the two base-36 digits of the product: 'Z' at an odd index gives 35 * 2 = 70, which is
    // 1 * 36 + 34 and adds 35.
    sum += product / 36 + product % 36;
  }
  // The outer remainder turns 36 into 0 when the sum is a multiple of 36. A sum of 100 leaves 28
  // and gives 8, so '8' is expected; a sum of 72 gives '0'.
  const int check = (36 - sum % 36) % 36;
  return gstin.at(14) == alphabet.at(check);
}

}  // namespace

// White space alone counts as missing. The label becomes the start of the message, so callers pass
// it as the user should read it.
ValidationResult Validators::requiredField(const QString& text, const QString& label) {
  if (text.trimmed().isEmpty()) return label + QStringLiteral(" is required");
  return std::nullopt;
}

// Length is counted in UTF-16 units after trimming, so surrounding spaces do not use up the limit,
// and a text of exactly the maximum passes.
ValidationResult Validators::textLength(const QString& text, const QString& label, int maximum,
                                        bool required) {
  if (required) {
    if (auto r = requiredField(text, label)) return r;
  }
  if (text.trimmed().size() > maximum)
    return QStringLiteral("%1 cannot exceed %2 characters.").arg(label).arg(maximum);
  return std::nullopt;
}

ValidationResult Validators::requiredTextLength(const QString& text, const QString& label,
                                                int maximum) {
  return textLength(text, label, maximum, true);
}

// Both ends of the range are allowed. The digit pattern refuses signs and decimal points, so "-5",
// "+5" and "5.0" fail as not whole, even if the minimum is negative.
ValidationResult Validators::intRange(const QString& text, const QString& label,
                                      std::int64_t minimum, std::int64_t maximum, bool required) {
  if (required) {
    if (auto r = requiredField(text, label)) return r;
  }
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  if (!fullMatch(digitsPattern(), trimmed)) return label + QStringLiteral(" must be a whole number.");
  bool ok = false;
  const qlonglong value = trimmed.toLongLong(&ok);
  // A number too long for 64 bits makes the conversion fail and gets the range message, as it has
  // already proved to consist of digits.
  if (!ok || value < minimum || value > maximum)
    return QStringLiteral("%1 must be between %2 and %3.").arg(label).arg(minimum).arg(maximum);
  return std::nullopt;
}

// A blank percentage passes. Decimals are tested before the range, so "100.555" is told about its
// decimals and "101" about the range; 0 and 100 themselves are allowed.
ValidationResult Validators::percentage(const QString& text, const QString& label) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  const auto value = parseNumber(trimmed);
  if (!value) return QStringLiteral("Enter a valid ") + label;
  if (!hasAtMostTwoDecimals(trimmed)) return label + QStringLiteral(" can have up to 2 decimal places.");
  if (*value < 0 || *value > 100) return label + QStringLiteral(" must be between 0 and 100.");
  return std::nullopt;
}

ValidationResult Validators::generalMoney(const QString& text, const QString& label, bool required) {
  return money(text, label, required, generalMoneyLimit, generalLimitText());
}

ValidationResult Validators::requiredGeneralMoney(const QString& text, const QString& label) {
  return generalMoney(text, label, true);
}

ValidationResult Validators::generalMoneyValue(double value, const QString& label) {
  return moneyValue(value, label, generalMoneyLimit, generalLimitText());
}

ValidationResult Validators::productPrice(const QString& text, const QString& label, bool required) {
  return money(text, label, required, productPriceLimit, productLimitText());
}

ValidationResult Validators::requiredProductPrice(const QString& text, const QString& label) {
  return productPrice(text, label, true);
}

ValidationResult Validators::productPriceValue(double value, const QString& label) {
  return moneyValue(value, label, productPriceLimit, productLimitText());
}

// Unlike the other money checks this one accepts a minus sign, because a round-off can lower a
// total as well as raise it. The limit applies to the size of the amount in either direction, and
// the messages carry a fixed label.
ValidationResult Validators::signedGeneralMoney(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  const auto value = parseNumber(trimmed);
  if (!value) return QStringLiteral("Enter a valid Round off");
  if (!hasAtMostTwoDecimals(trimmed)) return QStringLiteral("Round off can have up to 2 decimal places.");
  if (*value != 0 && std::fabs(*value) > generalMoneyLimit)
    return QStringLiteral("Round off cannot exceed ₹9,99,999.99.");
  return std::nullopt;
}

ValidationResult Validators::signedGeneralMoneyValue(double value) {
  // Comes first so that NaN and both infinities get the limit message before the decimals are
  // judged.
  if (!std::isfinite(value * 100)) return QStringLiteral("Round off cannot exceed ₹9,99,999.99.");
  if (!hasAtMostTwoDecimalValue(value)) return QStringLiteral("Round off can have up to 2 decimal places.");
  if (std::fabs(value) > generalMoneyLimit) return QStringLiteral("Round off cannot exceed ₹9,99,999.99.");
  return std::nullopt;
}

// The 35 matches the typing limit in FieldInputFormatters::productName. If only one of them
// changes, the field accepts text that this check refuses, or stops the user short of what it
// allows.
ValidationResult Validators::productName(const QString& text, const QString& fieldName,
                                         bool required) {
  if (required) {
    if (auto r = requiredField(text, fieldName)) return r;
  }
  if (text.trimmed().size() > 35) return fieldName + QStringLiteral(" cannot exceed 35 characters.");
  return std::nullopt;
}

ValidationResult Validators::unitName(const QString& text) {
  return textLength(text, QStringLiteral("Unit"), 20, true);
}

ValidationResult Validators::hsnSac(const QString& text) {
  return textLength(text, QStringLiteral("HSN/SAC"), 20);
}

ValidationResult Validators::email(const QString& text) {
  static const QRegularExpression re = anchored(R"([^@\s]+@[^@\s]+\.[^@\s]+)", true);
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  if (trimmed.size() > 254) return QStringLiteral("Email cannot exceed 254 characters.");
  if (!fullMatch(re, trimmed)) return QStringLiteral("Enter a valid email address");
  return std::nullopt;
}

// Optional mobile number by the Indian rule. normalizePhone removes separators, a leading 0 or the
// 91 prefix, so "+91" followed by ten digits is judged by those ten. A wrong digit count comes
// back as empty text, which the pattern then refuses.
ValidationResult Validators::phone(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  if (trimmed.size() > 20) return QStringLiteral("Phone cannot exceed 20 characters.");
  if (!fullMatch(indianMobilePattern(), normalizePhone(trimmed, QStringLiteral("India"))))
    return QStringLiteral("Enter a valid 10 digit mobile number");
  return std::nullopt;
}

ValidationResult Validators::requiredPhone(const QString& text) {
  if (auto r = requiredField(text, QStringLiteral("Phone"))) return r;
  return phone(text);
}

// Chooses the rule by country: the mobile pattern for India, an exact digit count for listed
// countries and a general range for others. The limit of 20 applies to the text as typed,
// separators included.
ValidationResult Validators::requiredPhoneForCountry(const QString& text, const QString& country) {
  if (auto r = requiredField(text, QStringLiteral("Phone"))) return r;
  const QString trimmed = text.trimmed();
  if (trimmed.size() > 20) return QStringLiteral("Phone cannot exceed 20 characters.");
  const QString normalized = normalizePhone(trimmed, country);
  if (isIndia(country)) {
    if (!fullMatch(indianMobilePattern(), normalized))
      return QStringLiteral("Enter a valid 10 digit mobile number");
    return std::nullopt;
  }
  // Spaces, hyphens and a plus sign survive normalizePhone for other countries, so the digits are
  // counted separately.
  const qsizetype digits = digitsOf(normalized).size();
  const int expected = expectedPhoneLength(country);
  // With no known length for the country, any count from 7 to 15 digits is accepted.
  if (expected == 0) {
    if (digits < 7 || digits > 15) return QStringLiteral("Enter a valid phone number");
    return std::nullopt;
  }
  if (digits != expected) return QStringLiteral("Enter a valid %1 digit mobile number").arg(expected);
  return std::nullopt;
}

ValidationResult Validators::pincode(const QString& text) {
  static const QRegularExpression re = anchored("[0-9]{6}");
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  // Only affects the wording: text of more than 20 characters is told about its length, while 7 to
  // 20 characters fall through to the format message.
  if (trimmed.size() > 20) return QStringLiteral("Pincode cannot exceed 20 characters.");
  if (!fullMatch(re, trimmed)) return QStringLiteral("Enter a valid 6 digit pincode");
  return std::nullopt;
}

ValidationResult Validators::requiredPincode(const QString& text) {
  if (auto r = requiredField(text, QStringLiteral("Pincode"))) return r;
  return pincode(text);
}

// Postal codes outside India may hold letters, digits, spaces and hyphens, but must start and end
// with a letter or digit: "AB1 2CD" passes and "-123" fails.
ValidationResult Validators::requiredPostalCodeForCountry(const QString& text,
                                                          const QString& country) {
  static const QRegularExpression re = anchored("[A-Za-z0-9][A-Za-z0-9 -]*[A-Za-z0-9]");
  // India follows the six-digit rule, and its messages speak of a pincode instead of a postal
  // code.
  if (isIndia(country)) return requiredPincode(text);
  if (auto r = requiredField(text, QStringLiteral("Postal code"))) return r;
  const QString trimmed = text.trimmed();
  if (trimmed.size() > 20) return QStringLiteral("Postal code cannot exceed 20 characters.");
  if (trimmed.size() < 3 || trimmed.size() > 12 || !fullMatch(re, trimmed))
    return QStringLiteral("Enter a valid postal code");
  return std::nullopt;
}

// Checks a GSTIN in three steps: its shape, its check character and, when a state is given, its
// state code. Spaces and lower case are forgiven, because the checks run on the normalized copy;
// the caller's text stays as it was.
ValidationResult Validators::gstNumber(const QString& text, bool required,
                                       const QString& selectedState) {
  static const QRegularExpression re =
      anchored("[0-9]{2}[A-Z]{5}[0-9]{4}[A-Z][1-9A-Z]Z[0-9A-Z]");
  const QString gstin = normalizeGst(text);
  if (gstin.isEmpty()) {
    if (required) return QStringLiteral("GST number is required");
    return std::nullopt;
  }
  // The pattern has to be tested first. It guarantees the 15 characters that
  // gstCheckCharacterIsRight reads, and the short circuit skips that call for any other text.
  if (!fullMatch(re, gstin) || !gstCheckCharacterIsRight(gstin))
    return QStringLiteral("Enter a valid 15-character GSTIN");
  // A null state means that there is nothing to compare with.
  if (!selectedState.isNull()) {
    const auto code = gstStateCodeForState(selectedState);
    // The comparison is skipped for a state name that the table does not know. For Karnataka the
    // code is "29", so a GSTIN starting with "27" is refused.
    if (code && gstin.left(2) != *code)
      return QStringLiteral("GST state code does not match selected business state");
  }
  return std::nullopt;
}

// Checks the part before the "@" by pattern, and the handle after it first against the known list
// and then by its shape. A blank ID passes.
ValidationResult Validators::upiId(const QString& text) {
  static const QRegularExpression namePattern = anchored(R"([a-zA-Z0-9.\-_]{2,64})");
  static const QRegularExpression handlePattern = anchored(R"([a-zA-Z0-9.]{2,30})");
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  if (trimmed.size() > 100) return QStringLiteral("UPI ID cannot exceed 100 characters.");
  const QStringList parts = trimmed.split(QLatin1Char('@'));
  // Exactly one "@" gives two parts: "name" gives one part and "a@b@c" gives three.
  if (parts.size() != 2) return QStringLiteral("Enter a valid UPI ID (e.g. name@okaxis)");
  if (!fullMatch(namePattern, parts[0])) return QStringLiteral("Invalid UPI username format");
  // The handle list is in lower case, so the handle is lowered before the lookup; the name part
  // keeps its case.
  const QString handle = parts[1].toLower();
  if (isPopularUpiHandle(handle)) return std::nullopt;
  // Lets in handles that the list lacks if they begin or end in a familiar way: "newbank" passes
  // through its ending, while "example" is refused. An empty handle, as in "name@", also fails
  // here.
  const bool knownShape = handle.startsWith(QLatin1String("ok")) ||
                          handle.startsWith(QLatin1String("wa")) ||
                          handle.endsWith(QLatin1String("bank")) ||
                          handle.endsWith(QLatin1String("pay")) ||
                          handle.endsWith(QLatin1String("upi"));
  if (!knownShape || !fullMatch(handlePattern, handle))
    return QStringLiteral("Invalid UPI handle (e.g. use @ybl, @upi, @okaxis)");
  return std::nullopt;
}

ValidationResult Validators::requiredUpiId(const QString& text) {
  if (auto r = requiredField(text, QStringLiteral("UPI ID"))) return r;
  return upiId(text);
}

// Expects four letters, a zero and six letters or digits. Only a copy is upper-cased for the test,
// so lower-case input passes and a caller that needs capitals must convert the text itself.
ValidationResult Validators::ifscCode(const QString& text) {
  static const QRegularExpression re = anchored("[A-Z]{4}0[A-Z0-9]{6}");
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  if (!fullMatch(re, trimmed.toUpper())) return QStringLiteral("Enter a valid IFSC code");
  return std::nullopt;
}

// A coupon code is always required. Length is tested before the characters, so "a!" gets the
// length message. Lower case passes because the pattern sees an upper-cased copy.
ValidationResult Validators::couponCode(const QString& text) {
  static const QRegularExpression re = anchored("[A-Z0-9_]+");
  if (auto r = requiredField(text, QStringLiteral("Coupon code"))) return r;
  const QString trimmed = text.trimmed();
  if (trimmed.size() < 3 || trimmed.size() > 30) return QStringLiteral("Coupon code must be 3-30 characters.");
  if (!fullMatch(re, trimmed.toUpper()))
    return QStringLiteral("Coupon code can use uppercase letters, numbers, and underscore.");
  return std::nullopt;
}

// Typed quantities must be plain digits, so "1.5" and "-1" are refused as not whole. The parsed
// number then goes to billLineQuantityValue, which keeps the upper limit in one place for typed
// and numeric quantities.
ValidationResult Validators::billLineQuantity(const QString& text, const QString& containerName) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("Quantity is required");
  if (!fullMatch(digitsPattern(), trimmed)) return QStringLiteral("Quantity must be a whole number.");
  bool ok = false;
  const qlonglong value = trimmed.toLongLong(&ok);
  if (!ok || value <= 0) return QStringLiteral("Quantity must be greater than zero.");
  return billLineQuantityValue(value, containerName);
}

ValidationResult Validators::billLineQuantityValue(std::int64_t quantity,
                                                   const QString& containerName) {
  if (quantity < 1) return QStringLiteral("Quantity must be greater than zero.");
  // The 50 is also written out in the message, so both have to change together.
  if (quantity > 50)
    return QStringLiteral("Maximum quantity per product in one %1 is 50.").arg(containerName);
  return std::nullopt;
}

// Removes white space inside the text as well as around it, then upper-cases: "27 abc" becomes
// "27ABC". It checks nothing, so the result may still be no valid GSTIN.
QString Validators::normalizeGst(const QString& text) {
  static const QRegularExpression spaces(QStringLiteral("\\s+"),
                                         QRegularExpression::UseUnicodePropertiesOption);
  if (text.isNull()) return QString(QLatin1String(""));
  QString out = text;
  out.remove(spaces);
  return out.toUpper();
}

// For India the result is ten bare digits or empty. For other countries spaces and hyphens stay,
// other characters are dropped, and a plus survives only if the text began with one: "+1 (555)
// 010" becomes "+1 555 010" and "12+34" becomes "1234".
QString Validators::normalizePhone(const QString& text, const QString& country) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return QString(QLatin1String(""));
  if (isIndia(country)) {
    // Ten digits, or ten behind the trunk "0" or the country code "91". Any
    // other count is a mistyped number: cutting it to ten digits would make it
    // someone else's, so it is refused ("").
    const QString digits = digitsOf(trimmed);
    if (digits.size() == 10) return digits;
    if (digits.size() == 11 && digits.startsWith(QLatin1Char('0'))) return digits.mid(1);
    if (digits.size() == 12 && digits.startsWith(QLatin1String("91"))) return digits.mid(2);
    return QString(QLatin1String(""));
  }
  QString kept;
  for (QChar c : trimmed) {
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
        c == QLatin1Char('-') || c.isSpace())
      kept.append(c);
  }
  kept = kept.trimmed();
  if (trimmed.startsWith(QLatin1Char('+'))) {
    // Takes the leading plus off before removing the others, so that exactly one is put back.
    QString rest = kept.startsWith(QLatin1Char('+')) ? kept.mid(1) : kept;
    rest.remove(QLatin1Char('+'));
    return QLatin1Char('+') + rest;
  }
  kept.remove(QLatin1Char('+'));
  return kept;
}

// Accepts the full English name in any case and with surrounding spaces; a short form such as "IN"
// is treated as another country.
bool Validators::isIndia(const QString& country) {
  return country.trimmed().toLower() == QLatin1String("india");
}

// Codes are kept as text so that leading zeros survive and compare directly with the first two
// characters of a GSTIN. Codes 25 and 28 have no entry, so gstStateName finds no name for them.
const std::vector<std::pair<QString, QString>>& Validators::gstStateCodes() {
  static const std::vector<std::pair<QString, QString>> table = {
      {QStringLiteral("01"), QStringLiteral("Jammu and Kashmir")},
      {QStringLiteral("02"), QStringLiteral("Himachal Pradesh")},
      {QStringLiteral("03"), QStringLiteral("Punjab")},
      {QStringLiteral("04"), QStringLiteral("Chandigarh")},
      {QStringLiteral("05"), QStringLiteral("Uttarakhand")},
      {QStringLiteral("06"), QStringLiteral("Haryana")},
      {QStringLiteral("07"), QStringLiteral("Delhi")},
      {QStringLiteral("08"), QStringLiteral("Rajasthan")},
      {QStringLiteral("09"), QStringLiteral("Uttar Pradesh")},
      {QStringLiteral("10"), QStringLiteral("Bihar")},
      {QStringLiteral("11"), QStringLiteral("Sikkim")},
      {QStringLiteral("12"), QStringLiteral("Arunachal Pradesh")},
      {QStringLiteral("13"), QStringLiteral("Nagaland")},
      {QStringLiteral("14"), QStringLiteral("Manipur")},
      {QStringLiteral("15"), QStringLiteral("Mizoram")},
      {QStringLiteral("16"), QStringLiteral("Tripura")},
      {QStringLiteral("17"), QStringLiteral("Meghalaya")},
      {QStringLiteral("18"), QStringLiteral("Assam")},
      {QStringLiteral("19"), QStringLiteral("West Bengal")},
      {QStringLiteral("20"), QStringLiteral("Jharkhand")},
      {QStringLiteral("21"), QStringLiteral("Odisha")},
      {QStringLiteral("22"), QStringLiteral("Chhattisgarh")},
      {QStringLiteral("23"), QStringLiteral("Madhya Pradesh")},
      {QStringLiteral("24"), QStringLiteral("Gujarat")},
      {QStringLiteral("26"), QStringLiteral("Dadra and Nagar Haveli and Daman and Diu")},
      {QStringLiteral("27"), QStringLiteral("Maharashtra")},
      {QStringLiteral("29"), QStringLiteral("Karnataka")},
      {QStringLiteral("30"), QStringLiteral("Goa")},
      {QStringLiteral("31"), QStringLiteral("Lakshadweep")},
      {QStringLiteral("32"), QStringLiteral("Kerala")},
      {QStringLiteral("33"), QStringLiteral("Tamil Nadu")},
      {QStringLiteral("34"), QStringLiteral("Puducherry")},
      {QStringLiteral("35"), QStringLiteral("Andaman and Nicobar Islands")},
      {QStringLiteral("36"), QStringLiteral("Telangana")},
      {QStringLiteral("37"), QStringLiteral("Andhra Pradesh")},
      {QStringLiteral("38"), QStringLiteral("Ladakh")},
      {QStringLiteral("97"), QStringLiteral("Other Territory")},
  };
  return table;
}

// Compares normalized names, so "WEST-BENGAL" finds "19". The whole name has to agree; part of a
// name finds nothing.
std::optional<QString> Validators::gstStateCodeForState(const QString& stateName) {
  const QString wanted = normalizeStateName(stateName);
  // Stops a name with no usable letters or digits before the search.
  if (wanted.isEmpty()) return std::nullopt;
  for (const auto& [code, name] : gstStateCodes())
    if (normalizeStateName(name) == wanted) return code;
  return std::nullopt;
}

// Looks only at the first two characters and does not validate the rest, so the state is known as
// soon as "27" has been typed.
std::optional<QString> Validators::gstStateName(const QString& gstin) {
  const QString normalized = normalizeGst(gstin);
  if (normalized.size() < 2) return std::nullopt;
  const QString code = normalized.left(2);
  for (const auto& [c, name] : gstStateCodes())
    if (c == code) return name;
  return std::nullopt;
}

// The lookup is exact and the names are in lower case, so the caller has to lower the handle
// first, as upiId does.
bool Validators::isPopularUpiHandle(const QString& handle) {
  // The set is filled once, on the first call, and later calls only look it up.
  static const QSet<QString> handles = [] {
    static const char* const names[] = {
        "upi", "bhim", "npci", "ybl", "yblpay", "ibl", "axl", "apl", "paytm", "paytmpay",
        "gpay", "phonepe", "okaxis", "okicici", "oksbi", "okhdfc", "okhdfcbank", "okdhfl",
        "okfederal", "okrbl", "okyes", "okindus", "okdlb", "okidfcbank", "okpostbank", "okfbl",
        "waaxis", "waicici", "wahdfc", "wasbi", "wa.axis", "wa.icici", "wa.hdfc", "wa.sbi",
        "cred", "fkrt", "superpay", "freecharge", "slice", "slc", "fampay", "fam", "jupiter",
        "fi", "uni", "niyo", "onepay", "omni", "rapipay", "mobikwik", "ikwik", "pocket",
        "smartpay", "payzapp", "abcbank", "abfspay", "adityabirla", "airtel", "airtelmail",
        "allahabad", "alwb", "andhra", "apb", "axis", "axisb", "axisbank", "baroda",
        "barodampay", "barodapay", "birla", "boi", "bom", "cbi", "centralbank", "citi",
        "citibank", "cityunion", "cub", "dbs", "dbsbank", "dcbbank", "denabank", "dlb",
        "dlbpay", "dnsbank", "ecom", "equitas", "federal", "fbl", "fblpay", "gpb", "hdfc",
        "hdfcbank", "hsbc", "icici", "idbi", "idbibank", "idfc", "idfcbank", "idfcnetbank",
        "indianbank", "indianbroadband", "indus", "indusind", "iob", "iobpay", "jandhan", "jkb",
        "jkkb", "jsbp", "kalyan", "karurvysya", "karnataka", "karnatakabank", "kbl", "kblpay",
        "kbs", "kvb", "kvbpay", "kotak", "kmbl", "lvb", "lvbpay", "mahabank", "maharashtra",
        "maharashtrabank", "nsdl", "obc", "paypost", "pnb", "pnbyouth", "postbank", "psb",
        "rbl", "rblpay", "saraswat", "saraswatbank", "sbi", "sc", "scb", "scbank", "shriram",
        "sib", "sibpay", "southindianbank", "srcb", "statebankofindia", "svc", "svcbank",
        "synd", "syndicate", "tjsb", "tjsbbank", "uco", "ucobank", "unionbank",
        "unionbankofindia", "united", "unitedbank", "unitedbankofindia", "uoc", "uti", "vijaya",
        "vijayabank", "vijb", "vysya", "yes", "yesbank", "yespay", "zoho"};
    QSet<QString> set;
    for (const char* name : names) set.insert(QString::fromLatin1(name));
    return set;
  }();
  return handles.contains(handle);
}

// These objects wrap the checks for callers that take a function of the text alone. Default
// arguments are not part of a function's type, so a lambda makes the call and lets the defaults
// for the other parameters apply.
const TextValidator Validators::gstNumberValidator = [](const QString& t) { return gstNumber(t); };
const TextValidator Validators::phoneValidator = [](const QString& t) { return phone(t); };
const TextValidator Validators::requiredPhoneValidator = [](const QString& t) {
  return requiredPhone(t);
};
const TextValidator Validators::hsnSacValidator = [](const QString& t) { return hsnSac(t); };
const TextValidator Validators::requiredUpiIdValidator = [](const QString& t) {
  return requiredUpiId(t);
};
const TextValidator Validators::requiredPincodeValidator = [](const QString& t) {
  return requiredPincode(t);
};
const TextValidator Validators::emailValidator = [](const QString& t) { return email(t); };
const TextValidator Validators::productNameValidator = [](const QString& t) {
  return productName(t);
};
const TextValidator Validators::ifscCodeValidator = [](const QString& t) { return ifscCode(t); };
// Uses the default container name, which appears in the message about the maximum quantity.
const TextValidator Validators::billLineQuantityValidator = [](const QString& t) {
  return billLineQuantity(t);
};

}  // namespace zk
