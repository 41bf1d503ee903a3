/*
 * Groups a bill's item tax by rate and splits it into central and state halves. The totals are
 * split from the bill's own tax, while the lines add up the items. Both go through splitGstHalves
 * after rounding.
 */
#include "features/billing/data/services/pdf/context/invoice_pdf_gst_summary.h"

#include <algorithm>

#include "core/utils/gst_halves.h"
#include "shared/models/money_rounding.h"

namespace zk {

namespace invoice_pdf_gst {

struct Bucket {
  double rate;
  double taxable = 0;
  double tax = 0;
};

std::vector<InvoicePdfGstLine> buildLines(const Bill& bill) {
  std::vector<Bucket> buckets;  // in first-seen order
  for (const auto& item : bill.items) {
    // Rounding first makes the exact comparison of doubles below dependable: 17.999 and 18 share
    // one bucket.
    const double rate = roundMoney(item.taxPercent);
    if (rate <= 0) continue;
    auto it = std::find_if(buckets.begin(), buckets.end(), [&](const Bucket& b) { return b.rate == rate; });
    // Inserting may move the buckets in memory, so the iterator it returns replaces the old one.
    if (it == buckets.end()) it = buckets.insert(buckets.end(), Bucket{rate});
    it->taxable += roundMoney(static_cast<double>(item.quantity) * item.sellingPrice) - item.discount;
    it->tax += item.taxAmount;
  }
  std::vector<InvoicePdfGstLine> lines;
  for (const auto& b : buckets) {
    const double total = roundMoney(b.tax);
    const GstHalves h = splitGstHalves(total);
    lines.push_back(InvoicePdfGstLine{b.rate, roundMoney(b.taxable), total, h.cgst, h.sgst, 0});
  }
  std::stable_sort(lines.begin(), lines.end(),
                   [](const InvoicePdfGstLine& a, const InvoicePdfGstLine& b) { return a.rate < b.rate; });
  return lines;
}

}  // namespace invoice_pdf_gst

InvoicePdfGstSummary InvoicePdfGstSummary::fromBill(const Bill& bill, bool showGst) {
  InvoicePdfGstSummary s;
  s.isGstBill = bill.isGstBill();
  // isGstBill is already set here, so it stays true when only the display is switched off.
  if (!showGst || !s.isGstBill) return s;
  const GstHalves h = splitGstHalves(roundMoney(bill.totalTax));
  s.cgst = h.cgst;
  s.sgst = h.sgst;
  s.lines = invoice_pdf_gst::buildLines(bill);
  return s;
}

}  // namespace zk
