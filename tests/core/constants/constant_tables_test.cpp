/*
 * Pins down the fixed tables and the small text rules around them: categories, units, payment
 * modes, invoice templates, coupon codes, appearance settings and storage paths. Membership checks
 * compare ids exactly, whereas the label and normalising functions accept untidy input and fall
 * back to a readable or default value. Storage paths are the strict exception and throw on a
 * component that could leave its folder.
 */
#include <gtest/gtest.h>

#include "core/constants/appearance_constants.h"
#include "core/constants/marketplace_coupon_constants.h"
#include "core/constants/payment_modes.h"
#include "core/constants/product_units.h"
#include "core/constants/storage_paths.h"
#include "shared/models/app_exception.h"
#include "shared/models/business_categories.h"
#include "shared/models/invoice_template_ids.h"
#include "shared/models/product_categories.h"

namespace zk {
namespace {

TEST(ConstantTablesTest, CategoriesAndUnits) {
  ASSERT_EQ(BusinessCategories::all().size(), 23u);
  EXPECT_EQ(BusinessCategories::all().front().id, "hardware");
  EXPECT_EQ(BusinessCategories::all().back(), (BusinessOption{"other", "Other"}));
  EXPECT_EQ(BusinessCategories::labelFor("construction"), "Building Materials & Construction");
  // Unknown and null ids get the label of "other" instead of an empty text, so a label can be
  // shown for them too.
  EXPECT_EQ(BusinessCategories::labelFor("Kirana"), "Other");
  EXPECT_EQ(BusinessCategories::labelFor(QString()), "Other");
  EXPECT_TRUE(BusinessCategories::isSupported("toy_store"));
  // The id is not trimmed before the comparison, so a leading space makes a known id unsupported.
  EXPECT_FALSE(BusinessCategories::isSupported(" toy_store"));

  // Ids outside a table are turned into words: underscores, hyphens and spaces separate, runs of
  // them count once, and outer ones vanish, so "__a--b  c__" gives "A B C". Only first letters are
  // raised and the rest stay, hence "KG" remains "KG". The unit table has its own spelling for
  // "ml", "ML", where the category side falls back to "Ml". An empty id gives each function's
  // default.
  struct Case {
    const char* id;
    const char* categoryLabel;
    const char* unitLabel;
  } cases[] = {
      {" kg ", "Kg", "Kg"},
      {"", "Other", "Piece"},
      {"ml", "Ml", "ML"},
      {"home-decor items", "Home Decor Items", "Home Decor Items"},
      {"paper_bag", "Paper Bag", "Paper Bag"},
      {"KG", "KG", "KG"},
      {"__a--b  c__", "A B C", "A B C"},
      {"accessories", "Accessories", "Accessories"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(ProductCategories::labelFor(c.id), QString::fromUtf8(c.categoryLabel));
    EXPECT_EQ(ProductUnits::labelFor(c.id), QString::fromUtf8(c.unitLabel));
  }
  EXPECT_EQ(ProductCategories::all().size(), 9u);
  EXPECT_EQ(ProductUnits::all().size(), 10u);
  EXPECT_TRUE(ProductUnits::isSupported("bundle"));
  EXPECT_FALSE(ProductUnits::isSupported("Bundle"));
  EXPECT_FALSE(ProductCategories::isSupported(" kirana"));
}

TEST(ConstantTablesTest, PaymentModesTemplatesAndCoupons) {
  // The comparison covers the order as well as the contents of the list.
  EXPECT_EQ(PaymentModes::all(), (QStringList{"cash", "upi", "bank_transfer", "credit"}));
  EXPECT_FALSE(PaymentModes::isSupported("Cash"));
  // An empty mode is labelled as cash. "upi" has its own label, since raising the first letter
  // would give "Upi", while "store_credit" is not in the list of modes and still gets a readable
  // text.
  const std::pair<const char*, const char*> labels[] = {{"", "Cash"},           {"cash", "Cash"},
                                                        {"upi", "UPI"},        {" UPI ", "UPI"},
                                                        {"bank_transfer", "Bank Transfer"}, {"credit", "Credit"},
                                                        {"store_credit", "Store Credit"}};
  for (const auto& [mode, label] : labels) EXPECT_EQ(PaymentModes::label(mode), label) << mode;
  ASSERT_EQ(InvoiceTemplateIds::all().size(), 12);
  EXPECT_EQ(InvoiceTemplateIds::all().front(), "thermal_58mm");
  EXPECT_EQ(InvoiceTemplateIds::all().back(), "marketplace_order_invoice");
  EXPECT_TRUE(InvoiceTemplateIds::isValid("qr_payment_pro"));
  EXPECT_FALSE(InvoiceTemplateIds::isValid("QR_PAYMENT_PRO"));
  // Whitespace is removed inside the code as well as around it, tabs included, and letters are
  // raised: "  save 1\t0 " becomes "SAVE10". Codes typed differently can then be compared as
  // equal.
  EXPECT_EQ(normalizeMarketplaceCouponCode("  save 1\t0 "), "SAVE10");
  EXPECT_EQ(normalizeMarketplaceCouponCode("sAvE10"), normalizeMarketplaceCouponCode("SAVE10"));
}

TEST(ConstantTablesTest, AppearanceNormalisers) {
  // Settings arrive as untyped values. Text is trimmed and lowered before it is looked up, and
  // unknown text, a missing value or another type gives the setting's default.
  EXPECT_EQ(AppearanceConstants::normalizeUiDensity(Value(" COMPACT ")), "compact");
  EXPECT_EQ(AppearanceConstants::normalizeUiDensity(Value("dense")), "comfortable");
  EXPECT_EQ(AppearanceConstants::normalizeThemeMode(Value()), "system");
  EXPECT_EQ(AppearanceConstants::normalizeThemeMode(Value(true)), "system");
  EXPECT_EQ(AppearanceConstants::normalizeFontSize(Value("Large")), "large");
  EXPECT_EQ(AppearanceConstants::normalizeDashboardCardStyle(Value("")), "modern");
  EXPECT_EQ(AppearanceConstants::normalizeInvoicePreviewMode(Value("PDF_preview_first")),
            "pdf_preview_first");
  EXPECT_EQ(AppearanceConstants::normalizeInvoicePreviewMode(Value(1)), "summary_first");
  // Animations go off only for a boolean false or the text "false" in any case. Other values, even
  // 0 and "no", leave them on.
  EXPECT_FALSE(AppearanceConstants::normalizeAnimationsEnabled(Value("FALSE ")));
  EXPECT_FALSE(AppearanceConstants::normalizeAnimationsEnabled(Value(false)));
  EXPECT_TRUE(AppearanceConstants::normalizeAnimationsEnabled(Value(0)));
  EXPECT_TRUE(AppearanceConstants::normalizeAnimationsEnabled(Value("no")));
  EXPECT_TRUE(AppearanceConstants::normalizeAnimationsEnabled(Value()));
  EXPECT_EQ(AppearanceConstants::themeModeLabel(Value("DARK")), "Dark");
  // Labels follow the same fallback: the unknown size "tiny" gets the default's label.
  EXPECT_EQ(AppearanceConstants::fontSizeLabel(Value("tiny")), "Default");
  EXPECT_EQ(AppearanceConstants::uiDensityLabel(Value("compact")), "Compact");
}

TEST(StoragePathsTest, BuildsPathsInsideTheBusinessFolder) {
  EXPECT_EQ(StoragePaths::businessLogo("b1", "png"), "businesses/b1/branding/logo.png");
  EXPECT_EQ(StoragePaths::businessSignature("b1", "jpg"), "businesses/b1/branding/signature.jpg");
  EXPECT_EQ(StoragePaths::inventoryAttachment("b1", "p1_front.jpg"),
            "businesses/b1/inventory/p1_front.jpg");
  // A space is an ordinary character in a file name and is kept without encoding.
  EXPECT_EQ(StoragePaths::customerAttachment("b1", "c 1.png"), "businesses/b1/customers/c 1.png");
}

TEST(StoragePathsTest, RefusesComponentsThatLeaveTheirSegment) {
  // The calls are wrapped in functions so that they run inside the try block below. Called while
  // the table is built, the first refusal would end the test. The cases cover both kinds of slash,
  // a bare "..", and empty parts, for ids, file names and extensions.
  const std::vector<std::pair<const char*, std::function<QString()>>> cases = {
      {"id with slash", [] { return StoragePaths::businessLogo("b1/../b2", "png"); }},
      {"id dot-dot", [] { return StoragePaths::inventoryAttachment("..", "a.jpg"); }},
      {"id backslash", [] { return StoragePaths::customerAttachment("b1\\b2", "a.jpg"); }},
      {"empty id", [] { return StoragePaths::businessLogo("", "png"); }},
      {"file with slash", [] { return StoragePaths::inventoryAttachment("b1", "x/y.jpg"); }},
      {"file dot-dot", [] { return StoragePaths::customerAttachment("b1", "..\\up.jpg"); }},
      {"file parent", [] { return StoragePaths::customerAttachment("b1", ".."); }},
      {"empty file", [] { return StoragePaths::inventoryAttachment("b1", ""); }},
      {"extension", [] { return StoragePaths::businessSignature("b1", "png/../../x"); }},
  };
  for (const auto& [name, build] : cases) {
    SCOPED_TRACE(name);
    try {
      const QString path = build();
      // Reached only if no exception came. The failure is recorded without stopping, so the
      // remaining cases still run.
      ADD_FAILURE() << "built " << path.toStdString();
    } catch (const AppException& e) {
      EXPECT_EQ(e.code(), QStringLiteral("invalid-argument"));
      EXPECT_FALSE(e.message().isEmpty());
    }
  }
}

}  // namespace
}  // namespace zk
