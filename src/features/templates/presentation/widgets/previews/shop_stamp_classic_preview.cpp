/*
 * Sets up a card invoice in serif type with slate and rust colours, a double frame and dense
 * spacing, and builds the widget from it. The style goes to the CardInvoicePreview base together
 * with the sample data, and no painting is done here.
 */
#include "features/templates/presentation/widgets/previews/shop_stamp_classic_preview.h"

#include "features/templates/presentation/widgets/previews/template_preview_builders.h"

namespace zk {

CardInvoiceStyle ShopStampClassicPreview::pageStyle() {
  // Starts from a default CardInvoiceStyle, so a field not assigned below keeps its default.
  CardInvoiceStyle s;
  s.header = CardInvoiceStyle::Header::letterhead;
  s.primary = QColor(0x334155);
  s.accent = QColor(0x9A3412);
  s.page = QColor(0xF1F5F9);
  s.detailsFill = QColor(0xF8FAFC);
  s.totalFill = QColor(0xFFEDD5);
  s.titleFace = PreviewFace::serif;
  s.tagline = QStringLiteral("Estd. Retail & Wholesale Shop");
  s.stamp = CardInvoiceStyle::Stamp::square;
  s.stampLabel = QStringLiteral("SHOP SEAL");
  s.showUpi = false;
  s.doubleFrame = true;
  s.dense = true;
  return s;
}

ShopStampClassicPreview::ShopStampClassicPreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : CardInvoicePreview(pageStyle(), std::move(data), compact, parent) {}

QWidget* buildShopStampClassicPreview(const SampleInvoiceData& data, bool compact) { return new ShopStampClassicPreview(data, compact); }

}  // namespace zk
