/*
 * Turns a bill's notes into typed details and back. Reading splits the text at the first marker,
 * decodes the JSON behind it and takes each member through a lenient helper, so one bad member
 * does not cost the others. Writing escapes the marker in the visible note before adding the
 * block, which keeps the first marker found on reading the real one.
 */
#include "features/billing/domain/models/billing_ui_metadata.h"

#include <cmath>

#include "platform/value/json.h"
#include "shared/models/firestore_timestamp_converter.h"
#include "shared/models/money_rounding.h"
#include "shared/models/value_text.h"

namespace zk {

namespace {

// Takes a number or text holding one, so 120.5 and " 120.5 " both give 120.5. A missing member
// arrives as null, becomes empty text and fails to parse. Infinity and NaN are refused on both
// paths.
std::optional<double> metadataAmount(const Value* member) {
  if (member && member->isNumber()) {
    const double amount = member->toDouble();
    return std::isfinite(amount) ? std::optional<double>(amount) : std::nullopt;
  }
  const QString text = member ? valueText(*member).value_or(QString()) : QString();
  bool ok = false;
  const double parsed = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(parsed)) return std::nullopt;
  return parsed;
}

std::optional<DateTime> metadataDate(const Value& member) {
  const std::optional<QString> text = valueText(member);
  if (!text) return std::nullopt;
  return parseIso8601DateTime(text->trimmed());
}

// Blank text counts as absent, so an optional read here never holds an empty string.
std::optional<QString> metadataText(const Value& member) {
  const std::optional<QString> text = valueText(member);
  if (!text) return std::nullopt;
  const QString trimmed = text->trimmed();
  return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

Value optionalDateJson(const std::optional<DateTime>& date) {
  return date ? Value(date->toIso8601String()) : Value();
}

Value optionalTextJson(const std::optional<QString>& text) { return text ? Value(*text) : Value(); }

}  // namespace

ValueMap BillingExtraCharge::toJson() const {
  return ValueMap{{QStringLiteral("name"), name}, {QStringLiteral("amount"), amount}};
}

// "Thanks\n===METADATA===\n{}" splits into "Thanks" and "{}". A marker with nothing after it still
// gives a block, an empty one, unlike notes without a marker.
BillNotesParts splitBillNotes(const std::optional<QString>& notes) {
  const QString text = notes.value_or(QString());
  const qsizetype at = text.indexOf(BillingUiMetadata::kMarker);
  if (at < 0) return BillNotesParts{text.trimmed(), std::nullopt};
  return BillNotesParts{text.left(at).trimmed(), text.mid(at + BillingUiMetadata::kMarker.size()).trimmed()};
}

BillingUiMetadata BillingUiMetadata::fromNotes(const std::optional<QString>& notes) {
  const BillNotesParts parts = splitBillNotes(notes);
  BillingUiMetadata result;
  result.visibleNotes = parts.visibleNotes;
  if (!parts.metadataBlock) return result;

  Value decoded;
  try {
    decoded = json::decode(*parts.metadataBlock);
  } catch (const json::JsonError&) {
    // The visible note was set before decoding, so it survives a block that is not JSON.
    return result;
  }
  if (!decoded.isMap()) return result;
  const ValueMap& block = decoded.asMap();

  const Value& charges = block.value(QStringLiteral("charges"));
  if (charges.isList()) {
    for (const Value& element : charges.asList()) {
      if (!element.isMap()) continue;
      const ValueMap& charge = element.asMap();
      const QString name = valueText(charge.value(QStringLiteral("name"))).value_or(QString()).trimmed();
      const std::optional<double> amount = metadataAmount(charge.find(QStringLiteral("amount")));
      // A charge needs both a name and a usable amount; otherwise the whole entry is skipped and
      // the rest keep their order.
      if (name.isEmpty() || !amount) continue;
      result.charges.push_back(BillingExtraCharge{name, *amount});
    }
  }
  result.dueDate = metadataDate(block.value(QStringLiteral("dueDate")));
  result.invoiceDate = metadataDate(block.value(QStringLiteral("invoiceDate")));
  result.invoiceNumber = metadataText(block.value(QStringLiteral("invoiceNumber")));
  result.selectedCustomerGstIn = metadataText(block.value(QStringLiteral("selectedCustomerGstIn")));
  return result;
}

QString BillingUiMetadata::toNotes() const {
  ValueList chargeList;
  for (const BillingExtraCharge& charge : charges) {
    // A charge whose amount JSON cannot carry is left out rather than failing the whole note.
    if (std::isfinite(charge.amount)) chargeList.push_back(charge.toJson());
  }
  // All five keys are written even when unset, with an empty Value in place of a missing date or
  // text.
  const ValueMap block{{QStringLiteral("charges"), std::move(chargeList)},
                       {QStringLiteral("dueDate"), optionalDateJson(dueDate)},
                       {QStringLiteral("invoiceDate"), optionalDateJson(invoiceDate)},
                       {QStringLiteral("invoiceNumber"), optionalTextJson(invoiceNumber)},
                       {QStringLiteral("selectedCustomerGstIn"), optionalTextJson(selectedCustomerGstIn)}};
  const QString metadata = kMarker + QLatin1Char('\n') + json::encodeToString(block);
  // Replaces in a copy, since QString::replace changes its object and this method is const.
  // Reading does not undo the escape, so the note comes back with the spaced form.
  const QString visible = QString(visibleNotes).replace(kMarker, kEscapedMarker).trimmed();
  return visible.isEmpty() ? metadata : visible + QStringLiteral("\n\n") + metadata;
}

double BillingUiMetadata::chargesTotal() const {
  double total = 0.0;
  for (const BillingExtraCharge& charge : charges) total += charge.amount;
  return roundMoney(total);
}

// With charges of 30 and 20 and a stored round-off of 50.40, the real round-off is 0.40.
double BillingUiMetadata::actualRoundOffFor(double roundOff) const { return roundMoney(roundOff - chargesTotal()); }

}  // namespace zk
