// The settings of the active business as billing and the settings screens
// read them.
#pragma once

#include <qcoro/qcorotask.h>

#include "shared/models/invoice_settings.h"

namespace zk {

class SettingsRepository {
 public:
  virtual ~SettingsRepository() = default;
  // The invoice settings document read with the business profile: settings
  // derived from the profile when the business has none, and always the
  // profile's currency. "business-not-found" without a business document.
  virtual QCoro::Task<InvoiceSettings> getInvoiceSettings() = 0;
};

}  // namespace zk
