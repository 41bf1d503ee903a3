/*
 * Tests stored ids against fixed lists and reduces a stored currency to one of two codes. The id
 * tests only answer yes or no and match exactly, without trimming or case folding, whereas the
 * currency reader cleans its input and always returns a usable code.
 */
#include "shared/models/stored_vocabularies.h"

#include <QStringList>

#include "shared/models/document_fields.h"

namespace zk::vocab {

bool isInvoiceTemplateId(const QString& id) {
  static const QStringList ids = {
      "thermal_58mm",          "zorvi_blue_pro",     "royal_business_pro",
      "modern_gst_pro",        "clean_retail_invoice", "premium_blue_orange",
      "wholesale_pro_invoice", "minimal_white_professional", "corporate_letterhead",
      "shop_stamp_classic",    "qr_payment_pro",     "marketplace_order_invoice"};
  return ids.contains(id);
}

// These nine ids repeat those of ProductCategories::all, and the units below those of
// ProductUnitCatalog::all. A new id has to go into both places.
bool isProductCategory(const QString& id) {
  static const QStringList ids = {"hardware",    "kirana",      "medical",
                                  "agriculture", "garments",    "electronics",
                                  "accessories", "stationery",  "other"};
  return ids.contains(id);
}

bool isProductUnit(const QString& id) {
  static const QStringList ids = {"piece", "box",   "packet", "kg",   "gram",
                                  "liter", "ml",    "meter",  "feet", "bundle"};
  return ids.contains(id);
}

QString currencyFromJson(const Value& value) {
  if (value.isNull()) return QStringLiteral("INR");
  // Trimming and upper-casing come before the comparison: " usd " gives "USD", while "EUR" gives
  // "INR".
  const QString code = fields::textForm(value).trimmed().toUpper();
  return (code == QLatin1String("INR") || code == QLatin1String("USD")) ? code
                                                                        : QStringLiteral("INR");
}

}  // namespace zk::vocab
