/*
 * Reads and writes bills as value maps and holds the arithmetic that derives their totals. Reading
 * takes the stored totals as they are; they are worked out afresh only when recalculated is
 * called, which returns a new bill and leaves its source alone. Lines and charges are handed to
 * BillItem and BillExtraCharge for both conversion and validity. toFirestoreJson builds on toJson
 * and adds normalised search texts, which fromJson does not read back.
 */
#include "shared/models/bill.h"

#include "shared/models/document_fields.h"
#include "shared/models/money_rounding.h"

namespace zk {

using namespace fields;

namespace {

// Reads the lines strictly: no "items" value gives an empty list, but a value that is not a list,
// or one element that is not a map, throws and so fails the whole bill. A dropped line would
// silently change what the bill adds up to.
std::vector<BillItem> itemsFromJson(const ValueMap& m) {
  std::vector<BillItem> items;
  const Value* v = present(m, "items");
  if (!v) return items;
  if (!v->isList()) throwWrongKind("items", "list", v);
  items.reserve(v->asList().size());
  for (const Value& e : v->asList()) {
    if (!e.isMap()) throwWrongKind("items", "list of maps", &e);
    items.push_back(BillItem::fromJson(e.asMap()));
  }
  return items;
}

// Leaves the key out altogether where a plain insert would store an explicit null. A reader of the
// map can tell the two apart, so moving a key from one style to the other changes the stored
// document.
void putUnlessNull(ValueMap& m, const char* key, Value v) {
  if (!v.isNull()) m.insert(QString::fromLatin1(key), std::move(v));
}

// Makes the map agree with the value in both directions: a text is stored, and no text or an empty
// one removes whatever the key held before.
void putSearchValue(ValueMap& m, const QString& key, const std::optional<QString>& value) {
  if (value && !value->isEmpty()) {
    m.insert(key, *value);
  } else {
    m.remove(key);
  }
}

}  // namespace

// The ids, createdBy and the two times must be there, while the other fields fall back to null,
// zero or a default. A map without billType, paymentStatus and status therefore reads as an unpaid
// non-GST draft. The fallback texts repeat the member initialisers of Bill and must be changed
// together with them.
Bill Bill::fromJson(const ValueMap& m) {
  Bill b;
  b.billId = requiredText(m, "billId");
  b.businessId = requiredText(m, "businessId");
  b.customerId = optionalText(m, "customerId");
  b.invoiceNumber = optionalText(m, "invoiceNumber");
  b.invoiceTemplateId = optionalText(m, "invoiceTemplateId");
  b.invoiceDate = optionalTime(m, "invoiceDate");
  b.dueDate = optionalTime(m, "dueDate");
  b.customerName = optionalText(m, "customerName");
  b.customerPhone = optionalText(m, "customerPhone");
  b.customerAddress = optionalText(m, "customerAddress");
  b.customerGstin = optionalText(m, "customerGstin");
  b.billType = textOr(m, "billType", QStringLiteral("non_gst"));
  b.paymentStatus = textOr(m, "paymentStatus", QStringLiteral("unpaid"));
  b.paymentMode = textOr(m, "paymentMode", QStringLiteral("cash"));
  b.subtotal = doubleOr(m, "subtotal");
  b.totalDiscount = doubleOr(m, "totalDiscount");
  b.taxableAmount = doubleOr(m, "taxableAmount");
  b.totalTax = doubleOr(m, "totalTax");
  b.roundOff = doubleOr(m, "roundOff");
  b.grandTotal = doubleOr(m, "grandTotal");
  b.paidAmount = doubleOr(m, "paidAmount");
  b.dueAmount = doubleOr(m, "dueAmount");
  b.notes = optionalText(m, "notes");
  b.termsAndConditions = optionalText(m, "termsAndConditions");
  b.items = itemsFromJson(m);
  // Charges are read leniently, unlike the lines above: a missing key or a value that is not a
  // list gives no charges, and a bad element is skipped without an exception.
  b.extraCharges = BillExtraCharge::listFromJson(m.value(QStringLiteral("extraCharges")));
  b.invoiceStampUrl = optionalText(m, "invoiceStampUrl");
  b.invoiceMetaVersion = optionalInt(m, "invoiceMetaVersion");
  b.qrPaymentData = optionalText(m, "qrPaymentData");
  b.pdfUrl = optionalText(m, "pdfUrl");
  b.status = textOr(m, "status", QStringLiteral("draft"));
  b.createdBy = requiredText(m, "createdBy");
  b.createdAt = requiredTime(m, "createdAt");
  b.updatedAt = requiredTime(m, "updatedAt");
  b.version = intOr(m, "version", 1);
  b.isDeleted = boolOr(m, "isDeleted", false);
  b.billMode = textOr(m, "billMode", QStringLiteral("standard"));
  return b;
}

ValueMap Bill::toJson() const {
  ValueList itemMaps;
  itemMaps.reserve(items.size());
  for (const BillItem& i : items) itemMaps.emplace_back(i.toJson());

  ValueMap m;
  m.insert(QStringLiteral("billId"), billId);
  m.insert(QStringLiteral("businessId"), businessId);
  m.insert(QStringLiteral("customerId"), toValue(customerId));
  m.insert(QStringLiteral("invoiceNumber"), toValue(invoiceNumber));
  m.insert(QStringLiteral("invoiceTemplateId"), toValue(invoiceTemplateId));
  putUnlessNull(m, "invoiceDate", toValue(invoiceDate));
  putUnlessNull(m, "dueDate", toValue(dueDate));
  m.insert(QStringLiteral("customerName"), toValue(customerName));
  m.insert(QStringLiteral("customerPhone"), toValue(customerPhone));
  m.insert(QStringLiteral("customerAddress"), toValue(customerAddress));
  putUnlessNull(m, "customerGstin", toValue(customerGstin));
  m.insert(QStringLiteral("billType"), billType);
  m.insert(QStringLiteral("paymentStatus"), paymentStatus);
  m.insert(QStringLiteral("paymentMode"), paymentMode);
  m.insert(QStringLiteral("subtotal"), subtotal);
  m.insert(QStringLiteral("totalDiscount"), totalDiscount);
  m.insert(QStringLiteral("taxableAmount"), taxableAmount);
  m.insert(QStringLiteral("totalTax"), totalTax);
  m.insert(QStringLiteral("roundOff"), roundOff);
  m.insert(QStringLiteral("grandTotal"), grandTotal);
  m.insert(QStringLiteral("paidAmount"), paidAmount);
  m.insert(QStringLiteral("dueAmount"), dueAmount);
  m.insert(QStringLiteral("notes"), toValue(notes));
  m.insert(QStringLiteral("termsAndConditions"), toValue(termsAndConditions));
  m.insert(QStringLiteral("items"), Value(std::move(itemMaps)));
  // This key is present even without charges: listToJson filters out invalid ones and gives null
  // when nothing remains, which listFromJson reads back as an empty list.
  m.insert(QStringLiteral("extraCharges"), BillExtraCharge::listToJson(extraCharges));
  putUnlessNull(m, "invoiceStampUrl", toValue(invoiceStampUrl));
  putUnlessNull(m, "invoiceMetaVersion", toValue(invoiceMetaVersion));
  m.insert(QStringLiteral("qrPaymentData"), toValue(qrPaymentData));
  m.insert(QStringLiteral("pdfUrl"), toValue(pdfUrl));
  m.insert(QStringLiteral("status"), status);
  m.insert(QStringLiteral("createdBy"), createdBy);
  m.insert(QStringLiteral("createdAt"), toValue(createdAt));
  m.insert(QStringLiteral("updatedAt"), toValue(updatedAt));
  m.insert(QStringLiteral("version"), version);
  m.insert(QStringLiteral("isDeleted"), isDeleted);
  m.insert(QStringLiteral("billMode"), billMode);
  return m;
}

// The search texts are derived from the current fields at each call and are not members of Bill,
// so they cannot lag behind an edited name, number or phone.
ValueMap Bill::toFirestoreJson() const {
  ValueMap m = toJson();
  putSearchValue(m, QStringLiteral("invoiceNumberSearch"), normalizeSearch(invoiceNumber));
  putSearchValue(m, QStringLiteral("customerNameSearch"), normalizeSearch(customerName));
  putSearchValue(m, QStringLiteral("customerPhoneSearch"), normalizePhoneSearch(customerPhone));
  return m;
}

std::optional<QString> Bill::normalizeSearch(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  // For example, "  Ravi   KUMAR " is lowered and trimmed to "ravi   kumar", and simplified then
  // makes the inner run one blank: "ravi kumar". A text of blanks alone ends as null at the check
  // below, so no empty search key is written.
  const QString lowered = text->trimmed().toLower();
  if (lowered.isEmpty()) return std::nullopt;
  return lowered.simplified();
}

std::optional<QString> Bill::normalizePhoneSearch(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  QString digits;
  for (const QChar c : *text) {
    // Compares with the ASCII digits, so digits of other scripts are dropped along with blanks,
    // signs and brackets. "+91 12-34" gives "911234": a country code stays in, and a search text
    // has to be normalised the same way to match.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  }
  if (digits.isEmpty()) return std::nullopt;
  return digits;
}

// Works on a copy and returns it; ids, texts, the version, updatedAt and the document status pass
// through unchanged. Example for a GST bill: one line of 2 at 100 with discount 10 and 18% tax, a
// charge of 50, round-off -0.20 and 100 paid give subtotal 200, taxable 190, tax 34.20, total
// 274.00, due 174.00 and "partial".
Bill Bill::recalculated() const {
  const bool gst = isGstBill();
  // The lines are worked out in the copy itself: the editor recalculates on every change, and a
  // second copy of every line's texts was most of the time spent here.
  Bill out = *this;
  double sumSubtotal = 0.0;
  double sumDiscount = 0.0;
  double sumTax = 0.0;
  for (BillItem& line : out.items) {
    // This has to run before the sums: it rounds the price and discount in place and sets the tax,
    // and the three additions below read those new values.
    line.recalculate(gst);
    sumSubtotal += line.lineSubtotal();
    sumDiscount += line.discount;
    sumTax += line.taxAmount;
  }

  // Drops invalid charges from the result itself, not just from the sum, so the charges the
  // returned bill lists are exactly those in its total.
  std::erase_if(out.extraCharges, [](const BillExtraCharge& charge) { return !charge.isValid(); });
  double sumCharges = 0.0;
  for (const BillExtraCharge& charge : out.extraCharges) sumCharges += charge.amount;

  // The round-off is a signed amount added last, so -0.20 turns 274.20 into 274.00. The parts are
  // summed first and rounded once here, which keeps binary fractions gathered by the additions out
  // of the total.
  const double total = roundMoney((((sumSubtotal - sumDiscount) + sumTax) + sumCharges) + roundOff);
  const double paid = roundMoney(paidAmount);
  QString newStatus;
  // Both sides are already rounded, so tiny fractions cannot decide the status. Testing for
  // nothing paid comes first: a bill with total 0 and no payment is "unpaid", although 0 >= 0
  // would also satisfy the next test.
  if (paid <= 0) {
    newStatus = QStringLiteral("unpaid");
  } else if (paid >= total) {
    newStatus = QStringLiteral("paid");
  } else {
    newStatus = QStringLiteral("partial");
  }

  out.subtotal = roundMoney(sumSubtotal);
  out.totalDiscount = roundMoney(sumDiscount);
  out.taxableAmount = roundMoney(sumSubtotal - sumDiscount);
  out.totalTax = roundMoney(sumTax);
  out.roundOff = roundMoney(roundOff);
  out.grandTotal = total;
  out.paidAmount = paid;
  // Negative when more was paid than the total: 300 paid on 274 gives -26, with status "paid".
  out.dueAmount = roundMoney(total - paid);
  out.paymentStatus = newStatus;
  return out;
}

QString Bill::toString() const {
  return TextForm("Bill")
      .field("billId", billId)
      .field("businessId", businessId)
      .field("customerId", customerId)
      .field("invoiceNumber", invoiceNumber)
      .field("invoiceTemplateId", invoiceTemplateId)
      .field("invoiceDate", invoiceDate)
      .field("dueDate", dueDate)
      .field("customerName", customerName)
      .field("customerPhone", customerPhone)
      .field("customerAddress", customerAddress)
      .field("customerGstin", customerGstin)
      .field("billType", billType)
      .field("paymentStatus", paymentStatus)
      .field("paymentMode", paymentMode)
      .field("subtotal", subtotal)
      .field("totalDiscount", totalDiscount)
      .field("taxableAmount", taxableAmount)
      .field("totalTax", totalTax)
      .field("roundOff", roundOff)
      .field("grandTotal", grandTotal)
      .field("paidAmount", paidAmount)
      .field("dueAmount", dueAmount)
      .field("notes", notes)
      .field("termsAndConditions", termsAndConditions)
      .field("items", items)
      .field("extraCharges", extraCharges)
      .field("invoiceStampUrl", invoiceStampUrl)
      .field("invoiceMetaVersion", invoiceMetaVersion)
      .field("qrPaymentData", qrPaymentData)
      .field("pdfUrl", pdfUrl)
      .field("status", status)
      .field("createdBy", createdBy)
      .field("createdAt", createdAt)
      .field("updatedAt", updatedAt)
      .field("version", version)
      .field("isDeleted", isDeleted)
      .field("billMode", billMode)
      .str();
}

}  // namespace zk
