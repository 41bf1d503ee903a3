// The central and state halves of a GST bill's tax, in total and by rate. Every supply is taken
// as intra-state, so IGST is always 0.
#pragma once

#include <vector>

#include "shared/models/bill.h"

namespace zk {

struct InvoicePdfGstLine {
  double rate = 0;
  double taxableAmount = 0;
  double totalTax = 0;
  double cgst = 0;
  double sgst = 0;
  double igst = 0;
  friend bool operator==(const InvoicePdfGstLine&, const InvoicePdfGstLine&) = default;
};

struct InvoicePdfGstSummary {
  bool isGstBill = false;
  double cgst = 0;
  double sgst = 0;
  double igst = 0;
  std::vector<InvoicePdfGstLine> lines;

  // From a recalculated bill; `showGst` is the render context's flag. The two halves always add
  // up to the tax: CGST is half rounded to paise, SGST the rest.
  static InvoicePdfGstSummary fromBill(const Bill& bill, bool showGst);
};

}  // namespace zk
