/*
 * Chooses the text a screen shows for a product unit.
 */
#include "core/constants/product_units.h"

#include "core/localization/app_ui_copy.h"

namespace zk {

QString ProductUnits::shownFor(const QString& id) {
  const QString label = labelFor(id);
  const QString shown = AppUiCopy::active(label);
  // An unchanged label counts as untranslated, so the trimmed id is shown instead.
  return shown == label ? id.trimmed() : shown;
}

}  // namespace zk
