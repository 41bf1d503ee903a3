/*
 * Maps invoice settings between the record and its stored document. Reading mixes two policies:
 * choice fields are normalised and fall back to a default, while plain texts, switches, the tax
 * rate and the update fields throw on a wrong kind, which abandons the whole read. Reading,
 * writing and printing each list the fields by hand, so a new field must be added to all three.
 */
#include "shared/models/invoice_settings.h"

#include "shared/models/document_fields.h"
#include "shared/models/invoice_formats.h"
#include "shared/models/business_currency.h"
#include "shared/models/invoice_template_ids.h"

namespace zk {

using namespace fields;

namespace {

// Accepts a colour with or without "#" and in either case: " 2563eb " becomes "#2563EB". A short
// form such as "#fff" becomes "#FFF", fails the six-digit check and gives the default.
QString colorFrom(const ValueMap& m) {
  const Value* v = present(m, "primaryColorHex");
  if (!v) return InvoicePrimaryColors::defaultColor;
  // Going through the text form lets a colour stored as a number work too: 123456 is read as
  // "#123456".
  const QString text = textForm(*v).trimmed();
  if (text.isEmpty()) return InvoicePrimaryColors::defaultColor;
  // Upper-casing has to come before the check, which accepts only A to F in capitals.
  const QString hex = text.startsWith(QLatin1Char('#')) ? text.toUpper()
                                                        : QLatin1Char('#') + text.toUpper();
  return InvoicePrimaryColors::isValidHex(hex) ? hex : InvoicePrimaryColors::defaultColor;
}

// The former key counts only when the current one is missing or null, so a current false wins over
// a former true. With neither present the switch is on.
bool switchFrom(const ValueMap& m, const char* key, const char* former) {
  return boolValueOr(currentOrFormer(m, key, former), key, true);
}

}  // namespace

InvoiceSettings InvoiceSettings::fromJson(const ValueMap& m) {
  InvoiceSettings s;
  s.invoicePrefix = textOr(m, "invoicePrefix", QStringLiteral("ZK"));
  s.termsAndConditions = textOr(m, "termsAndConditions", BusinessProfile::defaultTerms);
  s.defaultInvoiceTemplateId = normalizedText(m, "defaultInvoiceTemplateId",
                                              QStringLiteral("clean_retail_invoice"),
                                              InvoiceTemplateIds::isValid);
  s.showLogo = switchFrom(m, "showLogo", "showLogoOnInvoice");
  s.showSignature = switchFrom(m, "showSignature", "showSignatureOnInvoice");
  s.showQrCode = switchFrom(m, "showQrCode", "showQrCodeOnInvoice");
  s.showTerms = boolOr(m, "showTerms", true);
  s.showGstDetails = switchFrom(m, "showGstDetails", "showGstOnInvoice");
  // The text is trimmed but keeps its case, so " a4 " is accepted while "A4" falls back to the
  // default.
  s.defaultPaperSize =
      normalizedText(m, "defaultPaperSize", InvoicePaperSizes::a4, InvoicePaperSizes::isValid);
  s.invoiceDateFormat = normalizedText(m, "invoiceDateFormat", InvoiceDateFormats::defaultFormat,
                                       InvoiceDateFormats::isValid);
  // Values out of range are replaced, not clamped: 366 and -1 both give 6, while "30" gives 30.
  s.defaultDueDays = boundedInt(m, "defaultDueDays", 6, 0, 365);
  s.currencyCode = BusinessCurrencyCodes::fromJson(m.value(QStringLiteral("currencyCode")));
  s.primaryColorHex = colorFrom(m);
  s.defaultTaxPercentage = doubleOr(m, "defaultTaxPercentage", 0.0);
  s.roundOffEnabled = boolOr(m, "roundOffEnabled", true);
  s.showPaymentInstructions = boolOr(m, "showPaymentInstructions", true);
  s.updatedAt = optionalTime(m, "updatedAt");
  s.updatedBy = optionalText(m, "updatedBy");
  return s;
}

ValueMap InvoiceSettings::toJson() const {
  // Switches are written under their current keys only, so a record read from former keys comes
  // out under the new names.
  return ValueMap{
      {"invoicePrefix", invoicePrefix},
      {"termsAndConditions", termsAndConditions},
      {"defaultInvoiceTemplateId", defaultInvoiceTemplateId},
      {"showLogo", showLogo},
      {"showSignature", showSignature},
      {"showQrCode", showQrCode},
      {"showTerms", showTerms},
      {"showGstDetails", showGstDetails},
      {"defaultPaperSize", defaultPaperSize},
      {"invoiceDateFormat", invoiceDateFormat},
      {"defaultDueDays", defaultDueDays},
      {"currencyCode", currencyCode},
      {"primaryColorHex", primaryColorHex},
      {"defaultTaxPercentage", defaultTaxPercentage},
      {"roundOffEnabled", roundOffEnabled},
      {"showPaymentInstructions", showPaymentInstructions},
      {"updatedAt", toValue(updatedAt)},
      {"updatedBy", toValue(updatedBy)},
  };
}

QString InvoiceSettings::toString() const {
  return TextForm("InvoiceSettings")
      .field("invoicePrefix", invoicePrefix)
      .field("termsAndConditions", termsAndConditions)
      .field("defaultInvoiceTemplateId", defaultInvoiceTemplateId)
      .field("showLogo", showLogo)
      .field("showSignature", showSignature)
      .field("showQrCode", showQrCode)
      .field("showTerms", showTerms)
      .field("showGstDetails", showGstDetails)
      .field("defaultPaperSize", defaultPaperSize)
      .field("invoiceDateFormat", invoiceDateFormat)
      .field("defaultDueDays", defaultDueDays)
      .field("currencyCode", currencyCode)
      .field("primaryColorHex", primaryColorHex)
      .field("defaultTaxPercentage", defaultTaxPercentage)
      .field("roundOffEnabled", roundOffEnabled)
      .field("showPaymentInstructions", showPaymentInstructions)
      .field("updatedAt", updatedAt)
      .field("updatedBy", updatedBy)
      .str();
}

}  // namespace zk
