// A tax-focused A4 page: the business monogram, a grid of invoice facts, customer and shipping
// cards, the GST item table with its totals, the amount in words, bank details beside a live UPI
// payment code and the signature, and a notes footer.
#pragma once

#include <vector>

#include "features/templates/presentation/widgets/previews/invoice_preview.h"

namespace zk {

class ModernGstProPreview : public InvoicePreview {
  Q_OBJECT

 public:
  ModernGstProPreview(SampleInvoiceData data, bool compact = false, QWidget* parent = nullptr);
  void paintPage(QPainter& painter, const QSizeF& size) const override;

  // The PAN inside a 15-character GSTIN (its third to twelfth characters), else empty.
  static QString panFromGstin(const QString& gstin);
  // "YB" for "YOUR BUSINESS", "AS" for "Asha", empty for a blank name.
  static QString initials(const QString& name);
  // Without decimals when whole, else with two.
  static QString quantityText(double quantity);
  // A money text without its currency symbol, keeping a minus sign.
  static QString withoutSymbol(const QString& text);
  // The cells of the item rows drawn: the first five items only.
  static std::vector<QStringList> itemCells(const SampleInvoiceData& data);

 private:
  void paintHeader(QPainter& p, const QRectF& area) const;
  void paintParties(QPainter& p, const QRectF& area) const;
  void paintItems(QPainter& p, const QRectF& area) const;
  void paintPayment(QPainter& p, const QRectF& area) const;
  void paintNotes(QPainter& p, const QRectF& area) const;
};

}  // namespace zk
