// A template's constant palette, base size and corner radius.
#pragma once

#include <QColor>

#include "features/billing/data/services/pdf/components/pdf_invoice_document.h"

namespace zk {

struct PdfInvoiceTheme {
  QColor primaryColor;
  QColor accentColor;
  QColor textColor;
  QColor mutedColor;
  QColor borderColor;
  QColor surfaceColor;
  QColor successColor = QColor(0x2E7D32);
  QColor dangerColor = QColor(0xD32F2F);
  QColor warningColor = QColor(0xED6C02);
  double baseFontSize = 9;
  double radius = 6;
  bool compact = false;

  pdf::TextStyle textStyle() const { return PdfInvoiceFonts::document().withColor(textColor).withSize(baseFontSize); }
  pdf::TextStyle boldTextStyle() const { return textStyle().withBold(); }
  pdf::TextStyle mutedTextStyle() const {
    return PdfInvoiceFonts::document().withColor(mutedColor).withSize(baseFontSize - 1);
  }
  // The document face in a colour and size, for the templates' own texts.
  pdf::TextStyle style(double size, const QColor& color, bool bold = false) const {
    return PdfInvoiceFonts::document().withSize(size).withColor(color).withBold(bold);
  }
};

}  // namespace zk
