#include "features/templates/presentation/widgets/previews/corporate_letterhead_preview.h"

#include "features/templates/presentation/widgets/previews/template_preview_builders.h"

namespace zk {

CardInvoiceStyle CorporateLetterheadPreview::pageStyle() {
  CardInvoiceStyle s;
  s.header = CardInvoiceStyle::Header::letterhead;
  s.primary = QColor(0x1E3A8A);
  s.accent = QColor(0xB45309);
  s.page = QColor(0xEEF2F7);
  s.detailsFill = QColor(0xF8FAFC);
  s.totalFill = QColor(0xE0E7FF);
  s.titleFace = PreviewFace::serif;
  s.tagline.clear();
  s.stamp = CardInvoiceStyle::Stamp::square;
  return s;
}

CorporateLetterheadPreview::CorporateLetterheadPreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : CardInvoicePreview(pageStyle(), std::move(data), compact, parent) {}

QWidget* buildCorporateLetterheadPreview(const SampleInvoiceData& data, bool compact) { return new CorporateLetterheadPreview(data, compact); }

}  // namespace zk
