// The device's receipt print settings (paper width, copies, density, alignment and the
// optional blocks), kept as one JSON text under "thermalPrinterSettings" in the local store.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "platform/escpos/escpos_builder.h"
#include "platform/value/value.h"

namespace zk {

class LocalStorageService;

struct ThermalReceiptPrintSettings {
  QString paperSize = QStringLiteral("58mm");  // "58mm" or "80mm"
  int copies = 1;                              // 1..10
  QString density = QStringLiteral("Medium");  // "Light", "Medium" or "Dark"
  QString alignment = QStringLiteral("Center");  // "Left" or "Center"
  bool showLogo = true;
  bool showQrCode = true;
  bool showDivider = true;

  // The one default record, answered by every failed or empty load.
  static const ThermalReceiptPrintSettings& defaults();

  bool isLight() const { return density == QLatin1String("Light"); }
  bool isDark() const { return density == QLatin1String("Dark"); }
  bool is80mm() const { return paperSize == QLatin1String("80mm"); }
  escpos::Align posAlignment() const {
    return alignment == QLatin1String("Center") ? escpos::Align::center : escpos::Align::left;
  }
  escpos::PaperSize posPaperSize() const { return is80mm() ? escpos::PaperSize::mm80 : escpos::PaperSize::mm58; }

  friend bool operator==(const ThermalReceiptPrintSettings&, const ThermalReceiptPrintSettings&) = default;
};

class LocalThermalPrintSettingsStorage {
 public:
  explicit LocalThermalPrintSettingsStorage(std::shared_ptr<LocalStorageService> storage);
  virtual ~LocalThermalPrintSettingsStorage() = default;

  // Never fails: every error gives the defaults.
  virtual QCoro::Task<ThermalReceiptPrintSettings> load();
  // Sanitises and writes; a failure of the store propagates.
  virtual QCoro::Task<void> save(ThermalReceiptPrintSettings settings);

  // The clamping rule of load and save: unknown texts become the defaults, copies 1..10.
  static ThermalReceiptPrintSettings sanitizedSettings(const ThermalReceiptPrintSettings& settings);
  // A boolean as stored: booleans as they are, "false" in any case false, anything else true.
  static bool readBool(const Value& value);
  // The settings of a stored JSON text; the defaults for a blank or unreadable one.
  static ThermalReceiptPrintSettings fromStoredText(const QString& text);
  static QString toStoredText(const ThermalReceiptPrintSettings& settings);

 private:
  std::shared_ptr<LocalStorageService> storage_;
};

}  // namespace zk
