// The invoice settings of a business that has no settings document yet: its
// prefix, terms and currency from the business profile, everything else the
// fixed defaults.
#pragma once

#include <optional>

#include "shared/models/business_profile.h"
#include "shared/models/invoice_settings.h"

namespace zk {

InvoiceSettings invoiceSettingsFromProfile(const BusinessProfile& profile);

// The invoice settings a business works with: its settings document when it
// has one (none when missing), always in the profile's currency; otherwise
// the settings derived from the profile.
InvoiceSettings invoiceSettingsForBusiness(const std::optional<ValueMap>& settingsDocument,
                                           const BusinessProfile& profile);

}  // namespace zk
