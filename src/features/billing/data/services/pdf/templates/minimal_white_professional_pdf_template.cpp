/*
 * Builds a plain, light variant of the card invoice by overriding the header, footer, details card
 * and amount in words; the remaining parts come from the base class. The overrides mostly choose
 * colours, sizes and captions and pass them to helpers inherited from that class. Several colours
 * are written out again in the builders instead of being read from theme(), so a palette change
 * has to be made in both places.
 */
#include "features/billing/data/services/pdf/templates/minimal_white_professional_pdf_template.h"

namespace zk {

const MinimalWhiteProfessionalPdfTemplate& MinimalWhiteProfessionalPdfTemplate::instance() {
  static const MinimalWhiteProfessionalPdfTemplate renderer;
  return renderer;
}

const PdfInvoiceTheme& MinimalWhiteProfessionalPdfTemplate::theme() const {
  // Primary and accent are the same blue, so parts drawn in either colour look alike. The object
  // is created on first use and shared afterwards.
  static const PdfInvoiceTheme t{.primaryColor = QColor(0x3B82F6),
                                 .accentColor = QColor(0x3B82F6),
                                 .textColor = QColor(0x1E293B),
                                 .mutedColor = QColor(0x64748B),
                                 .borderColor = QColor(0xE2E8F0),
                                 .surfaceColor = QColor(0xFAFAFA)};
  return t;
}

pdf::BlockPtr MinimalWhiteProfessionalPdfTemplate::buildHeader(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  pdf::Blocks identity{pdf::text(c.seller.name.value_or(QString()), t.style(14, QColor(0x1E293B), true))};
  // An absent and an empty contact name are treated alike: the "Prop: " line and the gap before it
  // are both left out.
  const QString contact = c.seller.contactName.value_or(QString());
  if (!contact.isEmpty()) {
    identity.push_back(pdf::vspace(2));
    identity.push_back(pdf::text(QStringLiteral("Prop: ") + contact, t.style(8, t.mutedColor)));
  }
  pdf::BlockPtr headerRow = pdf::row(
      {pdf::expanded(pdf::row({logo(c, 32, 10), pdf::expanded(pdf::column(std::move(identity)))},
                              {.crossAxis = pdf::CrossAxisAlignment::start})),
       pdf::column({pdf::text(title(c), t.style(16, QColor(0x1E293B), true)), pdf::vspace(2),
                    pdf::text(QStringLiteral("No. ") + c.invoiceNumber, t.style(9, t.mutedColor))},
                   {.crossAxis = pdf::CrossAxisAlignment::end})},
      {.mainAxis = pdf::MainAxisAlignment::spaceBetween, .crossAxis = pdf::CrossAxisAlignment::start});
  // Stretching gives the rule the full width of the header. Its blue repeats the theme's primary
  // colour.
  return pdf::column({headerRow, pdf::vspace(8), pdf::hrule(1, QColor(0x3B82F6))},
                     {.crossAxis = pdf::CrossAxisAlignment::stretch});
}

pdf::BlockPtr MinimalWhiteProfessionalPdfTemplate::buildFooter(const InvoicePdfRenderContext& c) const {
  return thanksFooter(c, 0.5, QColor(0x3B82F6), 8, theme().style(9, QColor(0x1E293B), true));
}

pdf::BlockPtr MinimalWhiteProfessionalPdfTemplate::buildInvoiceDetailsCard(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  // The fill and border repeat the theme's surface and border colours, so the card matches the
  // rest of the page only while the two sets agree.
  return detailsCard(detailsItems(c, QStringLiteral("DATE"), QStringLiteral("DUE DATE"), QStringLiteral("MODE")),
                     {.fill = QColor(0xFAFAFA),
                      .borderColor = QColor(0xE2E8F0),
                      .caption = t.style(7.5, t.mutedColor, true),
                      .value = t.style(9, QColor(0x1E293B), true)},
                     t);
}

pdf::BlockPtr MinimalWhiteProfessionalPdfTemplate::buildAmountInWords(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  // The gap is set to 0 on purpose of this layout; leaving it out would take the default of the
  // options type instead.
  return wordsBlock(c, {.caption = QStringLiteral("Amount in Words:"),
                        .captionStyle = t.style(7.5, t.mutedColor, true),
                        .gap = 0,
                        .wordsStyle = t.style(9, QColor(0x1E293B), true)});
}

}  // namespace zk
