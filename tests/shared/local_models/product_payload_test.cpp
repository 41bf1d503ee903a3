// A product payload read directly gives what the general decoder gives; any
// text outside the plain form is left to the general decoder.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <variant>

#include "platform/value/json.h"
#include "shared/local_models/cached_product.h"
#include "shared/local_models/local_model_codec.h"
#include "shared/models/model_read_error.h"

namespace zk {
namespace {

// Fills the optional fields too and picks values that are easy to get wrong in a reader: text
// outside ASCII, a surrogate pair, the last microsecond of a leap day and a time before 1970.
// Other payloads in these tests are built by changing this one.
Product everyField() {
  Product p;
  p.productId = "p-1";
  p.businessId = "biz-1";
  p.name = QStringLiteral("Basmati Rice \u091A\u093E\u0935\u0932 5 kg");
  p.barcode = "8901234567890";
  p.sku = "RICE-5";
  p.category = "groceries";
  p.subCategory = "rice";
  p.brand = "Acme";
  p.unit = "bag";
  p.currentStock = 37;
  p.minimumStockAlert = 40;
  p.purchasePrice = 412.35;
  p.isLowStock = false;  // stored wrong on purpose: the reader recomputes it
  // Also stale: 37 x 412.35 gives 15256.95 when recomputed.
  p.stockValue = 1.0;
  p.sellingPrice = 499.0;
  p.mrp = 525.5;
  p.reorderLevel = 12;
  p.taxApplicable = false;
  p.taxRate = 5.0;
  p.description = QStringLiteral("Long grain \U0001F33E aged");  // a pair of surrogates
  p.imageUrl = "https://img.example/rice.jpg";
  p.marketplaceVisible = true;
  p.marketplaceUpdatedAt = DateTime::utc(2024, 2, 29, 23, 59, 59, 999'999);
  p.isActive = true;
  p.isDeleted = false;
  p.version = 7;
  p.createdAt = DateTime::utc(1969, 12, 31, 23, 59, 58, 500'000);
  p.updatedAt = DateTime::utc(2024, 5, 1, 4, 45, 30, 250'000);
  p.updatedBy = "u-1";
  return p;
}

// Starts from everyField, clears its optional fields and moves others to their limits: negative
// stock, an empty name, and years 1 and 9999, the ends of the four-digit range that still hold a
// valid date.
Product bareFields() {
  Product p = everyField();
  p.barcode.reset();
  p.sku.reset();
  p.subCategory.reset();
  p.brand.reset();
  p.mrp.reset();
  p.reorderLevel.reset();
  p.description.reset();
  p.imageUrl.reset();
  p.marketplaceUpdatedAt.reset();
  // An empty string is a value, not a null, so this required field must still read without error.
  p.name = "";
  p.currentStock = -3;
  p.purchasePrice = 0.1;
  p.isActive = false;
  p.isDeleted = true;
  p.createdAt = DateTime::utc(1, 1, 1);
  p.updatedAt = DateTime::utc(9999, 12, 31, 23, 59, 59, 999'000);
  return p;
}

// What the general path makes of a payload: the product, or the error's kind
// and message.
using Outcome = std::variant<Product, QString>;

// Turns an exception into a value, so that two readers can be compared whether they succeed or
// fail. Other exception types are not caught and fail the test that runs the reader.
Outcome outcomeOf(const std::function<Product()>& read) {
  try {
    return read();
  } catch (const ModelReadError& e) {
    // The prefix and the kind are part of the text, so errors of different types do not compare
    // equal because their messages happen to match.
    return QStringLiteral("model %1: %2").arg(static_cast<int>(e.kind())).arg(e.message());
  } catch (const json::JsonError& e) {
    return QStringLiteral("json: ") + e.message();
  }
}

// The reference result: decode to a map, build the product from it, then recompute the two derived
// fields here. The stored isLowStock and stockValue are overwritten, so stale ones in a payload
// make no difference.
Outcome generally(const QString& text) {
  return outcomeOf([&text] {
    Product p = Product::fromJson(decodeLocalJson(text));
    p.isLowStock = p.currentStock <= p.minimumStockAlert;
    // Rounds to two decimals by way of a whole number: 37 x 412.35 x 100 is rounded to 1525695,
    // then divided to give 15256.95.
    p.stockValue = std::round(static_cast<double>(p.currentStock) * p.purchasePrice * 100.0) / 100.0;
    return p;
  });
}

Outcome read(const QString& text) {
  return outcomeOf([&text] { return CachedProduct::productFromPayload(text); });
}

QString payloadOf(const Product& p) { return encodeLocalJson(p.toJson()); }

// Edits the map before encoding, so the text stays in the encoder's own form. Changes a map cannot
// express, such as a repeated key or a leading zero, are made on the text with replace.
QString edited(const Product& p, const std::function<void(ValueMap&)>& edit) {
  ValueMap m = p.toJson();
  edit(m);
  return encodeLocalJson(m);
}

TEST(ProductPayloadTest, PayloadsThisProgramWritesAreReadDirectlyAsTheGeneralDecoderReadsThem) {
  Product integral = everyField();
  integral.purchasePrice = 400;  // written "400.0"
  // A whole double far beyond the 64-bit integer range, which must still be read as a price.
  integral.sellingPrice = 1e21;
  Product surrogates = bareFields();
  surrogates.name = QStringLiteral("\U0001F600\U0001F600");
  // Decodes and encodes again to put whitespace between the tokens; the direct reader has to
  // accept that as well.
  const QString indented = QString::fromUtf8(json::encode(Value(json::decode(payloadOf(everyField()))),
                                                          json::Format::Indented));
  const std::vector<std::pair<const char*, QString>> cases{
      {"every field", payloadOf(everyField())},
      {"no optional field", payloadOf(bareFields())},
      {"whole doubles", payloadOf(integral)},
      {"only surrogate pairs", payloadOf(surrogates)},
      {"indented", indented},
      {"a time without a fraction",
       edited(everyField(), [](ValueMap& m) { m.insert("updatedAt", "2024-05-01T04:45:30Z"); })},
      {"nine fraction digits",
       edited(everyField(), [](ValueMap& m) { m.insert("updatedAt", "2024-05-01T04:45:30.123456789Z"); })},
      {"a real stock", edited(everyField(), [](ValueMap& m) { m.insert("currentStock", -4.9); })},
      {"a stock beyond 64 bits",
       QString(payloadOf(everyField())).replace("\"currentStock\":37", "\"currentStock\":99999999999999999999")},
      {"exponents", QString(payloadOf(everyField())).replace("\"sellingPrice\":499.0", "\"sellingPrice\":4.99E+2")},
      {"nulls for defaults", edited(everyField(), [](ValueMap& m) {
         for (const char* key : {"isActive", "taxApplicable", "version", "currentStock", "purchasePrice"})
           m.insert(key, Value());
       })},
      {"keys in another order", edited(everyField(), [](ValueMap& m) {
         // The value is copied before the key is removed, and inserting it again puts name at the
         // end because the map keeps insertion order.
         const Value name = m["name"];
         m.remove("name");
         m.insert("name", name);
       })},
      {"keys left out", edited(everyField(), [](ValueMap& m) {
         for (const char* key : {"barcode", "isActive", "mrp", "stockValue", "version"}) m.remove(key);
       })},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    const std::optional<Product> direct = Product::fromPlainJsonText(text);
    // Checked separately because productFromPayload can fall back to the general decoder. Without
    // this, a direct reader that refused the text would go unnoticed, as the results below would
    // still agree.
    ASSERT_TRUE(direct.has_value()) << text.toStdString();
    const Outcome general = generally(text);
    // Both outcomes must be products; two equal errors would otherwise pass the comparison.
    ASSERT_TRUE(std::holds_alternative<Product>(general));
    const Outcome listed = read(text);
    ASSERT_TRUE(std::holds_alternative<Product>(listed));
    EXPECT_EQ(std::get<Product>(listed), std::get<Product>(general)) << std::get<Product>(listed).toString().toStdString();
  }
  // The recomputed fields, and the round trip of every field.
  Product expected = everyField().withDerivedFields();
  EXPECT_EQ(CachedProduct::productFromPayload(payloadOf(everyField())), expected);
  // 37 in stock is at or below the alert level of 40, so the stored false becomes true.
  EXPECT_TRUE(expected.isLowStock);
  EXPECT_EQ(expected.stockValue, 15256.95);
}

TEST(ProductPayloadTest, OtherTextsAreLeftToTheGeneralDecoderWithTheSameResultOrError) {
  const QString plain = payloadOf(everyField());
  QString loneSurrogate = plain;
  loneSurrogate.replace("Acme", QString(QChar(0xD800)) + "cme");
  // The general decoder may accept or reject these. What matters is that the direct reader
  // declines them, and that the caller then sees the general decoder's product or error.
  const std::vector<std::pair<const char*, QString>> cases{
      {"an escape", QString(plain).replace("Acme", "A\\\"cme\\u0041")},
      {"a lone surrogate", loneSurrogate},
      {"an unknown key", edited(everyField(), [](ValueMap& m) { m.insert("colour", ValueMap{{"r", 1}}); })},
      {"a repeated key", QString(plain).replace("\"sku\":\"RICE-5\"", "\"sku\":\"A\",\"sku\":\"B\"")},
      {"a time with an offset",
       edited(everyField(), [](ValueMap& m) { m.insert("createdAt", "2024-05-01T10:15:30.250+05:30"); })},
      {"a local time", edited(everyField(), [](ValueMap& m) { m.insert("createdAt", "2024-05-01T10:15:30.250"); })},
      {"a time as a number", edited(everyField(), [](ValueMap& m) { m.insert("createdAt", 1714538730250); })},
      {"an impossible day", edited(everyField(), [](ValueMap& m) { m.insert("updatedAt", "2023-02-29T00:00:00.000Z"); })},
      {"year zero", edited(everyField(), [](ValueMap& m) { m.insert("updatedAt", "0000-01-01T00:00:00.000Z"); })},
      {"a price as text", edited(everyField(), [](ValueMap& m) { m.insert("sellingPrice", "499"); })},
      {"a name as a number", edited(everyField(), [](ValueMap& m) { m.insert("name", 5); })},
      {"a flag as a number", edited(everyField(), [](ValueMap& m) { m.insert("isActive", 1); })},
      {"a missing required field", edited(everyField(), [](ValueMap& m) { m.remove("updatedBy"); })},
      {"a null required field", edited(everyField(), [](ValueMap& m) { m.insert("unit", Value()); })},
      {"a leading zero", QString(plain).replace("\"currentStock\":37", "\"currentStock\":037")},
      {"a number too large", QString(plain).replace("\"taxRate\":5.0", "\"taxRate\":1e999")},
      {"text after the object", plain + " x"},
      {"a list", QStringLiteral("[1]")},
      {"not JSON", QStringLiteral("{\"productId\":")},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    // Declining is an empty optional, not an exception, which leaves the error to the general
    // path.
    EXPECT_FALSE(Product::fromPlainJsonText(text).has_value()) << text.toStdString();
    const Outcome general = generally(text);
    const Outcome listed = read(text);
    // Confirms that both hold the same alternative, product or error text, before std::get is
    // used; std::get throws on the wrong one.
    ASSERT_EQ(listed.index(), general.index());
    if (const auto* p = std::get_if<Product>(&general)) {
      EXPECT_EQ(std::get<Product>(listed), *p);
    } else {
      EXPECT_EQ(std::get<QString>(listed), std::get<QString>(general));
    }
  }
}

}  // namespace
}  // namespace zk
