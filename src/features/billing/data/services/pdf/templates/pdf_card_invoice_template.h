// The skeleton the card-style A4 templates share: a header, the two party blocks, an invoice
// details card, the items table, and a payment and totals section, on the multi-page frame. Each
// template gives its theme, header, details card and footer, and adjusts the payment section.
#pragma once

#include <optional>

#include "features/billing/data/services/pdf/components/pdf_invoice_blocks.h"
#include "features/billing/data/services/pdf/pdf_invoice_template_renderer.h"

namespace zk {

class PdfCardInvoiceTemplate : public PdfInvoiceTemplateRenderer {
 public:
  pdf::Document buildDocument(const InvoicePdfRenderContext& context) const override;

  // One caption and value of a details card; a status value is coloured by what it says.
  struct DetailsItem {
    QString caption;
    QString value;
    bool isStatus = false;
  };
  struct DetailsCardStyle {
    std::optional<QColor> fill;
    QColor borderColor;
    double borderWidth = 0.6;
    double paddingHorizontal = 12;
    double paddingVertical = 8;
    pdf::TextStyle caption;
    double gap = 2;
    pdf::TextStyle value;
  };
  // The items spread across a rounded box, the first at the left edge and the last at the right.
  static pdf::BlockPtr detailsCard(const std::vector<DetailsItem>& items, const DetailsCardStyle& style,
                                   const PdfInvoiceTheme& theme);
  // The date, the due date (when there is one), the payment mode under `modeCaption` (left out
  // without one) and the status.
  static std::vector<DetailsItem> detailsItems(const InvoicePdfRenderContext& context, const QString& dateCaption,
                                               const QString& dueCaption, const std::optional<QString>& modeCaption);
  // The status colour: UNPAID and OVERDUE red, PAID green, anything else orange.
  static QColor statusColor(const QString& upperValue, const PdfInvoiceTheme& theme);
  // A full-width rule, a gap and "Thank you for your business!" at the left; the rule alone when
  // the printed terms already thank the customer, so the page never says it twice.
  static pdf::BlockPtr thanksFooter(const InvoicePdfRenderContext& context, double ruleHeight, const QColor& ruleColor,
                                    double gap, const pdf::TextStyle& style);
  // "TAX INVOICE" when GST is shown and the seller has a GSTIN, else "INVOICE".
  static QString title(const InvoicePdfRenderContext& context);
  // The caption and the amount in words under it, optionally in a box; empty unless in rupees.
  struct WordsStyle {
    QString caption;
    pdf::TextStyle captionStyle;
    double gap = 2;
    pdf::TextStyle wordsStyle;
    std::optional<pdf::Decoration> frame;  // with 8 pt padding
    double gapAfter = 12;
  };
  static pdf::BlockPtr wordsBlock(const InvoicePdfRenderContext& context, const WordsStyle& style);
  // A square with a letter or sign in it, standing in for a missing logo.
  static pdf::BlockPtr placeholderMark(double side, const QColor& fill, const QString& mark, double markSize,
                                       double rightMargin);
  // The logo fitted into a square, with room on its right; none when it is not to be drawn.
  static pdf::BlockPtr logo(const InvoicePdfRenderContext& context, double side, double rightMargin);

 protected:
  struct BodyGaps {
    double top = 12;
    double afterParties = 12;
    double afterDetails = 16;
    double afterTable = 16;
  };
  // The parts of the payment section's left and right columns.
  struct PaymentLayout {
    double qrSize = 70;
    double gapAfterGst = 14;
    double gapAfterQr = 12;
    double gapAfterInstructions = 12;
    double gapBeforeTerms = 8;
    double gapBeforeSignature = 16;
    double totalsWidth = 220;
    bool totalsBorder = true;
    double columnsGap = 20;
    // The QR block and the payment instructions in one row rather than one under the other: the
    // taller headers and boxed parties of some designs leave too little room for the stack, and
    // an everyday bill should still keep to one page.
    bool qrBesideInstructions = false;
  };

  virtual const PdfInvoiceTheme& theme() const = 0;
  virtual BodyGaps bodyGaps() const { return {}; }
  virtual bool boxedParties() const { return true; }
  virtual PaymentLayout paymentLayout() const { return {}; }

  virtual pdf::BlockPtr buildHeader(const InvoicePdfRenderContext& context) const = 0;
  virtual pdf::BlockPtr buildFooter(const InvoicePdfRenderContext& context) const = 0;
  virtual pdf::BlockPtr buildInvoiceDetailsCard(const InvoicePdfRenderContext& context) const = 0;
  // The body in order; the default puts the parties above the details card.
  virtual pdf::Blocks buildBody(const InvoicePdfRenderContext& context) const;

  // The section: the GST breakup, then the row of words, payment and notes beside the totals.
  pdf::BlockPtr buildPaymentTotalsAndGst(const InvoicePdfRenderContext& context) const;
  // The amount in words at the top of the left column (empty for an invoice not in rupees).
  virtual pdf::BlockPtr buildAmountInWords(const InvoicePdfRenderContext& context) const;
  // What stands between the words and the notes: the QR block and the payment instructions.
  virtual pdf::Blocks buildPaymentBlocks(const InvoicePdfRenderContext& context) const;
  // The notes and terms at the foot of the left column.
  virtual pdf::Blocks buildNotesAndTerms(const InvoicePdfRenderContext& context) const;
  // The block under the totals.
  virtual pdf::BlockPtr buildSignatureBlock(const InvoicePdfRenderContext& context) const;
};

}  // namespace zk
