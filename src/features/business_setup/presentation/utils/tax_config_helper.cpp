/*
 * Fills in fixed texts for India's GST and ties the validator to one chosen state.
 */
#include "features/business_setup/presentation/utils/tax_config_helper.h"

#include "core/utils/validators.h"

namespace zk {

TaxConfig TaxConfig::getForCountry(const QString& selectedState) {
  TaxConfig c;
  c.label = QStringLiteral("GST Number");
  c.shortLabel = QStringLiteral("GST");
  c.question = QStringLiteral("Do you have GST Number?");
  c.yesLabel = QStringLiteral("Yes, I have GST Number");
  c.noLabel = QStringLiteral("No, I don't have GST Number");
  c.hint = QStringLiteral("22AAAAA0000A1Z5");
  c.helperText = QStringLiteral("15-character GSTIN");
  c.maxLength = 15;
  // The state is captured by value, so the check still works after this call returns; another
  // state needs a new config.
  c.validator = [selectedState](const QString& text) { return Validators::gstNumber(text, true, selectedState); };
  return c;
}

}  // namespace zk
