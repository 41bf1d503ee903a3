/*
 * Converts one bill line to and from its value map and works out its money fields. Quantity, unit
 * price, discount and rate are the inputs; the tax and line total follow from them in recalculate.
 * Bill::recalculated runs that on each line and then adds up lineSubtotal, the discount and the
 * tax.
 */
#include "shared/models/bill_item.h"

#include "shared/models/document_fields.h"
#include "shared/models/money_rounding.h"

namespace zk {

using namespace fields;

BillItem BillItem::fromJson(const ValueMap& m) {
  BillItem i;
  i.productId = requiredText(m, "productId");
  i.productName = requiredText(m, "productName");
  i.barcode = optionalText(m, "barcode");
  i.hsnCode = optionalText(m, "hsnCode");
  i.unit = requiredText(m, "unit");
  // A line without a quantity counts as one piece, and missing money fields count as zero. The
  // stored tax and total are not checked against the inputs here.
  i.quantity = intOr(m, "quantity", 1);
  i.sellingPrice = doubleOr(m, "sellingPrice");
  i.discount = doubleOr(m, "discount");
  i.taxPercent = doubleOr(m, "taxPercent");
  i.taxAmount = doubleOr(m, "taxAmount");
  i.lineTotal = doubleOr(m, "lineTotal");
  i.productVersion = optionalInt(m, "productVersion");
  i.isManualItem = boolOr(m, "isManualItem", false);
  // Without these keys a line reads as a stock-tracked inventory line, so a line that must not
  // touch stock has to say so explicitly.
  i.stockTracked = boolOr(m, "stockTracked", true);
  i.itemSource = textOr(m, "itemSource", QStringLiteral("inventory"));
  return i;
}

ValueMap BillItem::toJson() const {
  return ValueMap{
      {"productId", productId},
      {"productName", productName},
      {"barcode", toValue(barcode)},
      {"hsnCode", toValue(hsnCode)},
      {"unit", unit},
      {"quantity", quantity},
      {"sellingPrice", sellingPrice},
      {"discount", discount},
      {"taxPercent", taxPercent},
      {"taxAmount", taxAmount},
      {"lineTotal", lineTotal},
      {"productVersion", toValue(productVersion)},
      {"isManualItem", isManualItem},
      {"stockTracked", stockTracked},
      {"itemSource", itemSource},
  };
}

// The amount before discount and tax. It uses the price as it stands at the call, so its result
// can change once recalculate has rounded that price.
double BillItem::lineSubtotal() const {
  return roundMoney(static_cast<double>(quantity) * sellingPrice);
}

BillItem BillItem::recalculated(bool isGstBill) const {
  BillItem line = *this;
  line.recalculate(isGstBill);
  return line;
}

// Works out the results in locals from the unrounded inputs before it overwrites any member.
// Example: 2 at 100 with discount 10 and 18% give gross 200, taxable 190, tax 34.20 and total
// 224.20; on a non-GST bill the tax is 0 and the total 190.
void BillItem::recalculate(bool isGstBill) {
  const double rate = isGstBill ? taxPercent : 0.0;
  const double gross = roundMoney(static_cast<double>(quantity) * sellingPrice);
  const double taxable = gross - discount;
  const double tax = taxable * rate / 100.0;
  const double total = taxable + tax;
  sellingPrice = roundMoney(sellingPrice);
  discount = roundMoney(discount);
  // Stores the rate that was applied, so after a non-GST pass the line holds 0 and its former rate
  // is no longer in it.
  taxPercent = roundMoney(rate);
  taxAmount = roundMoney(tax);
  lineTotal = roundMoney(total);
}

QString BillItem::toString() const {
  return TextForm("BillItem")
      .field("productId", productId)
      .field("productName", productName)
      .field("barcode", barcode)
      .field("hsnCode", hsnCode)
      .field("unit", unit)
      .field("quantity", quantity)
      .field("sellingPrice", sellingPrice)
      .field("discount", discount)
      .field("taxPercent", taxPercent)
      .field("taxAmount", taxAmount)
      .field("lineTotal", lineTotal)
      .field("productVersion", productVersion)
      .field("isManualItem", isManualItem)
      .field("stockTracked", stockTracked)
      .field("itemSource", itemSource)
      .str();
}

}  // namespace zk
