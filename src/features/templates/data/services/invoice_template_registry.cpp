#include "features/templates/data/services/invoice_template_registry.h"

#include "core/constants/invoice_template_ids.h"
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

namespace invoice_template_registry {

template <typename T>
InvoiceTemplateDefinition define(const QString& id, const char* name) {
  return {{id, QString::fromLatin1(name)}, []() -> const PdfInvoiceTemplateRenderer& { return T::instance(); }};
}

}  // namespace invoice_template_registry

const std::vector<InvoiceTemplateDefinition>& InvoiceTemplateRegistry::all() {
  using invoice_template_registry::define;
  using Ids = InvoiceTemplateIds;
  static const std::vector<InvoiceTemplateDefinition> catalogue = {
      define<Thermal58mmPdfTemplate>(Ids::thermal58mm, "Thermal 58mm"),
      define<ZorviBlueProPdfTemplate>(Ids::zorviBluePro, "Zorvi Blue Pro"),
      define<RoyalBusinessProPdfTemplate>(Ids::royalBusinessPro, "Royal Business Pro"),
      define<ModernGstProPdfTemplate>(Ids::modernGstPro, "Modern GST Pro"),
      define<CleanRetailInvoicePdfTemplate>(Ids::cleanRetailInvoice, "Clean Retail Invoice"),
      define<MarketplaceOrderInvoicePdfTemplate>(Ids::marketplaceOrderInvoice, "Marketplace Order Invoice"),
      define<QrPaymentProPdfTemplate>(Ids::qrPaymentPro, "QR Payment Pro"),
      define<ShopStampClassicPdfTemplate>(Ids::shopStampClassic, "Shop Stamp Classic"),
      define<CorporateLetterheadPdfTemplate>(Ids::corporateLetterhead, "Corporate Letterhead"),
      define<MinimalWhiteProfessionalPdfTemplate>(Ids::minimalWhiteProfessional, "Minimal White Professional"),
      define<WholesaleProInvoicePdfTemplate>(Ids::wholesaleProInvoice, "Wholesale Pro Invoice"),
      define<PremiumBlueOrangePdfTemplate>(Ids::premiumBlueOrange, "Premium Blue Orange"),
  };
  return catalogue;
}

bool InvoiceTemplateRegistry::isValid(const QString& id) {
  for (const auto& d : all()) {
    if (d.id() == id) return true;
  }
  return false;
}

const InvoiceTemplateDefinition& InvoiceTemplateRegistry::getById(const QString& id) {
  for (const auto& d : all()) {
    if (d.id() == id) return d;
  }
  for (const auto& d : all()) {
    if (d.id() == InvoiceTemplateIds::cleanRetailInvoice) return d;
  }
  return all().front();
}

}  // namespace zk
