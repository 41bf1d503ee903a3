/*
 * Builds the template catalogue once, on first use, and answers lookups by scanning it. An entry
 * pairs a template's description with two function pointers, one giving its PDF renderer and one
 * its preview size, so building the list creates no renderer. The thermal template is set up by
 * hand and the A4 ones from a table whose row order decides their sort order. isValid and getById
 * search the whole catalogue, while templates() leaves out unlisted entries.
 */
#include "features/templates/data/services/invoice_template_registry.h"

#include <algorithm>

#include "shared/models/invoice_template_ids.h"
#include "features/billing/data/services/pdf/templates/clean_retail_invoice_pdf_template.h"
#include "features/billing/data/services/pdf/templates/corporate_letterhead_pdf_template.h"
#include "features/billing/data/services/pdf/templates/marketplace_order_invoice_pdf_template.h"
#include "features/billing/data/services/pdf/templates/minimal_white_professional_pdf_template.h"
#include "features/billing/data/services/pdf/templates/modern_gst_pro_pdf_template.h"
#include "features/billing/data/services/pdf/templates/premium_blue_orange_pdf_template.h"
#include "features/billing/data/services/pdf/templates/qr_payment_pro_pdf_template.h"
#include "features/billing/data/services/pdf/templates/royal_business_pro_pdf_template.h"
#include "features/billing/data/services/pdf/templates/shop_stamp_classic_pdf_template.h"
#include "features/billing/data/services/pdf/templates/thermal_58mm_pdf_template.h"
#include "features/billing/data/services/pdf/templates/wholesale_pro_invoice_pdf_template.h"
#include "features/billing/data/services/pdf/templates/zorvi_blue_pro_pdf_template.h"

namespace zk {

namespace {

// Gives each template class a plain function whose address fits TemplatePdfRendererBuilder.
// T::instance() runs only when a renderer is asked for, and what it returns has to outlive the
// call.
template <typename T>
const PdfInvoiceTemplateRenderer& rendererOf() {
  return T::instance();
}

QSize thermalPreviewSize(bool compact) { return compact ? QSize(260, 620) : QSize(420, 900); }
// The sizes only approximate the paper: 1080 / 820 is about 1.32 and 660 / 520 about 1.27, against
// about 1.41 for real A4.
QSize defaultA4PreviewSize(bool compact) { return compact ? QSize(520, 660) : QSize(820, 1080); }

// A row of the A4 table, filled by position. Name, category and description have the same type, so
// swapping two of them still compiles. The id is a reference, and defineA4 copies it into the
// template.
struct Entry {
  const QString& id;
  const char* name;
  const char* category;
  const char* description;
  TemplatePdfRendererBuilder renderer;
};

// Leaves the support flags at their defaults, so a template made here claims GST, QR, signature
// and logo and is listed. One that lacks a feature needs its flag changed after this call.
InvoiceTemplateDefinition defineA4(const Entry& e, int sortOrder) {
  InvoiceTemplate t;
  t.id = e.id;
  t.name = QString::fromUtf8(e.name);
  t.category = QString::fromLatin1(e.category);
  t.description = QString::fromUtf8(e.description);
  t.paperSizes = {QStringLiteral("a4")};
  t.sortOrder = sortOrder;
  return {t, e.renderer, &defaultA4PreviewSize};
}

}  // namespace

const std::vector<InvoiceTemplateDefinition>& InvoiceTemplateRegistry::all() {
  using Ids = InvoiceTemplateIds;
  // A function-local static is initialised once, even with several threads calling. The vector is
  // const from then on, so references to its entries stay valid until the program's static objects
  // are destroyed.
  static const std::vector<InvoiceTemplateDefinition> catalogue = [] {
    std::vector<InvoiceTemplateDefinition> list;
    InvoiceTemplate thermal;
    thermal.id = Ids::thermal58mm;
    thermal.name = QStringLiteral("Thermal 58mm");
    thermal.category = QStringLiteral("classic");
    thermal.description = QStringLiteral("Vintage sepia layout for elegant traditional invoicing.");
    thermal.paperSizes = {QStringLiteral("thermal58")};
    thermal.supportsGst = false;
    thermal.supportsSignature = false;
    thermal.supportsLogo = false;
    thermal.isThermal = true;
    // Keeps the template out of templates() but not out of all(), so a business that already has
    // this id stored still passes isValid and gets its own renderer from getById.
    thermal.isUnlisted = true;
    thermal.sortOrder = 1;
    list.push_back({thermal, &rendererOf<Thermal58mmPdfTemplate>, &thermalPreviewSize});
    // The row order is the display order. A new row in the middle shifts the sort order of the
    // rows after it.
    const Entry a4[] = {
        {Ids::zorviBluePro, "Zorvi Blue Pro", "modern",
         "Premium blue invoice with payment QR, GST summary, and signature.", &rendererOf<ZorviBlueProPdfTemplate>},
        {Ids::royalBusinessPro, "Royal Business Pro", "modern",
         "A premium A4 invoice design with royal header, GST summary, QR payment, stamp and signature support.",
         &rendererOf<RoyalBusinessProPdfTemplate>},
        {Ids::modernGstPro, "Modern GST Pro", "modern", "A modern, tax-focused template with prominent GST breakups.",
         &rendererOf<ModernGstProPdfTemplate>},
        {Ids::cleanRetailInvoice, "Clean Retail Invoice", "minimal",
         "A simple, ink-friendly retail template for daily billing.", &rendererOf<CleanRetailInvoicePdfTemplate>},
        {Ids::premiumBlueOrange, "Premium Blue Orange", "colorful",
         "A bold, brand-consistent blue and orange SaaS layout.", &rendererOf<PremiumBlueOrangePdfTemplate>},
        {Ids::wholesaleProInvoice, "Wholesale Pro Invoice", "classic",
         "Data-dense wholesale layout built for large inventories.", &rendererOf<WholesaleProInvoicePdfTemplate>},
        {Ids::minimalWhiteProfessional, "Minimal White Professional", "minimal",
         "A clean, white, low-ink layout for professional invoices.",
         &rendererOf<MinimalWhiteProfessionalPdfTemplate>},
        {Ids::corporateLetterhead, "Corporate Letterhead", "classic",
         "Premium corporate-style invoice that looks like professional company letterhead.",
         &rendererOf<CorporateLetterheadPdfTemplate>},
        {Ids::shopStampClassic, "Shop Stamp Classic", "classic",
         "Classic Indian shop invoice style with strong stamp/signature area.",
         &rendererOf<ShopStampClassicPdfTemplate>},
        {Ids::qrPaymentPro, "QR Payment Pro", "modern",
         "Premium invoice template focused on fast QR/UPI payment collection.", &rendererOf<QrPaymentProPdfTemplate>},
        {Ids::marketplaceOrderInvoice, "Marketplace Order Invoice", "modern",
         "A premium B2B order invoice design for retailer-wholesaler marketplace orders, payment collection, GST "
         "billing and delivery-style business transactions.",
         &rendererOf<MarketplaceOrderInvoicePdfTemplate>},
    };
    // The thermal template has 1, so the eleven rows get 2 to 12; Clean Retail Invoice, the fourth
    // row, gets 5.
    int sortOrder = 2;
    for (const Entry& e : a4) list.push_back(defineA4(e, sortOrder++));
    return list;
  }();
  return catalogue;
}

std::vector<InvoiceTemplate> InvoiceTemplateRegistry::templates() {
  std::vector<InvoiceTemplate> listed;
  for (const auto& d : all()) {
    if (!d.invoiceTemplate.isUnlisted) listed.push_back(d.invoiceTemplate);
  }
  // The catalogue is already built in ascending order, so this changes nothing now; it keeps the
  // result ordered if entries are ever added out of order. Templates with equal numbers would keep
  // their catalogue order.
  std::stable_sort(listed.begin(), listed.end(),
                   [](const InvoiceTemplate& a, const InvoiceTemplate& b) { return a.sortOrder < b.sortOrder; });
  return listed;
}

// Compares the exact id and accepts unlisted templates too, so true does not mean that the
// template is offered in templates().
bool InvoiceTemplateRegistry::isValid(const QString& id) {
  for (const auto& d : all()) {
    if (d.id() == id) return true;
  }
  return false;
}

const InvoiceTemplateDefinition& InvoiceTemplateRegistry::defaultDefinition() {
  for (const auto& d : all()) {
    if (d.id() == InvoiceTemplateIds::cleanRetailInvoice) return d;
  }
  // Reached only if Clean Retail Invoice is taken out of the catalogue; the first entry is the
  // thermal template.
  return all().front();
}

// Does not report an unknown id, so a caller that has to refuse one must ask isValid first, as
// selectDefaultTemplate does.
const InvoiceTemplateDefinition& InvoiceTemplateRegistry::getById(const QString& id) {
  for (const auto& d : all()) {
    if (d.id() == id) return d;
  }
  return defaultDefinition();
}

}  // namespace zk
