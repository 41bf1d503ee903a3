/*
 * Turns a template id into a page widget in three steps: the registry resolves the id, a table
 * finds the builder for the resolved id, and the result is checked to be an InvoicePreview. Either
 * of the last two steps can end in null, which callers must handle.
 */
#include "features/templates/presentation/widgets/template_preview_factory.h"

#include "features/templates/data/services/invoice_template_registry.h"
#include "features/templates/presentation/widgets/previews/template_preview_builders.h"
#include "shared/models/invoice_template_ids.h"

namespace zk {

namespace {

using PreviewBuilder = QWidget* (*)(const SampleInvoiceData& data, bool compact);

struct TemplatePreview {
  // A reference, not a copy, so the id string must outlive the static table below.
  const QString& id;
  PreviewBuilder build;
};

// Each catalogue template's preview. The pairing lives with the screens: the catalogue is data and
// sees no widget.
PreviewBuilder previewBuilderOf(const QString& id) {
  using Ids = InvoiceTemplateIds;
  static const TemplatePreview previews[] = {
      {Ids::thermal58mm, &buildThermal58mmPreview},
      {Ids::zorviBluePro, &buildZorviBlueProPreview},
      {Ids::royalBusinessPro, &buildRoyalBusinessProPreview},
      {Ids::modernGstPro, &buildModernGstProPreview},
      {Ids::cleanRetailInvoice, &buildCleanRetailInvoicePreview},
      {Ids::premiumBlueOrange, &buildPremiumBlueOrangePreview},
      {Ids::wholesaleProInvoice, &buildWholesaleProInvoicePreview},
      {Ids::minimalWhiteProfessional, &buildMinimalWhiteProfessionalPreview},
      {Ids::corporateLetterhead, &buildCorporateLetterheadPreview},
      {Ids::shopStampClassic, &buildShopStampClassicPreview},
      {Ids::qrPaymentPro, &buildQrPaymentProPreview},
      {Ids::marketplaceOrderInvoice, &buildMarketplaceOrderInvoicePreview},
  };
  for (const TemplatePreview& preview : previews) {
    if (preview.id == id) return preview.build;
  }
  // A catalogue template without a row above ends here, so a new template needs a row to get a
  // preview.
  return nullptr;
}

}  // namespace

std::unique_ptr<InvoicePreview> TemplatePreviewFactory::buildPreview(const QString& templateId,
                                                                    const SampleInvoiceData& data, bool compact) {
  // The catalogue's lookup decides which template an id stands for, the default one for an unknown id.
  const PreviewBuilder build = previewBuilderOf(InvoiceTemplateRegistry::getById(templateId).id());
  if (!build) return nullptr;
  QWidget* built = build(data, compact);
  // Builders return a plain QWidget pointer, so the type is checked at run time. A widget of
  // another type is deleted here, as nobody else would own it.
  auto* preview = qobject_cast<InvoicePreview*>(built);
  if (!preview) {
    delete built;
    return nullptr;
  }
  // The caller becomes the sole owner. Giving the page a parent widget as well would risk deleting
  // it twice.
  return std::unique_ptr<InvoicePreview>(preview);
}

}  // namespace zk
