/*
 * Supplies the colours, header, footer and details card that set this template apart from its card
 * base class. One shared const object serves all callers of instance(), and each block is built
 * afresh from the render context. Several colours are written out again as literals next to the
 * theme, so a change of palette has to touch both places.
 */
#include "features/billing/data/services/pdf/templates/clean_retail_invoice_pdf_template.h"

#include "features/billing/data/services/pdf/components/pdf_invoice_formatters.h"

namespace zk {

const CleanRetailInvoicePdfTemplate& CleanRetailInvoicePdfTemplate::instance() {
  // Built on the first call and kept until the program ends, so references handed out stay valid
  // across suspended tasks.
  static const CleanRetailInvoicePdfTemplate renderer;
  return renderer;
}

const PdfInvoiceTheme& CleanRetailInvoicePdfTemplate::theme() const {
  static const PdfInvoiceTheme t{.primaryColor = QColor(0x2563EB),
                                 .accentColor = QColor(0x2563EB),
                                 .textColor = QColor(0x1E293B),
                                 .mutedColor = QColor(0x64748B),
                                 .borderColor = QColor(0xE2E8F0),
                                 .surfaceColor = QColor(0xF8FAFC)};
  return t;
}

pdf::BlockPtr CleanRetailInvoicePdfTemplate::buildHeader(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  // A missing seller name gives an empty text, so the identity column has at least one block.
  pdf::Blocks identity{pdf::text(c.seller.name.value_or(QString()), t.style(14, QColor(0x2563EB), true))};
  const QString contact = c.seller.contactName.value_or(QString());
  // The contact line is added only when there is a name, so no bare "Prop: " is printed.
  if (!contact.isEmpty()) {
    identity.push_back(pdf::text(QStringLiteral("Prop: ") + contact, t.mutedTextStyle().withSize(8)));
  }
  return pdf::row(
      {pdf::expanded(pdf::row({logo(c, 32, 10), pdf::expanded(pdf::column(std::move(identity)))},
                              {.crossAxis = pdf::CrossAxisAlignment::start})),
       pdf::column({pdf::text(title(c), t.style(16, QColor(0x1E293B), true)),
                    pdf::text(c.invoiceNumber, t.style(10, QColor(0x2563EB), true))},
                   {.crossAxis = pdf::CrossAxisAlignment::end})},
      {.mainAxis = pdf::MainAxisAlignment::spaceBetween, .crossAxis = pdf::CrossAxisAlignment::start});
}

pdf::BlockPtr CleanRetailInvoicePdfTemplate::buildFooter(const InvoicePdfRenderContext& c) const {
  return thanksFooter(c, 0.5, QColor(0xE2E8F0), 8, theme().style(9, theme().textColor, true));
}

pdf::BlockPtr CleanRetailInvoicePdfTemplate::buildInvoiceDetailsCard(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  // Only the captions and looks are set here; the entries themselves come from detailsItems, which
  // gets the whole context.
  return detailsCard(detailsItems(c, QStringLiteral("DATE"), QStringLiteral("DUE DATE"), QStringLiteral("MODE")),
                     {.fill = QColor(0xF8FAFC),
                      .borderColor = QColor(0xE2E8F0),
                      .caption = t.style(7.5, t.mutedColor, true),
                      .value = t.style(9, QColor(0x1E293B), true)},
                     t);
}

}  // namespace zk
