/*
 * Turns a cached bill and business profile into the data that a template preview shows.
 * loadTemplatePreviewData gathers the inputs, treating the invoice settings as optional and the
 * profile and a bill as required, and passes them to buildTemplatePreviewData. That function takes
 * dates, terms and order values from the same helpers as the invoice PDF, so a change to those
 * helpers also changes the preview.
 */
#include "features/templates/presentation/providers/template_preview_data_provider.h"

#include <QDebug>
#include <QRegularExpression>

#include "features/billing/data/services/pdf/context/invoice_pdf_context_builder.h"
#include "features/billing/data/services/pdf/templates/marketplace_order_invoice_pdf_template.h"
#include "features/billing/data/services/pdf/templates/modern_gst_pro_pdf_template.h"
#include "features/billing/domain/models/billing_ui_metadata.h"
#include "shared/models/business_currency.h"
#include "shared/models/money_rounding.h"

namespace zk {

namespace {

// Makes missing and blank text the same case, so that fallbacks can be chained: "  ab " gives
// "ab", and a text of spaces gives nullopt.
std::optional<QString> blankToNull(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString trimmed = text->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

std::optional<QString> firstNonBlank(const std::optional<QString>& a, const std::optional<QString>& b) {
  if (auto first = blankToNull(a)) return first;
  return blankToNull(b);
}

// Drops blanks and exact repeats after trimming: "Pune", " Pune ", a blank and "India" give "Pune,
// India". The comparison is case-sensitive, so "pune" would be kept as well.
QString joinNonBlank(const QStringList& parts) {
  QStringList kept;
  for (const QString& part : parts) {
    const std::optional<QString> text = blankToNull(part);
    if (text && !kept.contains(*text)) kept << *text;
  }
  return kept.join(QStringLiteral(", "));
}

// Converts to the device's time zone, so a time near midnight can fall on a different day than in
// UTC.
QDateTime localOf(const DateTime& date) { return date.toQDateTime().toLocalTime(); }

}  // namespace

SampleInvoiceData buildTemplatePreviewData(const Bill& source, const BusinessProfile& profile,
                                           const std::optional<InvoiceSettings>& settings) {
  // The bill fields below are read from this recalculated copy; the source is left as it is.
  const Bill bill = source.recalculated();
  const BillingUiMetadata metadata = BillingUiMetadata::fromNotes(bill.notes);
  SampleInvoiceData d;
  // The dates by the invoice PDF's own rules, so a preview shows what the bill's PDF prints; without
  // settings there are no default due days to add.
  const InvoicePdfParsedMetadata printed = InvoicePdfMetadataParser::parse(bill.notes);
  InvoiceSettings noDefaultDays;
  noDefaultDays.defaultDueDays = 0;
  const DateTime invoiceDate = InvoicePdfContextBuilder::resolveInvoiceDate(bill, printed);
  const std::optional<DateTime> dueDate =
      InvoicePdfContextBuilder::resolveDueDate(bill, printed, invoiceDate, settings.value_or(noDefaultDays));
  // Converted only for display. The due date above and the payment terms below are worked out from
  // the unconverted values.
  d.invoiceDate = localOf(invoiceDate);
  if (dueDate) d.dueDate = localOf(*dueDate);
  // The bill's own number comes first, then the one kept in its notes, and last the bill id.
  d.invoiceNumber = firstNonBlank(bill.invoiceNumber, metadata.invoiceNumber).value_or(bill.billId);
  d.termsAndConditions =
      (settings ? InvoicePdfContextBuilder::resolveTerms(bill, *settings)
                : firstNonBlank(bill.termsAndConditions, std::optional<QString>(profile.termsAndConditions)))
          .value_or(QString());
  d.businessName = profile.businessName.trimmed();
  d.businessPhone = profile.phone.trimmed();
  d.businessAddress = joinNonBlank({profile.address, profile.city, profile.state, profile.pincode, profile.country});
  d.businessEmail = blankToNull(profile.email);
  d.businessGstin = blankToNull(profile.gstNumber).value_or(QString());
  const QString terms = ModernGstProPdfTemplate::paymentTerms(invoiceDate, dueDate);
  if (!terms.isEmpty()) d.paymentTerms = terms;
  d.reference = bill.billId;
  d.customerName = blankToNull(bill.customerName).value_or(QStringLiteral("Walk-in customer"));
  d.customerPhone = blankToNull(bill.customerPhone).value_or(QString());
  d.customerAddress = blankToNull(bill.customerAddress).value_or(QString());
  d.customerGstin = firstNonBlank(bill.customerGstin, metadata.selectedCustomerGstIn).value_or(QString());
  for (const BillItem& item : bill.items) {
    SampleInvoiceItem line;
    line.name = item.productName.trimmed();
    line.hsnCode = blankToNull(item.hsnCode).value_or(QString());
    line.quantity = static_cast<double>(item.quantity);
    line.unit = item.unit.trimmed();
    line.rate = item.sellingPrice;
    line.discount = item.discount;
    line.taxPercent = item.taxPercent;
    // The discount is taken once per line, not per unit, and tax is not added: 3 at a rate of 40
    // with a discount of 20 gives 120 - 20 = 100. Rounding comes both before and after the
    // subtraction.
    line.amount = roundMoney(roundMoney(line.quantity * line.rate) - line.discount);
    d.items.push_back(line);
  }
  // The totals come from the recalculated bill and are not summed from the line amounts above.
  d.subtotal = bill.subtotal;
  d.discount = bill.totalDiscount;
  d.taxAmount = bill.totalTax;
  d.grandTotal = bill.grandTotal;
  d.paidAmount = bill.paidAmount;
  d.balanceDue = bill.dueAmount;
  d.upiId = profile.upiId.trimmed();
  d.bankName = blankToNull(profile.bankName);
  d.accountHolderName = firstNonBlank(std::optional<QString>(profile.ownerName), std::optional<QString>(profile.businessName));
  d.accountNumber = blankToNull(profile.accountNumber);
  d.ifscCode = blankToNull(profile.ifscCode);
  // Static so that the pattern is built only once; it splits at both Windows and Unix line ends.
  static const QRegularExpression lineBreak(QStringLiteral("\r?\n"));
  for (const QString& note : metadata.visibleNotes.split(lineBreak)) {
    const QString trimmed = note.trimmed();
    // Blank lines are dropped, so two notes with an empty line between them become two entries.
    if (!trimmed.isEmpty()) d.notes << trimmed;
  }
  d.ownerName = blankToNull(profile.ownerName);
  // Reads the raw notes, not the visible part that was split into lines above.
  const MarketplaceOrderInvoicePdfTemplate::OrderValues order = MarketplaceOrderInvoicePdfTemplate::orderValues(bill.notes);
  d.orderId = order.orderId;
  d.orderStatus = order.status;
  d.expectedDelivery = order.expectedDelivery;
  d.paymentStatus = blankToNull(bill.paymentStatus);
  d.paymentMode = blankToNull(bill.paymentMode);
  // The currency the bill's PDF is in: the business's own, read as the PDF reads it.
  d.currencyCode = BusinessCurrencyCodes::normalize(profile.currencyCode);
  return d;
}

// The parameters are by value so that they last across the awaits. The business id goes only to
// the settings read, so the caller has to pass a cache that belongs to the same business.
QCoro::Task<std::optional<SampleInvoiceData>> loadTemplatePreviewData(
    LocalCacheManager cache, std::shared_ptr<InvoiceTemplateRepository> settingsSource, QString businessId) {
  std::optional<SampleInvoiceData> result;
  std::optional<InvoiceSettings> settings;
  if (settingsSource) {
    // Has its own try so that a failure here costs only the settings; the preview is then built
    // without them. A null source leads to the same result.
    try {
      settings = co_await settingsSource->getInvoiceSettings(businessId);
    } catch (...) {
      qDebug().noquote() << "Template preview settings unavailable; the bill's own dates are shown.";
      settings.reset();
    }
  }
  try {
    const std::optional<BusinessProfile> profile = co_await cache.getCachedBusinessProfile();
    const std::vector<Bill> bills = co_await cache.getCachedBills();
    // Without a profile or any bill the result stays empty, which callers have to handle.
    if (profile && !bills.empty()) {
      // Starts with the first bill as the fallback, and the loop replaces it with the first
      // finalized one: draft, finalized, finalized picks the second. The pointer refers into
      // bills, which must stay unchanged until the data is built.
      const Bill* chosen = &bills.front();
      for (const Bill& bill : bills) {
        if (bill.status == QStringLiteral("finalized")) {
          chosen = &bill;
          break;
        }
      }
      // Inside the try as well, so a standard exception thrown while building also ends in an
      // empty result.
      result = buildTemplatePreviewData(*chosen, *profile, settings);
    }
  } catch (const std::exception& e) {
    qDebug().noquote() << "Template preview data unavailable:" << e.what();
    result.reset();
  }
  co_return result;
}

}  // namespace zk
