// The options of a thermal (roll) PDF chosen on the thermal print preview.
#pragma once

#include <QString>

namespace zk {

struct ThermalPdfSettings {
  QString paperSize = QStringLiteral("58mm");  // "58mm" or "80mm"
  QString density = QStringLiteral("Medium");  // "Light", "Medium" or "Dark"
  QString alignment = QStringLiteral("Center");  // "Left" or "Center"
  bool showLogo = true;
  bool showQrCode = true;
  bool showDivider = true;

  bool is58mm() const { return paperSize != QLatin1String("80mm"); }
  friend bool operator==(const ThermalPdfSettings&, const ThermalPdfSettings&) = default;
};

}  // namespace zk
