/*
 * Reads the metadata block kept inside a bill's notes and turns it into optional invoice fields
 * and charge lines. The visible note is split off first, so it survives whatever happens to the
 * block. Values are read leniently, numbers and text alike, and an unusable one counts as missing
 * so that the caller can fall back. Charges come from a list and from named keys, then are sorted
 * together.
 */
#include "features/billing/data/services/pdf/context/invoice_pdf_metadata_parser.h"

#include <algorithm>
#include <cmath>

#include "features/billing/domain/models/billing_ui_metadata.h"
#include "platform/value/json.h"
#include "shared/models/money_rounding.h"
#include "shared/models/value_text.h"

namespace zk {

namespace invoice_pdf_metadata {

// A number as itself, a text read as a decimal, anything else none.
std::optional<double> doubleFromJson(const Value& v) {
  if (v.isNumber()) return v.toDouble();
  if (!v.isString()) return std::nullopt;
  bool ok = false;
  const double d = v.toString().trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}

// A number cut to a whole number, a text read as a whole number, anything else none.
std::optional<std::int64_t> intFromJson(const Value& v) {
  if (v.isInt()) return v.toInt();
  if (v.isDouble()) {
    const double d = v.toDouble();
    // Casting an infinite or NaN double to an integer is undefined, hence the test. The cut goes
    // towards zero: 2.9 gives 2 and -2.9 gives -2, while the text "2.9" gives none.
    if (!std::isfinite(d)) return std::nullopt;
    return static_cast<std::int64_t>(std::trunc(d));
  }
  if (!v.isString()) return std::nullopt;
  bool ok = false;
  const qlonglong n = v.toString().trimmed().toLongLong(&ok);
  return ok ? std::optional<std::int64_t>(n) : std::nullopt;
}

// Any value as text: text as itself, other scalars written out, lists and maps as JSON.
QString anyText(const Value& v) {
  if (v.isList() || v.isMap()) {
    try {
      return json::encodeToString(v);
    } catch (const json::JsonError&) {
      // A value that cannot be encoded becomes empty text, which trimmedText then treats as
      // missing.
      return {};
    }
  }
  if (v.isNull()) return QStringLiteral("null");
  return valueText(v).value_or(QString());
}

std::optional<QString> trimmedText(const ValueMap& map, const QString& key) {
  const Value* v = map.find(key);
  if (!v || v->isNull()) return std::nullopt;
  // Going through anyText lets a numeric invoice number such as 1042 be read as "1042".
  const QString t = anyText(*v).trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

std::optional<DateTime> tryParseDate(const ValueMap& map, const QString& key) {
  const Value* v = map.find(key);
  if (!v || v->isNull()) return std::nullopt;
  const auto parsed = json::parseIsoDateTime(anyText(*v).trimmed());
  if (!parsed) return std::nullopt;
  return DateTime(*parsed);
}

// One of the four named charges: the first of its keys whose amount is above 0.
void addNamedCharge(std::vector<InvoicePdfChargeLine>& lines, const ValueMap& map, const QString& label,
                    std::initializer_list<const char*> keys) {
  // The keys are alternatives for one charge, so at most one line is added. A key that is absent,
  // unreadable or not above 0 passes the turn to the next; a JSON null does so too, since its text
  // "null" is no number.
  for (const char* key : keys) {
    const Value* v = map.find(QLatin1String(key));
    if (!v) continue;
    double amount = 0;
    if (v->isNumber()) {
      amount = v->toDouble();
    } else {
      bool ok = false;
      amount = anyText(*v).trimmed().toDouble(&ok);
      if (!ok) continue;
    }
    if (amount > 0) {
      // The order is the number of lines so far: after two listed charges the first named one gets
      // 2 and the next 3. A listed charge with its own order of 5 still sorts behind both.
      lines.push_back(InvoicePdfChargeLine{label, amount, static_cast<std::int64_t>(lines.size())});
      return;
    }
  }
}

std::vector<InvoicePdfChargeLine> parseCharges(const ValueMap& map) {
  std::vector<InvoicePdfChargeLine> lines;
  const Value* list = map.find(QStringLiteral("extraCharges"));
  // The second key is tried only if the first is absent or null; an empty "extraCharges" list
  // still hides "charges".
  if (!list || list->isNull()) list = map.find(QStringLiteral("charges"));
  if (list && list->isList()) {
    const ValueList& items = list->asList();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      // Skipped entries still use up an index, so the remaining ones keep their list positions as
      // default order.
      if (!items[i].isMap()) continue;
      if (auto line = InvoicePdfChargeLine::fromJson(items[i].asMap(), i)) lines.push_back(*line);
    }
  }
  // Named charges are added to the listed ones, not used in place of them.
  addNamedCharge(lines, map, QStringLiteral("Delivery Charge"), {"deliveryCharge", "deliveryChargeAmount"});
  addNamedCharge(lines, map, QStringLiteral("Packing Charge"), {"packingCharge", "packingChargeAmount"});
  addNamedCharge(lines, map, QStringLiteral("Handling Charge"), {"handlingCharge", "handlingChargeAmount"});
  const QString otherName = trimmedText(map, QStringLiteral("otherChargeName")).value_or(QStringLiteral("Other Charge"));
  addNamedCharge(lines, map, otherName, {"otherCharge", "otherCharges", "otherChargeAmount"});
  std::stable_sort(lines.begin(), lines.end(),
                   [](const InvoicePdfChargeLine& a, const InvoicePdfChargeLine& b) { return a.sortOrder < b.sortOrder; });
  return lines;
}

}  // namespace invoice_pdf_metadata

std::optional<InvoicePdfChargeLine> InvoicePdfChargeLine::fromJson(const ValueMap& json, int index) {
  std::optional<QString> label = invoice_pdf_metadata::trimmedText(json, QStringLiteral("label"));
  if (!label) label = invoice_pdf_metadata::trimmedText(json, QStringLiteral("name"));
  if (!label) return std::nullopt;
  // A charge needs both a label and an amount above 0; lacking either, it is dropped without
  // affecting the others.
  const auto amount = invoice_pdf_metadata::doubleFromJson(json.value(QStringLiteral("amount")));
  if (!amount || *amount <= 0) return std::nullopt;
  const auto order = invoice_pdf_metadata::intFromJson(json.value(QStringLiteral("sortOrder")));
  return InvoicePdfChargeLine{*label, roundMoney(*amount), order.value_or(index)};
}

std::optional<InvoicePdfChargeLine> InvoicePdfChargeLine::fromBillExtraCharge(const BillExtraCharge& charge, int index) {
  InvoicePdfChargeLine line{charge.label.trimmed(), roundMoney(charge.amount), charge.sortOrder.value_or(index)};
  // Validity is judged on the trimmed label and rounded amount, the same values that would be
  // printed.
  if (!line.isValid()) return std::nullopt;
  return line;
}

InvoicePdfParsedMetadata InvoicePdfMetadataParser::parse(const std::optional<QString>& notes) {
  InvoicePdfParsedMetadata result;
  const BillNotesParts parts = splitBillNotes(notes);
  // The note and the raw block are stored before decoding, so the early returns below still hand
  // them back, with the other fields left at their defaults.
  result.note = parts.visibleNotes;
  result.rawJson = parts.metadataBlock;
  if (!result.rawJson) return result;
  Value decoded;
  try {
    decoded = json::decode(*result.rawJson);
  } catch (const json::JsonError&) {
    return result;
  }
  if (!decoded.isMap()) return result;
  const ValueMap& map = decoded.asMap();
  result.values = map;
  result.invoiceDate = invoice_pdf_metadata::tryParseDate(map, QStringLiteral("invoiceDate"));
  result.dueDate = invoice_pdf_metadata::tryParseDate(map, QStringLiteral("dueDate"));
  result.invoiceNumber = invoice_pdf_metadata::trimmedText(map, QStringLiteral("invoiceNumber"));
  result.customerGstin = invoice_pdf_metadata::trimmedText(map, QStringLiteral("customerGstin"));
  // The second key is read only when the first is missing or blank.
  if (!result.customerGstin) {
    result.customerGstin = invoice_pdf_metadata::trimmedText(map, QStringLiteral("selectedCustomerGstIn"));
  }
  result.charges = invoice_pdf_metadata::parseCharges(map);
  return result;
}

}  // namespace zk
