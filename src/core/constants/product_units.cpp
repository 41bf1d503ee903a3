#include "core/constants/product_units.h"

#include "core/constants/option_label.h"
#include "core/localization/app_ui_copy.h"

namespace zk {

const std::vector<ProductUnitOption>& ProductUnits::all() {
  static const std::vector<ProductUnitOption> rows = {
      {QStringLiteral("piece"), QStringLiteral("Piece")},
      {QStringLiteral("box"), QStringLiteral("Box")},
      {QStringLiteral("packet"), QStringLiteral("Packet")},
      {QStringLiteral("kg"), QStringLiteral("Kg")},
      {QStringLiteral("gram"), QStringLiteral("Gram")},
      {QStringLiteral("liter"), QStringLiteral("Liter")},
      {QStringLiteral("ml"), QStringLiteral("ML")},
      {QStringLiteral("meter"), QStringLiteral("Meter")},
      {QStringLiteral("feet"), QStringLiteral("Feet")},
      {QStringLiteral("bundle"), QStringLiteral("Bundle")},
  };
  return rows;
}

QString ProductUnits::labelFor(const QString& id) {
  const QString trimmed = id.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("Piece");
  for (const auto& row : all())
    if (row.id == trimmed) return row.label;
  return labelFromUnknownId(trimmed);
}

QString ProductUnits::shownFor(const QString& id) {
  const QString label = labelFor(id);
  const QString shown = AppUiCopy::active(label);
  return shown == label ? id.trimmed() : shown;
}

bool ProductUnits::isSupported(const QString& id) {
  for (const auto& row : all())
    if (row.id == id) return true;
  return false;
}

}  // namespace zk
