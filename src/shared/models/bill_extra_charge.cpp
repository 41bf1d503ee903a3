/*
 * Reads, checks and writes the extra charges of a bill, built so that a badly formed charge is
 * dropped instead of failing the bill. The bill_json readers turn loose values into texts and
 * numbers, fromJson assembles a charge from them, and isValid then decides whether the list
 * functions keep it. The same test is applied on reading and on writing.
 */
#include "shared/models/bill_extra_charge.h"

#include "shared/models/document_fields.h"

namespace zk {

namespace bill_json {

std::optional<QString> blankToNull(const Value& value) {
  if (value.isNull()) return std::nullopt;
  const QString text = fields::textForm(value).trimmed();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

// A number stored as text is accepted, so "12.5" gives 12.5. Null or unreadable text gives 0,
// which as an amount makes the charge fail isValid and as a tax rate means no tax.
double doubleFromJson(const Value& value) {
  if (value.isNumber()) return value.toDouble();
  const QString text = value.isNull() ? QString() : fields::textForm(value);
  return fields::parseDecimal(text).value_or(0.0);
}

std::optional<std::int64_t> nullableIntFromJson(const Value& value) {
  if (value.isNull()) return std::nullopt;
  // Integers are taken before doubles so that large ones do not lose digits on a detour through
  // double. A double is cut, not rounded: 2.9 gives 2 and -2.9 gives -2.
  if (value.isInt()) return value.toInt();
  if (value.isDouble()) return fields::truncateToInt(value.toDouble());
  return fields::parseWholeNumber(fields::textForm(value));
}

}  // namespace bill_json

namespace {

QString trimmedTextOf(const Value& value) {
  return value.isNull() ? QString() : fields::textForm(value).trimmed();
}

}  // namespace

BillExtraCharge BillExtraCharge::fromJson(const ValueMap& map) {
  BillExtraCharge c;
  c.id = trimmedTextOf(map.value(QStringLiteral("id")));
  const Value& label = map.value(QStringLiteral("label"));
  // "name" is a second key for the label, used only when "label" is null. A blank "label" is not
  // null, so it wins over "name" and leaves the charge invalid.
  c.label = trimmedTextOf(label.isNull() ? map.value(QStringLiteral("name")) : label);
  c.amount = bill_json::doubleFromJson(map.value(QStringLiteral("amount")));
  c.type = bill_json::blankToNull(map.value(QStringLiteral("type")));
  const Value& taxable = map.value(QStringLiteral("taxable"));
  // Only a real boolean true counts; the number 1 or the text "true" reads as false.
  c.taxable = taxable.isBool() && taxable.toBool();
  c.taxPercent = bill_json::doubleFromJson(map.value(QStringLiteral("taxPercent")));
  c.sortOrder = bill_json::nullableIntFromJson(map.value(QStringLiteral("sortOrder")));
  return c;
}

ValueMap BillExtraCharge::toJson() const {
  ValueMap m;
  // Texts are trimmed again here because the members are public and may have been set without
  // passing through fromJson.
  const QString trimmedId = id.trimmed();
  if (!trimmedId.isEmpty()) m.insert(QStringLiteral("id"), trimmedId);
  m.insert(QStringLiteral("label"), label.trimmed());
  m.insert(QStringLiteral("amount"), amount);
  if (type && !type->trimmed().isEmpty()) m.insert(QStringLiteral("type"), type->trimmed());
  m.insert(QStringLiteral("taxable"), taxable);
  m.insert(QStringLiteral("taxPercent"), taxPercent);
  if (sortOrder) m.insert(QStringLiteral("sortOrder"), *sortOrder);
  return m;
}

// An amount that is not a number (NaN) also fails, since comparing it with 0 gives false.
bool BillExtraCharge::isValid() const { return !label.trimmed().isEmpty() && amount > 0; }

std::vector<BillExtraCharge> BillExtraCharge::listFromJson(const Value& value) {
  std::vector<BillExtraCharge> out;
  if (!value.isList()) return out;
  for (const Value& element : value.asList()) {
    if (!element.isMap()) continue;
    BillExtraCharge charge = fromJson(element.asMap());
    if (charge.isValid()) out.push_back(std::move(charge));
  }
  return out;
}

Value BillExtraCharge::listToJson(const std::vector<BillExtraCharge>& charges) {
  ValueList out;
  for (const BillExtraCharge& c : charges) {
    if (c.isValid()) out.emplace_back(c.toJson());
  }
  // Null, not an empty list, stands for no charges; listFromJson takes either as none.
  if (out.empty()) return Value();
  return Value(std::move(out));
}

QString BillExtraCharge::toString() const {
  return fields::TextForm("BillExtraCharge")
      .field("id", id)
      .field("label", label)
      .field("amount", amount)
      .field("type", type)
      .field("taxable", taxable)
      .field("taxPercent", taxPercent)
      .field("sortOrder", sortOrder)
      .str();
}

}  // namespace zk
