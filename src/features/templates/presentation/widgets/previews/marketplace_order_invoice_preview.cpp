#include "features/templates/presentation/widgets/previews/marketplace_order_invoice_preview.h"

#include "features/templates/presentation/widgets/previews/template_preview_builders.h"

namespace zk {

CardInvoiceStyle MarketplaceOrderInvoicePreview::pageStyle() {
  CardInvoiceStyle s;
  s.header = CardInvoiceStyle::Header::marketplace;
  s.primary = QColor(0x4338CA);
  s.accent = QColor(0x059669);
  s.detailsFill = QColor(0xEEF2FF);
  s.totalFill = QColor(0xD1FAE5);
  s.tagline = QStringLiteral("Marketplace Order Invoice");
  s.fromTitle = QStringLiteral("Seller (Wholesaler)");
  s.toTitle = QStringLiteral("Buyer (Retailer)");
  s.liveQr = true;
  s.showDueRow = true;
  return s;
}

MarketplaceOrderInvoicePreview::MarketplaceOrderInvoicePreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : CardInvoicePreview(pageStyle(), std::move(data), compact, parent) {}

QWidget* buildMarketplaceOrderInvoicePreview(const SampleInvoiceData& data, bool compact) { return new MarketplaceOrderInvoicePreview(data, compact); }

}  // namespace zk
