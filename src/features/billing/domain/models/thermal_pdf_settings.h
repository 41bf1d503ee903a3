// The options of a roll-width receipt PDF, as the thermal print preview
// hands them in.
#pragma once

#include <QString>

namespace zk {

struct ThermalPdfSettings {
  QString paperSize = QStringLiteral("58mm");  // "58mm" or "80mm"
  QString density = QStringLiteral("Medium");  // "Light", "Medium", "Dark"
  QString alignment = QStringLiteral("Center");
  bool showLogo = true;
  bool showQrCode = true;
  bool showDivider = true;

  // True unless the paper is exactly "80mm".
  bool is58mm() const { return paperSize != QLatin1String("80mm"); }

  friend bool operator==(const ThermalPdfSettings&, const ThermalPdfSettings&) = default;
};

}  // namespace zk
