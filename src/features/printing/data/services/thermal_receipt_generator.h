// Turns a bill into the exact bytes a 58 mm or 80 mm ESC/POS printer prints (the invoice
// receipt, one per copy) and builds the short test receipt. Printed texts are reduced to
// printable ASCII; the rupee prints as "Rs.".
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "features/printing/data/services/thermal_print_settings_storage.h"
#include "platform/async/clock.h"
#include "shared/models/bill.h"
#include "shared/models/business_profile.h"

namespace zk {

class NetworkImageCache;

class ThermalReceiptGenerator {
 public:
  // The logo comes through the image cache (none: no logo is printed).
  explicit ThermalReceiptGenerator(std::shared_ptr<NetworkImageCache> images = nullptr, Clock* clock = nullptr);
  virtual ~ThermalReceiptGenerator() = default;

  // The whole print job: one receipt per copy (copies clamped to 1..10).
  virtual QCoro::Task<QByteArray> buildInvoiceReceipt(Bill bill, std::optional<BusinessProfile> business,
                                                      ThermalReceiptPrintSettings settings);
  virtual QCoro::Task<QByteArray> buildTestReceipt(QString printerName);

  // The shared text rules of the receipt and its on-screen preview.
  // "•" becomes "-", everything outside 0x20..0x7E goes, then trimmed.
  static QString clean(const QString& text);
  // "Rs." for INR (also for no code), else the cleaned currency sign ("$").
  static QString printerCurrencyLabel(const QString& currencyCode);
  // The label and the amount with two decimals in the currency's grouping: "Rs. 1,23,456.00",
  // "$1,234.50".
  static QString fullAmount(const QString& currencyCode, double value);
  // The table form: "1,234.50", "250"; commas dropped when longer than 9 (58 mm) or 11 characters.
  static QString tableAmount(const QString& currencyCode, const QString& paperSize, double value);
  // The amount in words of a total, "(... Only)", in the lines it prints on: broken between words
  // into lines of its small font (42 characters on 58 mm, 64 on 80 mm).
  static QStringList amountInWordsLines(double total, const ThermalReceiptPrintSettings& settings);
  // A centred header text (the business name, its address, its phone) in the lines it prints on:
  // broken between words into lines of font A (32 characters on 58 mm, 48 on 80 mm).
  static QStringList headerLines(const QString& text, const ThermalReceiptPrintSettings& settings);
  // The QR payload of the receipt, or none.
  static std::optional<QString> qrData(const Bill& bill, const std::optional<BusinessProfile>& business);
  // The black-on-white QR image of the payload, 256 (58 mm) or 320 (80 mm) pixels square; fails
  // with "QR data is too large for thermal printing." when the modules do not fit.
  static QImage buildQrImage(const QString& payload, const ThermalReceiptPrintSettings& settings);
  // The logo ready for the raster: margins trimmed, sized for the paper, black and white.
  static std::optional<QImage> prepareLogo(const QImage& decoded, const ThermalReceiptPrintSettings& settings);
  // The logo of fetched bytes (any image format, at most 25 megapixels), ready for the raster.
  static std::optional<QImage> decodeLogo(const QByteArray& bytes, const ThermalReceiptPrintSettings& settings);
  // The crop of the logo to the pixels that are neither transparent nor near white.
  static QImage trimLogoPadding(const QImage& image);
  // "dd MMM yyyy" and "hh:mm a" of the receipt.
  static QString receiptDate(const QDateTime& moment);
  static QString receiptTime(const QDateTime& moment);

 private:
  QCoro::Task<std::optional<QImage>> loadLogo(std::optional<BusinessProfile> business,
                                              ThermalReceiptPrintSettings settings);
  Clock& clock() const;

  std::shared_ptr<NetworkImageCache> images_;
  Clock* clock_;
};

}  // namespace zk
