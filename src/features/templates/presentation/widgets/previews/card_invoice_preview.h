// The A4 invoice page most template previews share: a header, the two parties, the invoice
// facts, the item table, payment, totals, stamp and signature, and a footer. Each template gives
// its palette and the blocks it shows.
#pragma once

#include <QColor>
#include <QString>

#include "features/templates/presentation/widgets/previews/invoice_preview.h"

namespace zk {

struct CardInvoiceStyle {
  enum class Header { band, letterhead, minimal, royal, monogram, marketplace };
  enum class Stamp { none, circle, square };

  Header header = Header::band;
  QColor page = QColor(0xF3F4F6);
  QColor cardBorder = QColor(0xE2E8F0);
  QColor primary = QColor(0x0D47A1);    // header band, table header, headings
  QColor accent = QColor(0xFF6F00);     // badge, party titles, grand total
  QColor ink = QColor(0x0F172A);
  QColor muted = QColor(0x64748B);
  QColor line = QColor(0xE2E8F0);
  QColor detailsFill = QColor(0xF0F4F8);
  QColor totalFill = QColor(0xFFF3E0);
  QColor success = QColor(0x16A34A);
  QColor headerText = Qt::white;
  QString tagline = QStringLiteral("ZorviKavro Premium billing");
  QString title = QStringLiteral("TAX INVOICE");
  QString fromTitle = QStringLiteral("Bill From");
  QString toTitle = QStringLiteral("Bill To");
  PreviewFace titleFace = PreviewFace::sans;
  Stamp stamp = Stamp::circle;
  QString stampLabel = QStringLiteral("STAMP");
  bool showUpi = true;
  bool liveQr = false;  // an encoded payment QR in place of the glyph
  bool showHsn = true;
  bool showTaxRows = true;
  bool showDueRow = false;
  bool doubleFrame = false;
  bool dense = false;  // the smaller text, gaps and rows of the data-heavy designs
  int defaultDueDays = 15;
  QString footerLeft = QStringLiteral("Thank you for your business!");
};

class CardInvoicePreview : public InvoicePreview {
  Q_OBJECT

 public:
  CardInvoicePreview(CardInvoiceStyle style, SampleInvoiceData data, bool compact, QWidget* parent = nullptr);

  void paintPage(QPainter& painter, const QSizeF& size) const override;
  const CardInvoiceStyle& style() const { return style_; }

  // How many item rows fit a table body of this height (a "+ n more" line takes one row when
  // not all fit).
  static int rowsThatFit(double bodyHeight, double rowHeight, int itemCount);

 private:
  double paintHeader(QPainter& p, const QRectF& card) const;
  double paintParties(QPainter& p, const QRectF& area) const;
  double paintDetails(QPainter& p, const QRectF& area) const;
  void paintItems(QPainter& p, const QRectF& area) const;
  void paintPaymentAndTotals(QPainter& p, const QRectF& area) const;
  void paintFooter(QPainter& p, const QRectF& area) const;

  CardInvoiceStyle style_;
};

// What the previews show of a bill's payment: the stored words in capitals; the demo's fixed
// decoration; none for a real bill that says nothing.
QString previewPaymentStatus(const SampleInvoiceData& data);
QString previewPaymentMode(const SampleInvoiceData& data);
// The due date to show: the data's, the demo's invoice date plus `days` calendar days, else none.
std::optional<QDateTime> previewDueDate(const SampleInvoiceData& data, int days);
// "CGST (9%)" when every line shares the rate, "CGST" when they differ; the demo shows 6%.
QString previewHalfTaxLabel(const SampleInvoiceData& data, const QString& name);
// Draws a payment QR of `link` filling `box`, modules edge to edge; false when it cannot be encoded.
bool paintPaymentQr(QPainter& p, const QRectF& box, const QString& link);
// A fixed QR-like glyph (the Material qr_code icon).
void paintQrGlyph(QPainter& p, const QRectF& box, const QColor& color);

}  // namespace zk
