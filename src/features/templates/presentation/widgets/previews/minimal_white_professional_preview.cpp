#include "features/templates/presentation/widgets/previews/minimal_white_professional_preview.h"

#include "features/templates/presentation/widgets/previews/template_preview_builders.h"

namespace zk {

CardInvoiceStyle MinimalWhiteProfessionalPreview::pageStyle() {
  CardInvoiceStyle s;
  s.header = CardInvoiceStyle::Header::minimal;
  s.primary = QColor(0x334155);
  s.accent = QColor(0x2563EB);
  s.page = QColor(0xF8FAFC);
  s.detailsFill = Qt::white;
  s.totalFill = QColor(0xEFF6FF);
  s.tagline.clear();
  s.title = QStringLiteral("INVOICE");
  s.stamp = CardInvoiceStyle::Stamp::none;
  return s;
}

MinimalWhiteProfessionalPreview::MinimalWhiteProfessionalPreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : CardInvoicePreview(pageStyle(), std::move(data), compact, parent) {}

QWidget* buildMinimalWhiteProfessionalPreview(const SampleInvoiceData& data, bool compact) { return new MinimalWhiteProfessionalPreview(data, compact); }

}  // namespace zk
