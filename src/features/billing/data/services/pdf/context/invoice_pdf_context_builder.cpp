/*
 * Gathers what a template needs to draw one invoice into a single InvoicePdfRenderContext. The
 * bill is recalculated first, then its notes are parsed for values that fill gaps in the bill;
 * settings and profile supply the remaining fallbacks. The invoice number and dates come before
 * the due date and payment link that depend on them. Pictures are awaited one at a time, and the
 * stamp and QR flags are set last, from what was really obtained.
 */
#include "features/billing/data/services/pdf/context/invoice_pdf_context_builder.h"

#include <QUrl>

#include <algorithm>

#include "features/billing/data/services/upi_qr_service.h"
#include "shared/models/business_currency.h"
#include "shared/models/money_rounding.h"

namespace zk {

namespace invoice_pdf_context {

// Treats blank text as missing, so that each fallback chain below moves on to its next source.
std::optional<QString> blankToNull(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString t = text->trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

QString invoiceNumberForBill(const Bill& bill) {
  const QString prefix = bill.isDraft() ? QStringLiteral("DRAFT-") : QStringLiteral("INV-");
  // An id shorter than 8 characters is used whole; "9f3c21ab77" on a bill that is no draft gives
  // "INV-9f3c21ab".
  return prefix + bill.billId.left(8);
}

std::vector<InvoicePdfChargeLine> chargesFromBill(const Bill& bill) {
  std::vector<InvoicePdfChargeLine> lines;
  for (int i = 0; i < static_cast<int>(bill.extraCharges.size()); ++i) {
    // The index is the sort order of a charge that has none, and it also counts charges that are
    // dropped. Orders of none, 0 and none become 0, 0 and 2, and the stable sort keeps the tied
    // pair in bill order.
    if (auto line = InvoicePdfChargeLine::fromBillExtraCharge(bill.extraCharges[static_cast<size_t>(i)], i)) {
      lines.push_back(*line);
    }
  }
  std::stable_sort(lines.begin(), lines.end(),
                   [](const InvoicePdfChargeLine& a, const InvoicePdfChargeLine& b) { return a.sortOrder < b.sortOrder; });
  return lines;
}

pdf::PdfImage safeMemoryImage(const std::optional<QByteArray>& bytes) {
  // Missing, empty and undecodable bytes all end as a null picture, so one null test covers every
  // failure.
  if (!bytes || bytes->isEmpty()) return nullptr;
  auto decoded = pdf::decodeImage(*bytes);
  return decoded ? *decoded : nullptr;
}

}  // namespace invoice_pdf_context

std::optional<QString> InvoicePdfContextBuilder::resolveTerms(const Bill& bill, const InvoiceSettings& settings) {
  using invoice_pdf_context::blankToNull;
  if (!settings.showTerms) return std::nullopt;
  if (auto own = blankToNull(bill.termsAndConditions)) return own;
  return blankToNull(settings.termsAndConditions);
}

DateTime InvoicePdfContextBuilder::resolveInvoiceDate(const Bill& bill, const InvoicePdfParsedMetadata& meta) {
  if (bill.invoiceDate) return *bill.invoiceDate;
  return meta.invoiceDate ? *meta.invoiceDate : bill.createdAt;
}

std::optional<DateTime> InvoicePdfContextBuilder::resolveDueDate(const Bill& bill, const InvoicePdfParsedMetadata& meta,
                                                                 const DateTime& invoiceDate,
                                                                 const InvoiceSettings& settings) {
  if (bill.dueDate) return bill.dueDate;
  if (meta.dueDate) return meta.dueDate;
  // The LL constant makes the product 64-bit, which it needs: a single day is already
  // 86,400,000,000 microseconds. Zero or negative default days give no due date.
  if (settings.defaultDueDays > 0) return invoiceDate.addMicroseconds(settings.defaultDueDays * 86'400'000'000LL);
  return std::nullopt;
}

// A null argument is replaced by a default loader, because resolveAssets calls the loader without
// a null test.
InvoicePdfContextBuilder::InvoicePdfContextBuilder(std::shared_ptr<const PdfAssetsLoader> assets)
    : assets_(assets ? std::move(assets) : std::make_shared<const PdfAssetsLoader>()) {}

std::optional<QString> InvoicePdfContextBuilder::resolveQrData(const Bill& bill, const BusinessProfile& profile,
                                                               const InvoiceSettings& settings,
                                                               const QString& invoiceNumber) {
  if (!settings.showQrCode) return std::nullopt;
  // A UPI payment is in rupees: an invoice in another currency carries no code.
  if (BusinessCurrencyCodes::normalize(settings.currencyCode) != BusinessCurrencyCodes::inr) return std::nullopt;
  return paymentLinkForBill(bill, profile, invoiceNumber);
}

// The parameters are taken by value so that the coroutine owns them while it is suspended;
// references could outlive the caller's objects.
QCoro::Task<InvoicePdfAssetBundle> InvoicePdfContextBuilder::resolveAssets(
    std::shared_ptr<const PdfAssetsLoader> loader, bool loadLogo, bool loadSignature, bool loadStamp,
    std::optional<QString> logoUrl, std::optional<QString> qrData, std::optional<QString> signatureUrl,
    std::optional<QString> stampUrl) {
  InvoicePdfAssetBundle bundle;
  if (loadLogo) {
    const std::optional<QByteArray> bytes = co_await loader->loadNetworkImage(logoUrl);
    bundle.logo = invoice_pdf_context::safeMemoryImage(bytes);
  }
  if (loadSignature) {
    const std::optional<QByteArray> bytes = co_await loader->loadNetworkImage(signatureUrl);
    bundle.signature = invoice_pdf_context::safeMemoryImage(bytes);
  }
  if (loadStamp) {
    const std::optional<QByteArray> bytes = co_await loader->loadNetworkImage(stampUrl);
    bundle.stamp = invoice_pdf_context::safeMemoryImage(bytes);
  }
  bundle.qrData = invoice_pdf_context::blankToNull(qrData);
  co_return bundle;
}

// Bill, profile and settings are copies for the same reason: they are read again after the
// pictures have been awaited.
QCoro::Task<InvoicePdfRenderContext> InvoicePdfContextBuilder::build(Bill source, BusinessProfile profile,
                                                                     InvoiceSettings settings,
                                                                     std::optional<ThermalPdfSettings> thermal) const {
  using namespace invoice_pdf_context;
  InvoicePdfRenderContext c;
  // Totals must be recalculated before anything below reads them. `bill` refers to the copy inside
  // the context, not to `source`.
  c.bill = source.recalculated();
  const Bill& bill = c.bill;
  const InvoicePdfParsedMetadata meta = InvoicePdfMetadataParser::parse(bill.notes);
  c.settings = settings;
  c.notes = meta.note;

  if (auto own = blankToNull(bill.invoiceNumber)) {
    c.invoiceNumber = *own;
  } else if (meta.invoiceNumber) {
    c.invoiceNumber = *meta.invoiceNumber;
  } else {
    c.invoiceNumber = invoiceNumberForBill(bill);
  }
  c.invoiceDate = resolveInvoiceDate(bill, meta);
  c.dueDate = resolveDueDate(bill, meta, c.invoiceDate, settings);

  // The test looks at the bill's raw list, so a bill whose charges are all dropped as invalid does
  // not fall back to those in its notes.
  const bool fromBill = !bill.extraCharges.empty();
  c.charges = fromBill ? chargesFromBill(bill) : meta.charges;
  double chargesSum = 0;
  for (const auto& line : c.charges) chargesSum += line.amount;
  c.chargesTotal = roundMoney(chargesSum);
  // Charges found only in the notes are contained in the bill's round-off, so they are taken out
  // once they have lines of their own. A round-off of 50.40 with a delivery charge of 50 leaves
  // 0.40, and the sum stays the same.
  c.roundOff = fromBill ? bill.roundOff : roundMoney(bill.roundOff - c.chargesTotal);

  c.paymentStatus = bill.paymentStatus;
  c.paymentMode = bill.paymentMode;
  c.terms = resolveTerms(bill, settings);
  c.currencyCode = settings.currencyCode;
  c.dateFormat = settings.invoiceDateFormat;
  c.items = bill.items;
  c.subtotal = bill.subtotal;
  c.totalDiscount = bill.totalDiscount;
  c.taxableAmount = bill.taxableAmount;
  c.totalTax = bill.totalTax;
  c.grandTotal = bill.grandTotal;
  c.paidAmount = bill.paidAmount;
  c.dueAmount = bill.dueAmount;
  c.showGst = settings.showGstDetails && bill.isGstBill();
  c.gstSummary = InvoicePdfGstSummary::fromBill(bill, c.showGst);

  std::optional<QString> customerGstin = blankToNull(bill.customerGstin);
  if (!customerGstin) customerGstin = meta.customerGstin;
  // The link is made with the invoice number chosen above, so this must follow that choice.
  const std::optional<QString> qrData = resolveQrData(bill, profile, settings, c.invoiceNumber);
  std::optional<QString> stampUrl = blankToNull(bill.invoiceStampUrl);
  if (!stampUrl) stampUrl = blankToNull(profile.stampUrl);
  // The stamp has no switch in the settings used here: having a URL is what asks for it. The
  // builder's own member is last read on this line, and only values owned by the coroutine are
  // used after the wait.
  c.assets = co_await resolveAssets(assets_, settings.showLogo, settings.showSignature, stampUrl.has_value(),
                                    profile.logoUrl, qrData, profile.signatureUrl, stampUrl);

  // The values are matched by position, so their order must follow the fields of
  // InvoicePdfPartySnapshot.
  c.seller = InvoicePdfPartySnapshot{profile.businessName, profile.ownerName,  profile.phone,   profile.email,
                                     profile.gstNumber,    profile.address,    profile.city,    profile.state,
                                     profile.pincode,      profile.upiId,      profile.bankName, profile.accountNumber,
                                     profile.ifscCode};
  const QString customer = bill.customerName.value_or(QString()).trimmed();
  c.buyer.name = customer.isEmpty() ? QStringLiteral("Walk-in customer") : customer;
  c.buyer.phone = bill.customerPhone;
  c.buyer.gstin = customerGstin;
  c.buyer.address = bill.customerAddress;

  // The logo and signature flags repeat the settings even if the picture failed to load, so a
  // template must still test the picture. The stamp flag below already implies one.
  c.showLogo = settings.showLogo;
  c.showSignature = settings.showSignature;
  c.showQr = settings.showQrCode && c.assets.hasQr();
  c.showTerms = c.terms.has_value();
  c.showStamp = c.assets.stamp != nullptr;
  c.thermalPdfSettings = thermal;
  co_return c;
}

}  // namespace zk
