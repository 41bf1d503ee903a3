/*
 * Checks the form validation rules: which input is accepted, and the exact message given for the
 * rest. Most tests list RuleCase rows and hand them to runCases, which calls each rule and
 * compares its optional message, where no value means accepted. Because whole messages are
 * compared, a row also shows which check answers first when an input breaks several. Helpers that
 * return a state name, a state code or a normalised number instead of a message are compared
 * directly.
 */
#include "core/utils/validators.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zk {
namespace {

// One row of a table: the label that names it in a failure, the call to make and the answer it
// must give.
struct RuleCase {
  const char* name;
  // Held as a callable so that the rule runs inside runCases, under the trace of its own row, and
  // not while the table is being built.
  std::function<ValidationResult()> rule;
  std::optional<QString> expected;  // nullopt: accepted
};

void runCases(const std::vector<RuleCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ValidationResult result = c.rule();
    if (c.expected) {
      // Fatal, because the next line dereferences the result, which is undefined behaviour when it
      // is empty. A failure here returns from runCases, so later rows are not run, whereas the
      // EXPECT checks record a failure and let the loop go on. ASSERT_TRUE also needs this
      // function to return void.
      ASSERT_TRUE(result.has_value()) << "expected: " << c.expected->toStdString();
      EXPECT_EQ(*result, *c.expected);
    } else {
      // The streamed text is evaluated only when the expectation fails, which is just when there
      // is a value to dereference.
      EXPECT_FALSE(result.has_value()) << "got: " << result->toStdString();
    }
  }
}

// Reads UTF-8, which the "₹" in the limit messages needs.
const QString S(const char* s) { return QString::fromUtf8(s); }
// Converts to an empty optional, so a row ending in OK expects no message.
constexpr std::nullopt_t OK = std::nullopt;

// Percentages include both ends, 0 and 100. 100.01 has just two decimals, so it is the range that
// refuses it; 12.345 lies within the range, so it is the decimals.
TEST(ValidatorsTest, TextLengthRangeAndPercentage) {
  // Lengths count the trimmed text: "  abc  " is seven characters long and still fits a limit of
  // 3. intRange refuses a sign whatever the range, so "-5" is no whole number here although -10 to
  // 365 would allow it. Twenty nines do not fit a 64-bit integer, yet they are all digits and get
  // the range message, not the format one. Blank input passes unless the rule or its last argument
  // makes it required.
  runCases({
      {"required absent", [] { return Validators::requiredField(QString(), S("Name")); }, S("Name is required")},
      {"required spaces", [] { return Validators::requiredField(S("   "), S("Name")); }, S("Name is required")},
      {"length counts trimmed", [] { return Validators::textLength(S("  abc  "), S("Code"), 3); }, OK},
      {"length over", [] { return Validators::textLength(S("abcd"), S("Code"), 3); }, S("Code cannot exceed 3 characters.")},
      {"length optional empty", [] { return Validators::textLength(S(""), S("Code"), 3); }, OK},
      {"length required", [] { return Validators::requiredTextLength(S(""), S("Code"), 3); }, S("Code is required")},
      {"int plain", [] { return Validators::intRange(S("30"), S("Days"), 0, 365); }, OK},
      {"int minus sign", [] { return Validators::intRange(S("-5"), S("Days"), -10, 365); }, S("Days must be a whole number.")},
      {"int plus sign", [] { return Validators::intRange(S("+5"), S("Days"), 0, 365); }, S("Days must be a whole number.")},
      {"int above", [] { return Validators::intRange(S("366"), S("Days"), 0, 365); }, S("Days must be between 0 and 365.")},
      {"int overflow", [] { return Validators::intRange(S("99999999999999999999"), S("Days"), 0, 365); }, S("Days must be between 0 and 365.")},
      {"int empty optional", [] { return Validators::intRange(S(" "), S("Days"), 0, 365); }, OK},
      {"int empty required", [] { return Validators::intRange(S(""), S("Days"), 0, 365, true); }, S("Days is required")},
      {"pct 0", [] { return Validators::percentage(S("0"), S("Tax")); }, OK},
      {"pct 100", [] { return Validators::percentage(S("100"), S("Tax")); }, OK},
      {"pct 100.01", [] { return Validators::percentage(S("100.01"), S("Tax")); }, S("Tax must be between 0 and 100.")},
      {"pct decimals", [] { return Validators::percentage(S("12.345"), S("Tax")); }, S("Tax can have up to 2 decimal places.")},
      {"pct text", [] { return Validators::percentage(S("abc"), S("Tax")); }, S("Enter a valid Tax")},
  });
}

// General money ends at 999999.99 and a product price at 99999.99, both included. The value rules
// allow for binary noise when they judge decimals: 0.1 + 0.2 is 0.30000000000000004 as a double
// and passes, while 12.345 does not.
TEST(ValidatorsTest, MoneyLimitsAndDecimals) {
  // A signed amount is limited by its size in both directions, so -999999.99 passes and minus
  // infinity is over the limit, where the unsigned rule calls it below zero. NaN needs care when a
  // rule is changed: it compares false with every number, so a bare "greater than the limit" test
  // would let it through.
  runCases({
      {"12.345", [] { return Validators::generalMoney(S("12.345"), S("Discount")); }, S("Discount can have up to 2 decimal places.")},
      {"12.30", [] { return Validators::generalMoney(S("12.30"), S("Discount")); }, OK},
      {"lone dot", [] { return Validators::generalMoney(S("."), S("Discount")); }, S("Discount must be zero or more")},
      {"negative", [] { return Validators::generalMoney(S("-1"), S("Discount")); }, S("Discount must be zero or more")},
      {"limit", [] { return Validators::generalMoney(S("999999.99"), S("Discount")); }, OK},
      {"over limit", [] { return Validators::generalMoney(S("1000000"), S("Discount")); }, S("Discount cannot exceed ₹9,99,999.99.")},
      {"huge exponent", [] { return Validators::generalMoney(S("1e999"), S("Discount")); }, S("Discount cannot exceed ₹9,99,999.99.")},
      {"required", [] { return Validators::requiredGeneralMoney(S(""), S("Charge amount")); }, S("Charge amount is required")},
      {"price limit", [] { return Validators::productPrice(S("99999.99"), S("Selling price")); }, OK},
      {"price over", [] { return Validators::productPrice(S("100000"), S("Selling price")); }, S("Selling price cannot exceed ₹99,999.99.")},
      {"price decimals", [] { return Validators::requiredProductPrice(S("1.234"), S("Selling price")); }, S("Selling price can have up to 2 decimal places.")},
      {"value decimals", [] { return Validators::generalMoneyValue(12.345, S("Discount")); }, S("Discount can have up to 2 decimal places.")},
      {"value 0.1+0.2", [] { return Validators::generalMoneyValue(0.1 + 0.2, S("Discount")); }, OK},
      {"value over", [] { return Validators::productPriceValue(100000, S("Selling price")); }, S("Selling price cannot exceed ₹99,999.99.")},
      {"value negative", [] { return Validators::productPriceValue(-0.01, S("Selling price")); }, S("Selling price must be zero or more")},
      // No decimals to judge: beyond the limit, or below zero.
      {"value nan", [] { return Validators::generalMoneyValue(std::nan(""), S("Discount")); }, S("Discount cannot exceed ₹9,99,999.99.")},
      {"value inf", [] { return Validators::productPriceValue(HUGE_VAL, S("Selling price")); }, S("Selling price cannot exceed ₹99,999.99.")},
      {"value 1e308", [] { return Validators::generalMoneyValue(1e308, S("Discount")); }, S("Discount cannot exceed ₹9,99,999.99.")},
      {"value -inf", [] { return Validators::generalMoneyValue(-HUGE_VAL, S("Discount")); }, S("Discount must be zero or more")},
      {"round off low", [] { return Validators::signedGeneralMoney(S("-999999.99")); }, OK},
      {"round off zero", [] { return Validators::signedGeneralMoney(S("0")); }, OK},
      {"round off high", [] { return Validators::signedGeneralMoney(S("999999.99")); }, OK},
      {"round off over", [] { return Validators::signedGeneralMoney(S("-1000000")); }, S("Round off cannot exceed ₹9,99,999.99.")},
      {"round off text", [] { return Validators::signedGeneralMoney(S("x")); }, S("Enter a valid Round off")},
      {"round off value", [] { return Validators::signedGeneralMoneyValue(0.005); }, S("Round off can have up to 2 decimal places.")},
      {"round off -inf", [] { return Validators::signedGeneralMoneyValue(-HUGE_VAL); }, S("Round off cannot exceed ₹9,99,999.99.")},
  });
}

// Lengths are tested one past the limit: 36 letters against 35, 21 digits against 20, and 250
// letters plus the five characters of "@b.co" against 254. "+91 98765 43210 12345" is 21
// characters long and gets the length message, not the one about digits.
TEST(ValidatorsTest, NamesEmailPhoneAndPostalCodes) {
  // An Indian number may carry +91, 91 or a single 0 before its ten digits; "98765432101" also has
  // eleven digits but no leading 0, so it fails. Other countries can have their own count: "0151
  // 234567" holds ten digits where Germany needs eleven. Peru gets a message without a count.
  // Spaces around " India " do not stop it from selecting the pincode rule.
  runCases({
      {"product name", [] { return Validators::productName(S(" ")); }, S("Product name is required")},
      {"product name long", [] { return Validators::productName(QString(36, QLatin1Char('a')), S("Item")); }, S("Item cannot exceed 35 characters.")},
      {"unit", [] { return Validators::unitName(S("")); }, S("Unit is required")},
      {"hsn", [] { return Validators::hsnSac(QString(21, QLatin1Char('1'))); }, S("HSN/SAC cannot exceed 20 characters.")},
      {"email ok", [] { return Validators::email(S(" a@b.co ")); }, OK},
      {"email bad", [] { return Validators::email(S("a b@c.d")); }, S("Enter a valid email address")},
      {"email long", [] { return Validators::email(QString(250, QLatin1Char('a')) + S("@b.co")); }, S("Email cannot exceed 254 characters.")},
      {"phone 9", [] { return Validators::phone(S("9876543210")); }, OK},
      {"phone +91", [] { return Validators::phone(S("+91 98765 43210")); }, OK},
      {"phone 91", [] { return Validators::phone(S("919876543210")); }, OK},
      {"phone 0", [] { return Validators::phone(S("09876543210")); }, OK},
      {"phone 5", [] { return Validators::phone(S("5876543210")); }, S("Enter a valid 10 digit mobile number")},
      {"phone 11", [] { return Validators::phone(S("98765432101")); }, S("Enter a valid 10 digit mobile number")},
      {"phone 9 digits", [] { return Validators::phone(S("987654321")); }, S("Enter a valid 10 digit mobile number")},
      {"country India 11", [] { return Validators::requiredPhoneForCountry(S("98765 432101"), S("India")); }, S("Enter a valid 10 digit mobile number")},
      {"phone long", [] { return Validators::phone(S("+91 98765 43210 12345")); }, S("Phone cannot exceed 20 characters.")},
      {"phone required", [] { return Validators::requiredPhone(S("")); }, S("Phone is required")},
      {"country US", [] { return Validators::requiredPhoneForCountry(S("+1 415-555-0100"), S("United States")); }, S("Enter a valid 10 digit mobile number")},
      {"country US ok", [] { return Validators::requiredPhoneForCountry(S("415-555-0100"), S("United States")); }, OK},
      {"country other", [] { return Validators::requiredPhoneForCountry(S("123456"), S("Peru")); }, S("Enter a valid phone number")},
      {"country Germany", [] { return Validators::requiredPhoneForCountry(S("0151 234567"), S("Germany")); }, S("Enter a valid 11 digit mobile number")},
      {"country name exact", [] { return Validators::requiredPhoneForCountry(S("12345678"), S("singapore")); }, OK},
      {"pincode", [] { return Validators::requiredPincode(S("12345")); }, S("Enter a valid 6 digit pincode")},
      {"pincode ok", [] { return Validators::pincode(S("560001")); }, OK},
      {"postal india", [] { return Validators::requiredPostalCodeForCountry(S(""), S(" India ")); }, S("Pincode is required")},
      {"postal uk", [] { return Validators::requiredPostalCodeForCountry(S("SW1A 1AA"), S("United Kingdom")); }, OK},
      {"postal bad", [] { return Validators::requiredPostalCodeForCountry(S("-12"), S("France")); }, S("Enter a valid postal code")},
      {"postal empty", [] { return Validators::requiredPostalCodeForCountry(S(""), S("France")); }, S("Postal code is required")},
  });
}

// Spaces are dropped and letters raised to capitals before the number is judged, so " 27aapfu
// 0939f1zv " counts as "27AAPFU0939F1ZV". An empty number passes unless the second argument makes
// it required.
TEST(ValidatorsTest, GstNumbers) {
  const QString bad = S("Enter a valid 15-character GSTIN");
  // The last character is a check on the fourteen before it, so changing only V to W must fail.
  // The first two digits are the state: 27 does not belong to Tamil Nadu, whose code is 33. A
  // state name without a known code leaves nothing to compare, and the number passes on its own.
  runCases({
      {"valid", [] { return Validators::gstNumber(S("27AAPFU0939F1ZV")); }, OK},
      {"lower case with spaces", [] { return Validators::gstNumber(S(" 27aapfu 0939f1zv ")); }, OK},
      {"wrong check character", [] { return Validators::gstNumber(S("27AAPFU0939F1ZW")); }, bad},
      {"wrong shape", [] { return Validators::gstNumber(S("27AAPFU0939F1XV")); }, bad},
      {"short", [] { return Validators::gstNumber(S("27AAPFU0939F1Z")); }, bad},
      {"empty optional", [] { return Validators::gstNumber(S("")); }, OK},
      {"empty required", [] { return Validators::gstNumber(QString(), true); }, S("GST number is required")},
      {"state matches", [] { return Validators::gstNumber(S("33AAACH7409R1Z8"), false, S("tamil-nadu")); }, OK},
      {"state differs", [] { return Validators::gstNumber(S("27AAPFU0939F1ZV"), false, S("Tamil Nadu")); }, S("GST state code does not match selected business state")},
      {"state unknown skips", [] { return Validators::gstNumber(S("27AAPFU0939F1ZV"), false, S("Atlantis")); }, OK},
  });
  // Case and spaces do not count when a state is looked up; the "tamil-nadu" row above shows the
  // same for a hyphen.
  EXPECT_EQ(Validators::gstStateCodeForState(S("TAMILNADU")), S("33"));
  EXPECT_EQ(Validators::gstStateCodeForState(S(" tamil nadu ")), S("33"));
  EXPECT_EQ(Validators::gstStateCodeForState(S("")), std::nullopt);
  EXPECT_EQ(Validators::gstStateName(S("07aaacr5055k1z9")), S("Delhi"));
  EXPECT_EQ(Validators::gstStateName(S("25AAAAA0000A1Z5")), std::nullopt);  // no state 25
  // One digit is too short to hold a state code, and no leading zero is supplied to make it "09".
  EXPECT_EQ(Validators::gstStateName(S("9")), std::nullopt);
  EXPECT_EQ(Validators::gstStateCodes().size(), 37u);
  // Qt compares null and empty strings as equal, so this holds for either.
  EXPECT_EQ(Validators::normalizeGst(QString()), S(""));
}

// A UPI ID needs exactly one "@"; none or two give the general message. With one, each side has
// its own message: the single letter "r" fails as a username and "xyz" as a handle. Handles match
// regardless of case, as "OKAXIS" shows.
TEST(ValidatorsTest, UpiIfscCouponAndQuantity) {
  // The fifth character of an IFSC is a zero, so "SBIN1001234" fails on that digit alone. A coupon
  // code may arrive in lower case, and an underscore is accepted where a dash is not. The quantity
  // message says "bill" unless the second argument names something else, such as "cart";
  // billLineQuantityValidator is given the text alone here and so says "bill".
  runCases({
      {"known handle", [] { return Validators::upiId(S("ravi.k@ybl")); }, OK},
      {"handle upper case", [] { return Validators::upiId(S("ravi@OKAXIS")); }, OK},
      {"unknown bank", [] { return Validators::upiId(S("ravi@mybank")); }, OK},
      {"unknown handle", [] { return Validators::upiId(S("ravi@xyz")); }, S("Invalid UPI handle (e.g. use @ybl, @upi, @okaxis)")},
      {"short name", [] { return Validators::upiId(S("r@ybl")); }, S("Invalid UPI username format")},
      {"two ats", [] { return Validators::upiId(S("a@b@ybl")); }, S("Enter a valid UPI ID (e.g. name@okaxis)")},
      {"no at", [] { return Validators::upiId(S("ravi")); }, S("Enter a valid UPI ID (e.g. name@okaxis)")},
      {"required", [] { return Validators::requiredUpiId(S(" ")); }, S("UPI ID is required")},
      {"ifsc ok", [] { return Validators::ifscCode(S("sbin0001234")); }, OK},
      {"ifsc bad", [] { return Validators::ifscCode(S("SBIN1001234")); }, S("Enter a valid IFSC code")},
      {"coupon lower", [] { return Validators::couponCode(S("save_10")); }, OK},
      {"coupon dash", [] { return Validators::couponCode(S("SAVE-10")); }, S("Coupon code can use uppercase letters, numbers, and underscore.")},
      {"coupon short", [] { return Validators::couponCode(S("AB")); }, S("Coupon code must be 3-30 characters.")},
      {"coupon empty", [] { return Validators::couponCode(S("")); }, S("Coupon code is required")},
      {"qty 50", [] { return Validators::billLineQuantity(S("50")); }, OK},
      {"qty 51", [] { return Validators::billLineQuantity(S("51")); }, S("Maximum quantity per product in one bill is 50.")},
      {"qty cart", [] { return Validators::billLineQuantity(S("51"), S("cart")); }, S("Maximum quantity per product in one cart is 50.")},
      {"qty empty", [] { return Validators::billLineQuantity(QString()); }, S("Quantity is required")},
      {"qty decimal", [] { return Validators::billLineQuantity(S("1.5")); }, S("Quantity must be a whole number.")},
      {"qty zero", [] { return Validators::billLineQuantity(S("0")); }, S("Quantity must be greater than zero.")},
      {"qty overflow", [] { return Validators::billLineQuantity(S("99999999999999999999")); }, S("Quantity must be greater than zero.")},
      {"qty value", [] { return Validators::billLineQuantityValue(0); }, S("Quantity must be greater than zero.")},
      {"callback default", [] { return Validators::billLineQuantityValidator(S("51")); }, S("Maximum quantity per product in one bill is 50.")},
  });
}

// An Indian number comes out as its ten digits, or as empty text when it cannot be read as one.
// "+91 98765-43210" has twelve digits beginning with 91 and yields the last ten; "00919876543210"
// has fourteen and yields nothing.
TEST(ValidatorsTest, PhoneNormalisation) {
  // For the other countries here the digits are not counted, only tidied: spaces and hyphens
  // between them stay, brackets go, and a plus survives only at the front. " +1 (415) 555+0100 "
  // becomes "+1 415 5550100", and the short "1-415-555" comes back unchanged.
  struct Case {
    const char* text;
    const char* country;
    const char* expected;
  } cases[] = {
      {"9876543210", "India", "9876543210"},
      {"+91 98765 43210", "India", "9876543210"},
      {"+91 98765-43210", "India", "9876543210"},
      {"919876543210", "India", "9876543210"},
      {"09876543210", "india", "9876543210"},
      // Any other count of digits is a mistyped number, never cut to ten.
      {"98765432101", "India", ""},
      // Twelve digits are a number behind the country code only when they begin with it.
      {"987654321099", "India", ""},
      {"+91 98765 432101", "India", ""},
      {"00919876543210", "India", ""},
      {"987654321", "India", ""},
      {"98765", "India", ""},
      {"  ", "India", ""},
      {" +1 (415) 555+0100 ", "United States", "+1 415 5550100"},
      {"1-415-555", "Canada", "1-415-555"},
      {"44+20", "United Kingdom", "4420"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Validators::normalizePhone(S(c.text), S(c.country)), S(c.expected));
  }
}

}  // namespace
}  // namespace zk
