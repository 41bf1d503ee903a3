/*
 * Fills in the card skeleton for a design centred on paying by QR code. The header, footer,
 * details card and words differ from the defaults in style and captions, while the payment blocks
 * are replaced by a tinted panel of their own. The base class calls these overrides while it
 * builds the document and places the panel between the amount in words and the notes. The shared
 * instance keeps no state from one invoice to the next.
 */
#include "features/billing/data/services/pdf/templates/qr_payment_pro_pdf_template.h"

namespace zk {

const QrPaymentProPdfTemplate& QrPaymentProPdfTemplate::instance() {
  // One const object, made on first use, serves all callers.
  static const QrPaymentProPdfTemplate renderer;
  return renderer;
}

const PdfInvoiceTheme& QrPaymentProPdfTemplate::theme() const {
  // A static local, so the reference returned here outlives each build that uses it.
  static const PdfInvoiceTheme t{.primaryColor = QColor(0x2563EB),
                                 .accentColor = QColor(0xEA580C),
                                 .textColor = QColor(0x0F172A),
                                 .mutedColor = QColor(0x64748B),
                                 .borderColor = QColor(0xE2E8F0),
                                 .surfaceColor = QColor(0xEFF6FF)};
  return t;
}

pdf::BlockPtr QrPaymentProPdfTemplate::buildHeader(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  // The left part expands into what the title column leaves, and inside it the seller's name
  // expands into what the logo leaves. No placeholder is drawn here when logo returns null.
  pdf::BlockPtr headerRow = pdf::row(
      {pdf::expanded(pdf::row({logo(c, 32, 10),
                               pdf::expanded(pdf::column(
                                   {pdf::text(c.seller.name.value_or(QString()), t.style(15, QColor(0x2563EB), true)),
                                    pdf::text(QStringLiteral("FAST UPI PAYMENTS ENABLED"), t.style(7.5, QColor(0xEA580C), true))}))},
                              {.crossAxis = pdf::CrossAxisAlignment::center})),
       pdf::column({pdf::text(title(c), t.style(15, QColor(0x0F172A), true)), pdf::vspace(2),
                    pdf::text(c.invoiceNumber, t.style(9.5, QColor(0x2563EB), true))},
                   {.crossAxis = pdf::CrossAxisAlignment::end})},
      {.mainAxis = pdf::MainAxisAlignment::spaceBetween, .crossAxis = pdf::CrossAxisAlignment::center});
  // Stretching the column is what carries the rule across the full width of the page's content.
  return pdf::column({headerRow, pdf::vspace(6), pdf::hrule(1.5, QColor(0x2563EB))},
                     {.crossAxis = pdf::CrossAxisAlignment::stretch});
}

pdf::BlockPtr QrPaymentProPdfTemplate::buildFooter(const InvoicePdfRenderContext& c) const {
  return thanksFooter(c, 1.2, QColor(0x2563EB), 8, theme().style(10, QColor(0x2563EB), true));
}

pdf::BlockPtr QrPaymentProPdfTemplate::buildInvoiceDetailsCard(const InvoicePdfRenderContext& c) const {
  // The theme is passed on as well as the styles because detailsCard takes the status colour from
  // it, overriding the value colour set here.
  const PdfInvoiceTheme& t = theme();
  // The collection mode is the bill's own payment mode.
  return detailsCard(
      detailsItems(c, QStringLiteral("INVOICE DATE"), QStringLiteral("PAYMENT DUE"), QStringLiteral("COLLECTION MODE")),
      {.fill = QColor(0xEFF6FF),
       .borderColor = QColor(0x2563EB),
       .borderWidth = 0.5,
       .caption = t.style(7, QColor(0x2563EB), true),
       .value = t.style(9, QColor(0x0F172A), true)},
      t);
}

pdf::BlockPtr QrPaymentProPdfTemplate::buildAmountInWords(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  // The gap of 2 pt, the 12 pt below and the missing frame are the defaults of WordsStyle.
  return wordsBlock(c, {.caption = QStringLiteral("AMOUNT IN WORDS"),
                        .captionStyle = t.style(7.5, QColor(0x64748B), true),
                        .wordsStyle = t.style(9, QColor(0x0F172A), true)});
}

// Replaces the stacked or side-by-side arrangement of the base class. It does not read
// paymentLayout(), so qrSize, gapAfterQr, gapAfterInstructions and qrBesideInstructions have no
// effect on this panel; its sizes are the numbers written below.
pdf::Blocks QrPaymentProPdfTemplate::buildPaymentBlocks(const InvoicePdfRenderContext& c) const {
  const PdfInvoiceTheme& t = theme();
  // This test also guards the use of qrData further down, which is dereferenced only when qr is
  // true.
  const bool qr = c.showQr && c.assets.hasQr();
  const bool instructions = c.settings.showPaymentInstructions;
  // With an empty list the notes follow the amount in words directly, without a panel or its gap.
  if (!qr && !instructions) return {};
  pdf::Blocks texts{pdf::text(QStringLiteral("Scan to Pay"), t.style(11, QColor(0x2563EB), true))};
  // A missing ID and one made only of spaces both end up empty here, so neither prints a bare "UPI
  // ID: " label.
  const QString upi = c.seller.upiId.value_or(QString()).trimmed();
  if (!upi.isEmpty()) texts.push_back(pdf::text(QStringLiteral("UPI ID: ") + upi, t.style(8.5, t.mutedColor)));
  texts.push_back(pdf::vspace(4));
  texts.push_back(pdf::text(QStringLiteral("Verify payment status before delivery/settlement."),
                            t.style(7.5, QColor(0xD32F2F), true)));
  pdf::Blocks panelRow;
  if (qr) {
    // The code is 69 pt because the 75 pt box loses 3 pt of padding on each side: 75 - 2 * 3 = 69.
    // Change the three numbers together. The white fill keeps a light margin around the code on
    // the tinted panel.
    panelRow.push_back(pdf::box({.width = 75, .height = 75, .padding = pdf::Insets::all(3),
                                 .decoration = {.fill = QColor(0xFFFFFF)}},
                                pdf::qrCode(*c.assets.qrData, {.size = 69})));
    panelRow.push_back(pdf::hspace(12));
  }
  // The texts take the width left in the panel. With a code they start 10 + 75 + 12 = 97 pt from
  // its left edge, without one at the 10 pt padding. The list is moved from here, so add further
  // lines before this point.
  panelRow.push_back(pdf::expanded(pdf::column(std::move(texts))));
  pdf::Blocks blocks{pdf::box({.padding = pdf::Insets::all(10),
                               .decoration = {.fill = QColor(0xEFF6FF),
                                              .border = pdf::Border::all(0.8, QColor(0x2563EB)),
                                              .radii = pdf::Radii::all(6)}},
                              pdf::row(std::move(panelRow), {.crossAxis = pdf::CrossAxisAlignment::center})),
                     pdf::vspace(12)};
  // The separate instructions are built only when no code is drawn; with a code the panel stands
  // alone, which keeps the left column shorter.
  if (instructions && !qr) {
    pdf::BlockPtr details = PdfInvoiceTermsFooter::buildPaymentInstructions(c, t);
    // A spacer means there is nothing to print, and skipping it avoids a second 12 pt gap under
    // the panel.
    if (!details->isSpacer()) {
      blocks.push_back(details);
      blocks.push_back(pdf::vspace(12));
    }
  }
  return blocks;
}

}  // namespace zk
