/*
 * Converts products between documents, JSON text and a printable form, and recomputes the fields
 * that follow from stock and price. Reading has two paths. The plain reader walks the text once
 * and fills a Product directly, without building a ValueMap; on anything out of the ordinary it
 * returns nothing, and the text is left to the general decoder followed by fromJson. Both paths
 * must give the same product, so a new field has to be added to the key table, its enum, the
 * reader's switch, fromJson, toJson and toString together.
 */
#include "shared/models/product.h"

#include <array>
#include <charconv>
#include <cmath>

#include "shared/models/document_fields.h"
#include "shared/models/money_rounding.h"

namespace zk {

using namespace fields;

namespace {

// The keys in the order toJson writes them; a field's number is its place.
constexpr std::array<const char*, 29> kProductKeys{
    "productId",     "businessId",  "name",         "barcode",
    "sku",           "category",    "subCategory",  "brand",
    "unit",          "currentStock", "minimumStockAlert", "purchasePrice",
    "isLowStock",    "stockValue",  "sellingPrice", "mrp",
    "reorderLevel",  "taxApplicable", "taxRate",    "description",
    "imageUrl",      "marketplaceVisible", "marketplaceUpdatedAt", "isActive",
    "isDeleted",     "version",     "createdAt",    "updatedAt",
    "updatedBy"};

// Each enumerator is an index into kProductKeys and also a bit number in the reader's masks, so
// both lists must keep the same order. The last one is 28; a 32-bit mask has room for bits 0 to
// 31.
enum ProductKey : int {
  kProductIdKey, kBusinessIdKey, kNameKey, kBarcodeKey, kSkuKey,
  kCategoryKey, kSubCategoryKey, kBrandKey, kUnitKey, kCurrentStockKey,
  kMinimumStockAlertKey, kPurchasePriceKey, kIsLowStockKey, kStockValueKey, kSellingPriceKey,
  kMrpKey, kReorderLevelKey, kTaxApplicableKey, kTaxRateKey, kDescriptionKey,
  kImageUrlKey, kMarketplaceVisibleKey, kMarketplaceUpdatedAtKey, kIsActiveKey, kIsDeletedKey,
  kVersionKey, kCreatedAtKey, kUpdatedAtKey, kUpdatedByKey,
};

// The fields fromJson refuses to go without (null counts as missing).
constexpr std::uint32_t kRequiredKeys = 1u << kProductIdKey | 1u << kBusinessIdKey | 1u << kNameKey |
                                        1u << kCategoryKey | 1u << kUnitKey | 1u << kSellingPriceKey |
                                        1u << kCreatedAtKey | 1u << kUpdatedAtKey | 1u << kUpdatedByKey;

// Days from 1970-01-01 to a proleptic Gregorian date (year 1 and later).
std::int64_t daysFromCivil(int year, int month, int day) {
  // January and February count as the end of the previous year, which puts the leap day last. For
  // 1970-01-01 this gives y 1969, era 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135080; 4 *
  // 146097 + 135080 - 719468 is 0. From year 1 on, y is never negative, so plain division is
  // enough.
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = y / 400;
  const int yearOfEra = y - era * 400;
  // Months are counted from March as 0, and the division yields the days before the month: April
  // gives (153 + 2) / 5 = 31.
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

// The month must already lie in 1 to 12, because it indexes the table. 2000 is a leap year, 1900
// is not.
int daysInMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// Each step reads what the general decoder and fromJson would make of the
// same text, or gives up (false / nothing) and leaves the text to them.
class PlainProductReader {
 public:
  // Keeps pointers into the caller's text, which must outlive the reader. read() moves p_ forward
  // and does not reset it, so a reader serves for one call.
  explicit PlainProductReader(QStringView text) : p_(text.data()), end_(text.data() + text.size()) {}

  std::optional<Product> read() {
    Product product;
    std::uint32_t seen = 0;     // keys met, to give up on a repeated one
    std::uint32_t present = 0;  // keys met with a value other than null
    // The key number to try first. Text in toJson's order matches at the first comparison for each
    // key.
    int expected = 0;
    skipWs();
    if (!take(u'{')) return std::nullopt;
    for (;;) {
      skipWs();
      QStringView key;
      if (!plainString(key)) return std::nullopt;
      const int field = fieldOf(key, expected);
      // An unknown key gives up as well as a repeated one. The sign test must come first, since
      // shifting by -1 is undefined.
      if (field < 0 || (seen & (1u << field)) != 0) return std::nullopt;
      seen |= 1u << field;
      expected = field + 1;
      skipWs();
      if (!take(u':')) return std::nullopt;
      skipWs();
      bool isNull = false;
      if (!readField(product, field, isNull)) return std::nullopt;
      // A null counts as seen but not as present: "name": null sets bit 2 in seen alone, and the
      // required check at the end then turns the text down.
      if (!isNull) present |= 1u << field;
      skipWs();
      // After a comma the loop demands another key, so a trailing comma before the brace gives up.
      if (take(u',')) continue;
      if (take(u'}')) break;
      return std::nullopt;
    }
    skipWs();
    // Text after the closing brace gives up too. An optional key that never came leaves its field
    // as Product's own initialiser set it, so those initial values must agree with the defaults in
    // fromJson.
    if (p_ != end_ || (present & kRequiredKeys) != kRequiredKeys) return std::nullopt;
    return product;
  }

 private:
  struct Number {
    bool isInt = false;
    std::int64_t i = 0;
    double d = 0.0;
  };

  static int fieldOf(QStringView key, int expected) {
    const auto is = [&key](int i) { return key == QLatin1StringView(kProductKeys[static_cast<std::size_t>(i)]); };
    // After updatedBy, expected is 29, one past the table, hence the bound. A skipped key costs
    // one full search: with expected 1, "name" is found at 2 and the next guess is 3.
    if (expected < static_cast<int>(kProductKeys.size()) && is(expected)) return expected;
    for (int i = 0; i < static_cast<int>(kProductKeys.size()); ++i) {
      if (is(i)) return i;
    }
    return -1;
  }

  void skipWs() {
    while (p_ != end_ && (*p_ == u' ' || *p_ == u'\n' || *p_ == u'\r' || *p_ == u'\t')) ++p_;
  }

  bool take(char16_t c) {
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }

  // Does not check what follows the word. "nullx" is still refused, because read() then finds
  // neither a comma nor a brace.
  bool takeWord(QLatin1StringView word) {
    if (end_ - p_ < word.size() || QStringView(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }

  // A string without escapes, control characters or lone surrogates: the
  // text between the quotes is the decoded text.
  bool plainString(QStringView& out) {
    // On success, out points into the source text and p_ stands after the closing quote. On
    // failure p_ may have moved already, which is harmless because read() then abandons the whole
    // text.
    if (!take(u'"')) return false;
    const QChar* start = p_;
    while (p_ != end_) {
      const char16_t c = p_->unicode();
      if (c == u'"') {
        out = QStringView(start, p_ - start);
        ++p_;
        return true;
      }
      // An escape would make the decoded text differ from the source characters, and a view cannot
      // express that.
      if (c < 0x20 || c == u'\\') return false;
      if (QChar::isHighSurrogate(c)) {
        if (end_ - p_ < 2 || !QChar::isLowSurrogate(p_[1].unicode())) return false;
        // Steps over the high half; the increment at the end of the loop steps over the low half.
        ++p_;
      } else if (QChar::isLowSurrogate(c)) {
        return false;
      }
      ++p_;
    }
    return false;
  }

  bool number(Number& out) {
    char buf[40];
    qsizetype n = 0;
    while (p_ != end_) {
      const char16_t c = p_->unicode();
      if (!((c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u'.' || c == u'e' || c == u'E')) break;
      // A number of more than 40 characters gives up instead of overrunning the buffer. The cast
      // below loses nothing, as the test above admits ASCII characters only.
      if (n == static_cast<qsizetype>(sizeof buf)) return false;
      buf[n++] = static_cast<char>(c);
      ++p_;
    }
    // The grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    const char* q = buf;
    const char* end = buf + n;
    const auto digit = [&] { return q != end && *q >= '0' && *q <= '9'; };
    bool isInt = true;
    if (q != end && *q == '-') ++q;
    if (!digit()) return false;
    // Nothing but a fraction or exponent may follow a leading zero: for "012", q stops at the 1
    // and the end check refuses it.
    if (*q == '0') {
      ++q;
    } else {
      while (digit()) ++q;
    }
    if (q != end && *q == '.') {
      isInt = false;
      ++q;
      if (!digit()) return false;
      while (digit()) ++q;
    }
    if (q != end && (*q == 'e' || *q == 'E')) {
      isInt = false;
      ++q;
      if (q != end && (*q == '+' || *q == '-')) ++q;
      if (!digit()) return false;
      while (digit()) ++q;
    }
    if (q != end) return false;
    // A whole number outside the 64-bit range falls through and is read as a double:
    // 9223372036854775808 ends with isInt false.
    if (isInt) {
      const auto [ptr, ec] = std::from_chars(buf, end, out.i);
      if (ec == std::errc() && ptr == end) {
        out.isInt = true;
        return true;
      }
    }
    const auto [ptr, ec] = std::from_chars(buf, end, out.d);
    // A value a double cannot hold, such as 1e400, gives up.
    return ec == std::errc() && ptr == end && std::isfinite(out.d);
  }

  // "YYYY-MM-DDTHH:MM:SS[.f...]Z" with ASCII digits, as a UTC date-time.
  bool isoTime(DateTime& out) {
    QStringView text;
    if (!plainString(text)) return false;
    const auto digits = [&text](qsizetype from, qsizetype count, int& value) {
      value = 0;
      for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return false;
        value = value * 10 + (c - u'0');
      }
      return true;
    };
    // The length test must stay first, because the fixed positions after it are read without
    // further checks. The shortest form, 2024-01-02T03:04:05Z, has exactly 20 characters.
    if (text.size() < 20 || text.back() != u'Z' || text[4] != u'-' || text[7] != u'-' || text[10] != u'T' ||
        text[13] != u':' || text[16] != u':') {
      return false;
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!digits(0, 4, year) || !digits(5, 2, month) || !digits(8, 2, day) || !digits(11, 2, hour) ||
        !digits(14, 2, minute) || !digits(17, 2, second)) {
      return false;
    }
    // The month is tested before daysInMonth uses it as an index. A leap second written as 60
    // gives up.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59) {
      return false;
    }
    std::int64_t micros = 0;
    // The 21 are the 19 characters up to the seconds, the point and the Z. 2024-01-02T03:04:05.25Z
    // has 23 characters, so 2 digits; without a fraction the result is -1.
    const qsizetype fractionDigits = text.size() - 21;
    if (fractionDigits >= 0) {
      if (text[19] != u'.' || fractionDigits < 1) return false;
      for (qsizetype i = 0; i < fractionDigits; ++i) {
        const char16_t c = text[20 + i].unicode();
        if (c < u'0' || c > u'9') return false;
        // Digits after the sixth are checked but dropped, so the time is cut to microseconds, not
        // rounded.
        if (i < 6) micros = micros * 10 + (c - u'0');
      }
      // Pads short fractions: ".25" leaves 25 after the loop above, and four more steps make it
      // 250000.
      for (qsizetype i = fractionDigits; i < 6; ++i) micros *= 10;
    } else if (text.size() != 20) {
      return false;
    }
    const std::int64_t seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    out = DateTime::fromMicrosecondsSinceEpoch(seconds * 1'000'000 + micros, true);
    return true;
  }

  bool text(QString& out) {
    QStringView v;
    if (!plainString(v)) return false;
    // Makes a copy, so the product does not depend on the source text afterwards.
    out = v.toString();
    return true;
  }

  bool flag(bool& out) {
    if (takeWord(QLatin1StringView("true"))) out = true;
    else if (takeWord(QLatin1StringView("false"))) out = false;
    else return false;
    return true;
  }

  bool wholeNumber(std::int64_t& out) {
    Number n;
    if (!number(n)) return false;
    out = n.isInt ? n.i : *truncateToInt(n.d);
    return true;
  }

  bool realNumber(double& out) {
    Number n;
    if (!number(n)) return false;
    // 499 and 499.0 give the same double. Whole numbers beyond 2^53 may lose their last digits
    // here.
    out = n.isInt ? static_cast<double>(n.i) : n.d;
    return true;
  }

  template <typename T, typename Read>
  bool optional(std::optional<T>& out, Read read) {
    // Reads into a local first, so out is set only after the value was read in full. Null never
    // gets here; readField handles it earlier.
    T v{};
    if (!(this->*read)(v)) return false;
    out = std::move(v);
    return true;
  }

  // A null leaves the field as a missing key leaves it (isNull tells).
  bool readField(Product& p, int field, bool& isNull) {
    // Tested before the switch so that null is accepted for each field, whatever its type. Whether
    // the field could do without a value is decided at the end of read().
    isNull = takeWord(QLatin1StringView("null"));
    if (isNull) return true;
    using R = PlainProductReader;
    switch (field) {
      case kProductIdKey: return text(p.productId);
      case kBusinessIdKey: return text(p.businessId);
      case kNameKey: return text(p.name);
      case kBarcodeKey: return optional(p.barcode, &R::text);
      case kSkuKey: return optional(p.sku, &R::text);
      case kCategoryKey: return text(p.category);
      case kSubCategoryKey: return optional(p.subCategory, &R::text);
      case kBrandKey: return optional(p.brand, &R::text);
      case kUnitKey: return text(p.unit);
      case kCurrentStockKey: return wholeNumber(p.currentStock);
      case kMinimumStockAlertKey: return wholeNumber(p.minimumStockAlert);
      case kPurchasePriceKey: return realNumber(p.purchasePrice);
      case kIsLowStockKey: return flag(p.isLowStock);
      case kStockValueKey: return realNumber(p.stockValue);
      case kSellingPriceKey: return realNumber(p.sellingPrice);
      case kMrpKey: return optional(p.mrp, &R::realNumber);
      case kReorderLevelKey: return optional(p.reorderLevel, &R::wholeNumber);
      case kTaxApplicableKey: return flag(p.taxApplicable);
      case kTaxRateKey: return realNumber(p.taxRate);
      case kDescriptionKey: return optional(p.description, &R::text);
      case kImageUrlKey: return optional(p.imageUrl, &R::text);
      case kMarketplaceVisibleKey: return flag(p.marketplaceVisible);
      case kMarketplaceUpdatedAtKey: return optional(p.marketplaceUpdatedAt, &R::isoTime);
      case kIsActiveKey: return flag(p.isActive);
      case kIsDeletedKey: return flag(p.isDeleted);
      case kVersionKey: return wholeNumber(p.version);
      case kCreatedAtKey: return isoTime(p.createdAt);
      case kUpdatedAtKey: return isoTime(p.updatedAt);
      case kUpdatedByKey: return text(p.updatedBy);
      default: return false;
    }
  }

  // The next unread character; it never passes end_, and each read through it is preceded by a
  // test against end_.
  const QChar* p_;
  const QChar* end_;
};

}  // namespace

// An empty result does not mean the text is invalid: a name with an escaped quote is valid JSON
// and still gives nothing here.
std::optional<Product> Product::fromPlainJsonText(QStringView text) { return PlainProductReader(text).read(); }

// Looks up known keys and ignores others, unlike the plain reader, which gives up on them. Fields
// are read in the order written, so with several required ones missing, the first in this list is
// the one reported.
Product Product::fromJson(const ValueMap& m) {
  Product p;
  p.productId = requiredText(m, "productId");
  p.businessId = requiredText(m, "businessId");
  p.name = requiredText(m, "name");
  p.barcode = optionalText(m, "barcode");
  p.sku = optionalText(m, "sku");
  p.category = requiredText(m, "category");
  p.subCategory = optionalText(m, "subCategory");
  p.brand = optionalText(m, "brand");
  p.unit = requiredText(m, "unit");
  p.currentStock = intOr(m, "currentStock", 0);
  p.minimumStockAlert = intOr(m, "minimumStockAlert", 0);
  p.purchasePrice = doubleOr(m, "purchasePrice");
  // The stored flag, like stockValue below, is taken as it stands and not recomputed, so it can
  // disagree with the stock until withDerivedFields is applied.
  p.isLowStock = boolOr(m, "isLowStock", false);
  p.stockValue = doubleOr(m, "stockValue");
  p.sellingPrice = requiredDouble(m, "sellingPrice");
  p.mrp = optionalDouble(m, "mrp");
  p.reorderLevel = optionalInt(m, "reorderLevel");
  p.taxApplicable = boolOr(m, "taxApplicable", true);
  p.taxRate = doubleOr(m, "taxRate");
  p.description = optionalText(m, "description");
  p.imageUrl = optionalText(m, "imageUrl");
  p.marketplaceVisible = boolOr(m, "marketplaceVisible", false);
  p.marketplaceUpdatedAt = optionalTime(m, "marketplaceUpdatedAt");
  // A document without this key counts as active, one without isDeleted as not deleted, and one
  // without version as version 1.
  p.isActive = boolOr(m, "isActive", true);
  p.isDeleted = boolOr(m, "isDeleted", false);
  p.version = intOr(m, "version", 1);
  p.createdAt = requiredTime(m, "createdAt");
  p.updatedAt = requiredTime(m, "updatedAt");
  p.updatedBy = requiredText(m, "updatedBy");
  return p;
}

// Keys of empty optionals are listed as well. A key added here but not to kProductKeys would make
// the plain reader give up on text written from this map.
ValueMap Product::toJson() const {
  return ValueMap{
      {"productId", productId},
      {"businessId", businessId},
      {"name", name},
      {"barcode", toValue(barcode)},
      {"sku", toValue(sku)},
      {"category", category},
      {"subCategory", toValue(subCategory)},
      {"brand", toValue(brand)},
      {"unit", unit},
      {"currentStock", currentStock},
      {"minimumStockAlert", minimumStockAlert},
      {"purchasePrice", purchasePrice},
      {"isLowStock", isLowStock},
      {"stockValue", stockValue},
      {"sellingPrice", sellingPrice},
      {"mrp", toValue(mrp)},
      {"reorderLevel", toValue(reorderLevel)},
      {"taxApplicable", taxApplicable},
      {"taxRate", taxRate},
      {"description", toValue(description)},
      {"imageUrl", toValue(imageUrl)},
      {"marketplaceVisible", marketplaceVisible},
      {"marketplaceUpdatedAt", toValue(marketplaceUpdatedAt)},
      {"isActive", isActive},
      {"isDeleted", isDeleted},
      {"version", version},
      {"createdAt", toValue(createdAt)},
      {"updatedAt", toValue(updatedAt)},
      {"updatedBy", updatedBy},
  };
}

// Returns a changed copy and leaves this product alone, so the result must be used. Apply it after
// changing stock, alert level or purchase price.
Product Product::withDerivedFields() const {
  Product p = *this;
  // Reaching the alert level already counts as low: 5 in stock with an alert at 5 gives true, and
  // so does 0 with 0.
  p.isLowStock = currentStock <= minimumStockAlert;
  // 4 in stock at 12.5 gives 50; a negative stock gives a negative value.
  p.stockValue = roundMoney(static_cast<double>(currentStock) * purchasePrice);
  return p;
}

QString Product::toString() const {
  return TextForm("Product")
      .field("productId", productId)
      .field("businessId", businessId)
      .field("name", name)
      .field("barcode", barcode)
      .field("sku", sku)
      .field("category", category)
      .field("subCategory", subCategory)
      .field("brand", brand)
      .field("unit", unit)
      .field("currentStock", currentStock)
      .field("minimumStockAlert", minimumStockAlert)
      .field("purchasePrice", purchasePrice)
      .field("isLowStock", isLowStock)
      .field("stockValue", stockValue)
      .field("sellingPrice", sellingPrice)
      .field("mrp", mrp)
      .field("reorderLevel", reorderLevel)
      .field("taxApplicable", taxApplicable)
      .field("taxRate", taxRate)
      .field("description", description)
      .field("imageUrl", imageUrl)
      .field("marketplaceVisible", marketplaceVisible)
      .field("marketplaceUpdatedAt", marketplaceUpdatedAt)
      .field("isActive", isActive)
      .field("isDeleted", isDeleted)
      .field("version", version)
      .field("createdAt", createdAt)
      .field("updatedAt", updatedAt)
      .field("updatedBy", updatedBy)
      .str();
}

}  // namespace zk
