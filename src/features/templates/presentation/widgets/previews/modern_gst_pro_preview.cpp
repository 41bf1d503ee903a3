#include "features/templates/presentation/widgets/previews/modern_gst_pro_preview.h"

#include "features/templates/presentation/widgets/previews/template_preview_builders.h"

namespace zk {

CardInvoiceStyle ModernGstProPreview::pageStyle() {
  CardInvoiceStyle s;
  s.header = CardInvoiceStyle::Header::monogram;
  s.primary = QColor(0x0646C5);
  s.accent = QColor(0x0646C5);
  s.page = QColor(0xE9EDF3);
  s.ink = QColor(0x111827);
  s.muted = QColor(0x4B5563);
  s.line = QColor(0xB8BEC8);
  s.cardBorder = QColor(0xC9CDD3);
  s.detailsFill = QColor(0xFAFAFB);
  s.totalFill = QColor(0xE8EEFB);
  s.tagline.clear();
  s.toTitle = QStringLiteral("Customer Details");
  s.fromTitle = QStringLiteral("Business Details");
  s.liveQr = true;
  s.showDueRow = true;
  return s;
}

ModernGstProPreview::ModernGstProPreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : CardInvoicePreview(pageStyle(), std::move(data), compact, parent) {}

QWidget* buildModernGstProPreview(const SampleInvoiceData& data, bool compact) { return new ModernGstProPreview(data, compact); }

}  // namespace zk
