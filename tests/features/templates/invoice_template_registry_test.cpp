/*
 * Checks the fixed list of invoice templates: its order, its lookup by id, which entries users are
 * offered, and the paper and preview sizes of each. The full list must match the shared id list
 * position by position, and the offered list is the same one without the thermal receipt. Adding,
 * removing or moving a template therefore means changing both lists and the counts here.
 */
#include <gtest/gtest.h>

#include "features/templates/data/services/invoice_template_registry.h"
#include "shared/models/invoice_template_ids.h"

namespace zk {
namespace {

TEST(InvoiceTemplateRegistry, HoldsTheSharedIdsInOrderWithOneSortOrderEach) {
  const auto& all = InvoiceTemplateRegistry::all();
  // ASSERT, because the loop uses the same index on both lists and would run past the shorter one.
  ASSERT_EQ(all.size(), static_cast<size_t>(InvoiceTemplateIds::all().size()));
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].id(), InvoiceTemplateIds::all()[static_cast<qsizetype>(i)]);
    EXPECT_EQ(all[i].invoiceTemplate.sortOrder, static_cast<int>(i) + 1);
    EXPECT_TRUE(all[i].invoiceTemplate.supportsQr);
    // Only the roll-paper receipt is thermal, and only it is unlisted.
    const bool thermal = all[i].invoiceTemplate.paperSizes == QStringList{QStringLiteral("thermal58")};
    EXPECT_EQ(all[i].invoiceTemplate.isThermal, thermal);
    EXPECT_EQ(all[i].invoiceTemplate.isUnlisted, thermal);
  }
}

TEST(InvoiceTemplateRegistry, UnknownIdsGiveTheCleanRetailDefinition) {
  // Ids match exactly: neither the upper-case form nor the one with a leading space is accepted.
  // getById still returns a usable definition for them, so only isValid tells an unknown id from
  // the real clean retail one.
  for (const char* id : {"", "nope", "THERMAL_58MM", " clean_retail_invoice"}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(InvoiceTemplateRegistry::isValid(QString::fromLatin1(id)));
    EXPECT_EQ(InvoiceTemplateRegistry::getById(QString::fromLatin1(id)).id(), InvoiceTemplateIds::cleanRetailInvoice);
  }
  EXPECT_TRUE(InvoiceTemplateRegistry::isValid(QStringLiteral("thermal_58mm")));
  EXPECT_EQ(InvoiceTemplateRegistry::getById(QStringLiteral("thermal_58mm")).id(), InvoiceTemplateIds::thermal58mm);
  EXPECT_EQ(InvoiceTemplateRegistry::defaultDefinition().id(), InvoiceTemplateIds::cleanRetailInvoice);
}

TEST(InvoiceTemplateRegistry, ListsElevenA4TemplatesWithoutTheReceipt) {
  const std::vector<InvoiceTemplate> listed = InvoiceTemplateRegistry::templates();
  ASSERT_EQ(listed.size(), 11u);
  for (size_t i = 0; i < listed.size(); ++i) {
    // Positions start at 2 because the unlisted receipt holds sort order 1, so the eleven offered
    // templates run from 2 to 12.
    EXPECT_EQ(listed[i].sortOrder, static_cast<int>(i) + 2);
    EXPECT_FALSE(listed[i].isThermal);
  }
  EXPECT_EQ(listed.front().id, InvoiceTemplateIds::zorviBluePro);
  EXPECT_EQ(listed.back().id, InvoiceTemplateIds::marketplaceOrderInvoice);
}

TEST(InvoiceTemplateRegistry, PaperSizesAndPreviewSizes) {
  for (const auto& d : InvoiceTemplateRegistry::all()) {
    SCOPED_TRACE(d.id().toStdString());
    const bool thermal = d.id() == InvoiceTemplateIds::thermal58mm;
    EXPECT_EQ(d.invoiceTemplate.supportsPaperSize(QStringLiteral("a4")), !thermal);
    EXPECT_EQ(d.invoiceTemplate.supportsPaperSize(QStringLiteral("thermal58")), thermal);
    EXPECT_FALSE(d.invoiceTemplate.supportsPaperSize(QStringLiteral("thermal80")));
    // Paper size names are case-sensitive: "a4" is the stored form.
    EXPECT_FALSE(d.invoiceTemplate.supportsPaperSize(QStringLiteral("A4")));
    EXPECT_EQ(d.previewSize(false), thermal ? QSize(420, 900) : QSize(820, 1080));
    EXPECT_EQ(d.previewSize(true), thermal ? QSize(260, 620) : QSize(520, 660));
    // Comparing addresses shows that repeated calls on one definition hand out the same renderer,
    // despite the name.
    EXPECT_EQ(&d.createPdfRenderer(), &d.createPdfRenderer());
    EXPECT_FALSE(d.invoiceTemplate.description.isEmpty());
  }
}

}  // namespace
}  // namespace zk
