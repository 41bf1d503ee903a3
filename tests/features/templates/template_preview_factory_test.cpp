/*
 * Checks that TemplatePreviewFactory gives each catalogue id its own preview class, in both sizes,
 * and falls back to the default design for ids outside the catalogue. The expected class name is
 * built from the id, so a new template needs a preview class named by the same rule.
 */
#include <QMetaObject>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "features/templates/presentation/widgets/template_preview_factory.h"
#include "shared/models/invoice_template_ids.h"
#include "shared/models/sample_invoice_data.h"

namespace zk {
namespace {

// "thermal_58mm" -> "zk::Thermal58mmPreview": each design's preview class is named after its id.
std::string previewClassOf(const QString& id) {
  QString name = QStringLiteral("zk::");
  for (const QString& word : id.split(QLatin1Char('_'))) name += word.left(1).toUpper() + word.mid(1);
  return (name + QStringLiteral("Preview")).toStdString();
}

std::string classOf(const QString& id, bool compact) {
  std::unique_ptr<InvoicePreview> preview = TemplatePreviewFactory::buildPreview(id, SampleInvoiceData::demo(), compact);
  if (!preview) return "(none)";
  EXPECT_EQ(preview->compact(), compact) << id.toStdString();
  // The name comes from the object's meta-object, so a preview class without Q_OBJECT would report
  // its base class and fail the comparison.
  return preview->metaObject()->className();
}

TEST(TemplatePreviewFactory, EachCatalogueTemplateShowsItsOwnPreview) {
  for (const QString& id : InvoiceTemplateIds::all()) {
    for (const bool compact : {false, true}) {
      SCOPED_TRACE(id.toStdString() + (compact ? " / compact" : ""));
      EXPECT_EQ(classOf(id, compact), previewClassOf(id));
    }
  }
}

TEST(TemplatePreviewFactory, AnIdOutsideTheCatalogueShowsTheDefaultTemplates) {
  // Ids are matched by exact text: neither capitals nor a leading space is forgiven.
  for (const char* id : {"", "nope", "THERMAL_58MM", " clean_retail_invoice"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(classOf(QString::fromLatin1(id), false), "zk::CleanRetailInvoicePreview");
  }
}

}  // namespace
}  // namespace zk
