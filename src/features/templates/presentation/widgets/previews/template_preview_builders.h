// The catalogue's preview builders: each makes its template's on-screen preview from the sample
// data and the compact flag. The caller owns the widget.
#pragma once

class QWidget;

namespace zk {

struct SampleInvoiceData;

QWidget* buildThermal58mmPreview(const SampleInvoiceData& data, bool compact);
QWidget* buildZorviBlueProPreview(const SampleInvoiceData& data, bool compact);
QWidget* buildRoyalBusinessProPreview(const SampleInvoiceData& data, bool compact);
QWidget* buildModernGstProPreview(const SampleInvoiceData& data, bool compact);
QWidget* buildCleanRetailInvoicePreview(const SampleInvoiceData& data, bool compact);
QWidget* buildPremiumBlueOrangePreview(const SampleInvoiceData& data, bool compact);
QWidget* buildWholesaleProInvoicePreview(const SampleInvoiceData& data, bool compact);
QWidget* buildMinimalWhiteProfessionalPreview(const SampleInvoiceData& data, bool compact);
QWidget* buildCorporateLetterheadPreview(const SampleInvoiceData& data, bool compact);
QWidget* buildShopStampClassicPreview(const SampleInvoiceData& data, bool compact);
QWidget* buildQrPaymentProPreview(const SampleInvoiceData& data, bool compact);
QWidget* buildMarketplaceOrderInvoicePreview(const SampleInvoiceData& data, bool compact);

}  // namespace zk
