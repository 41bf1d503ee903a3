/*
 * Drives the input formatters the way a text field does and checks the text and cursor that
 * remain. typeInto sends keys one by one and paste proposes a whole new value; both go through
 * applyTextInputFormatters, which takes the old value beside the proposed one because a formatter
 * may answer by keeping the old. Other tests call single formatters directly for cursor and length
 * rules, or pass typed text on to Validators to show what is left for them to refuse.
 */
#include "core/utils/field_input_formatters.h"

#include <gtest/gtest.h>

#include "core/utils/validators.h"

namespace zk {
namespace {

// Types the text one character at a time at the end of the field.
QString typeInto(const TextInputFormatterList& formatters, const QString& keys,
                 QString start = {}) {
  TextEditingValue value = TextEditingValue::withCursorAtEnd(start);
  for (QChar key : keys) {
    const TextEditingValue proposed = TextEditingValue::withCursorAtEnd(value.text + key);
    // The result becomes the old value for the next key, so a refused key leaves the text as it
    // was: from "12", the keys ".3." give "12.", "12.3" and again "12.3".
    value = applyTextInputFormatters(formatters, value, proposed);
  }
  return value.text;
}

// Replaces the whole field at once (a paste over the field).
QString paste(const TextInputFormatterList& formatters, const QString& before,
              const QString& pasted) {
  return applyTextInputFormatters(formatters, TextEditingValue::withCursorAtEnd(before),
                                  TextEditingValue::withCursorAtEnd(pasted))
      .text;
}

TEST(FieldInputFormattersTest, TypingAndPasting) {
  struct Case {
    const char* name;
    TextInputFormatterList formatters;
    const char* start;
    const char* typed;
    const char* expected;
  } cases[] = {
      {"money third decimal", FieldInputFormatters::generalMoney(), "12.34", "5", "12.34"},
      {"money second point", FieldInputFormatters::productPrice(), "12", ".3.", "12.3"},
      {"money letter", FieldInputFormatters::generalMoney(), "", "1a2", "12"},
      {"money lone point", FieldInputFormatters::generalMoney(), "", ".", "."},
      {"money many digits", FieldInputFormatters::generalMoney(), "", "123456789012", "123456789012"},
      {"coupon typed", FieldInputFormatters::couponCode(), "", "save 10", "SAVE10"},
      {"coupon length", FieldInputFormatters::couponCode(), "", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"},
      {"invoice prefix", FieldInputFormatters::invoicePrefix(), "", "INV-2025_/ A12345", "INV-2025_A"},
      {"quantity", FieldInputFormatters::billLineQuantity(), "", "9x87", "98"},
      {"phone", FieldInputFormatters::phone(), "", "+91 (987) 65-abc43", "+91 987 65-43"},
      {"product name", FieldInputFormatters::productName(), "", "abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz012345678"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Dropped characters do not use up the length: in the prefix row "INV-2025_" and "A" fill the
    // limit of ten, the slash and space having gone, and "12345" finds no room.
    EXPECT_EQ(typeInto(c.formatters, QString::fromUtf8(c.typed), QString::fromUtf8(c.start)),
              QString::fromUtf8(c.expected));
  }

  // A money paste is refused as a whole rather than reduced from "1,000" to "1000", so the earlier
  // "12" stays.
  EXPECT_EQ(paste(FieldInputFormatters::generalMoney(), "12", "1,000"), "12");
  EXPECT_EQ(paste(FieldInputFormatters::generalMoney(), "12.5", ""), "");
  // The space that typing merely skips makes the whole paste fall back to the earlier text, here
  // empty.
  EXPECT_EQ(paste(FieldInputFormatters::couponCode(), "", "save 10"), "");
  EXPECT_EQ(paste(FieldInputFormatters::couponCode(), "", "save10"), "SAVE10");
  EXPECT_EQ(paste(FieldInputFormatters::maxLength(5), "ab", "abcdefgh"), "abcde");
}

TEST(FieldInputFormattersTest, FormatterAndValidatorAgreeOnQuantity) {
  // Two digits fit the filter whatever their value; the limit of 50 belongs to the validator.
  const QString typed = typeInto(FieldInputFormatters::billLineQuantity(), "75");
  EXPECT_EQ(typed, "75");
  EXPECT_EQ(Validators::billLineQuantity(typed),
            QStringLiteral("Maximum quantity per product in one bill is 50."));
  // A lone point passes the keystroke filter and is refused by the rule.
  EXPECT_EQ(Validators::generalMoney(typeInto(FieldInputFormatters::generalMoney(), "."), "Discount"),
            QStringLiteral("Discount must be zero or more"));
}

TEST(FieldInputFormattersTest, SelectionFollowsTheKeptText) {
  // "1a2|b3" with the cursor after "2": the filtered text keeps it after "2".
  const TextEditingValue proposed{QStringLiteral("1a2b3"), 3, 3};
  const TextEditingValue out =
      FilteringTextInputFormatter::digitsOnly()->formatEditUpdate({}, proposed);
  EXPECT_EQ(out.text, "123");
  EXPECT_EQ(out.selectionBase, 2);
  EXPECT_EQ(out.selectionExtent, 2);

  // A full field refuses a further keystroke as a whole, keeping its cursor.
  const LengthLimitingTextInputFormatter limit(3);
  const TextEditingValue full{QStringLiteral("abc"), 1, 1};
  // The proposal is four characters long with its cursor at 2. What comes back is the old value
  // with its cursor at 1, not the proposal cut to "aXb".
  EXPECT_EQ(limit.formatEditUpdate(full, {QStringLiteral("aXbc"), 2, 2}), full);

  // A surrogate pair at the limit is dropped whole, never split.
  const QString withEmoji = QStringLiteral("ab") + QString::fromUtf8("\xF0\x9F\x98\x80");
  // The emoji takes two UTF-16 units, so the text is four units long and a plain cut at three
  // would leave half a pair.
  EXPECT_EQ(limit.formatEditUpdate({}, TextEditingValue::withCursorAtEnd(withEmoji)).text, "ab");
}

}  // namespace
}  // namespace zk
