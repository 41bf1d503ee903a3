// The bill drawn as an on-screen receipt: business and invoice heading, the
// customer with payment mode, due date and sales person, the lines, the
// totals with the GST halves, the amount in words and the UPI QR, and the
// signatory. The bill details screen and the bill preview both show it; the
// details screen's card also makes the image that "Share as Image" sends.
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include "shared/models/bill.h"
#include "shared/models/business_profile.h"
#include "shared/models/invoice_settings.h"
#include "shared/models/product.h"

namespace zk {

class ProviderContainer;

class NetworkImageCache;

struct BillReceiptOptions {
  // The preview names a bill without a number "#DRAFT"; the details screen
  // uses the display number ("#DRAFT-1a2b3c4d").
  bool shortDraftNumber = false;
  // A tap on the QR opens the large QR dialog (details screen only).
  bool qrTappable = false;
  // The SKU line under an item name wraps instead of ending in an ellipsis.
  bool wrapSku = false;
};

struct BillReceiptData {
  Bill bill;  // recalculated
  std::optional<BusinessProfile> profile;
  std::optional<InvoiceSettings> settings;
  QHash<QString, Product> products;
  bool showQr = true;

  // The bill with what the providers hold now: the profile, the invoice
  // settings (the QR shows without them) and the live products by id; any
  // of them missing leaves its fallback.
  static BillReceiptData fromProviders(ProviderContainer& container, Bill bill);
};

// The texts the details header shares with the card.
namespace bill_receipt {
// "#" + the trimmed invoice number, else "#DRAFT-" / "#INV-" + 8 characters of the id.
QString displayNumber(const Bill& bill);
QString dateText(const BillReceiptData& data);
QString timeText(const Bill& bill);
// The bill's stored due date first, then the notes' due date, then creation
// plus the settings' due days (6 without settings).
QString dueText(const BillReceiptData& data);
// The payment link the QR carries, or none.
std::optional<QString> qrData(const BillReceiptData& data);
// The rate of each GST half in its shortest form with ".0": "9.0".
QString halfRateText(const Bill& bill);
// The extra charges and the round-off of the totals, resolved as the invoice
// PDF does: the stored charges when the bill has any (its round-off as
// stored), else the notes' charges with the round-off less their sum.
struct ChargesAndRoundOff {
  double charges = 0.0;
  double roundOff = 0.0;
};
ChargesAndRoundOff chargesAndRoundOff(const Bill& bill);
}  // namespace bill_receipt

// A QR code painted square in its widget; a QR icon when the text cannot be
// encoded.
class BillQrView : public QWidget {
  Q_OBJECT
 public:
  BillQrView(QString data, int side, QWidget* parent = nullptr);
  const QString& data() const { return data_; }

 Q_SIGNALS:
  void tapped();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseReleaseEvent(class QMouseEvent* e) override;

 private:
  QString data_;
};

class BillReceiptCard : public QWidget {
  Q_OBJECT
 public:
  BillReceiptCard(BillReceiptData data, BillReceiptOptions options, std::shared_ptr<NetworkImageCache> images,
                  QWidget* parent = nullptr);

  // The card as a PNG image at the given pixel ratio.
  QByteArray renderPng(double pixelRatio = 3.0);
  BillQrView* qrView() const { return qr_; }
  void showLargeQr();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* buildHeader();
  QWidget* buildCustomer();
  QWidget* buildItemsHeader();
  QWidget* buildItemRow(int number, const BillItem& item);
  QWidget* buildTotals();
  QWidget* buildFooter();
  void updateHsnColumns();

  BillReceiptData data_;
  BillReceiptOptions options_;
  std::shared_ptr<NetworkImageCache> images_;
  BillQrView* qr_ = nullptr;
  QWidget* hsnHeader_ = nullptr;
};

}  // namespace zk
