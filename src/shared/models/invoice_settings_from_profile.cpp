/*
 * Chooses the invoice settings for a business: the stored document when there is one, otherwise a
 * record built from the profile, with the profile's currency in both cases.
 */
#include "shared/models/invoice_settings_from_profile.h"

namespace zk {

InvoiceSettings invoiceSettingsFromProfile(const BusinessProfile& profile) {
  InvoiceSettings settings;
  settings.invoicePrefix = profile.invoicePrefix;
  settings.termsAndConditions = profile.termsAndConditions;
  // These defaults are repeated as literals, so changing one in InvoiceSettings doesn't change it
  // here.
  settings.defaultInvoiceTemplateId = QStringLiteral("clean_retail_invoice");
  settings.showLogo = true;
  settings.showSignature = true;
  settings.showQrCode = true;
  settings.showTerms = true;
  settings.showGstDetails = true;
  settings.defaultPaperSize = QStringLiteral("a4");
  settings.invoiceDateFormat = QStringLiteral("dd MMM yyyy");
  settings.defaultDueDays = 6;
  settings.currencyCode = profile.currencyCode;
  settings.primaryColorHex = QStringLiteral("#2563EB");
  settings.defaultTaxPercentage = 0.0;
  settings.roundOffEnabled = true;
  settings.showPaymentInstructions = true;
  settings.updatedAt.reset();
  settings.updatedBy.reset();
  return settings;
}

InvoiceSettings invoiceSettingsForBusiness(const std::optional<ValueMap>& settingsDocument,
                                           const BusinessProfile& profile) {
  // Only an absent document leads to the profile. An empty map is still read as a document and
  // gives the prefix "ZK", not the profile's.
  if (!settingsDocument) return invoiceSettingsFromProfile(profile);
  InvoiceSettings settings = InvoiceSettings::fromJson(*settingsDocument);
  // Replaces whatever currency the document stored or defaulted to.
  settings.currencyCode = profile.currencyCode;
  return settings;
}

}  // namespace zk
