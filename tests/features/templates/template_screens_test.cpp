/*
 * Checks the gallery's and the preview's rules through static functions, then drives the real
 * screens through the router, and ends with a disabled run that writes images. The rule tests need
 * no fixture. The screen tests open a route, fetch the current page by type, act on its widgets
 * and read the settings document back to see what was saved. Widgets may appear or be rebuilt
 * after a route opens, so the tests wait for a card or button before they use it.
 */
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/theme/theme_controller.h"
#include "features/templates/presentation/screens/template_preview_screen.h"
#include "features/templates/presentation/screens/template_screen.h"
#include "features/templates/presentation/widgets/sample_invoice_preview.h"
#include "features/templates/presentation/widgets/template_card.h"
#include "template_test_fixture.h"

namespace zk::test {
namespace {

// Keeps the list order, so the comparisons below pin the order of a result as well as its members.
QStringList idsOf(const std::vector<InvoiceTemplate>& list) {
  QStringList ids;
  for (const auto& t : list) ids << t.id;
  return ids;
}

TEST(TemplateGalleryRules, SearchFilterAndColumns) {
  const auto offered = InvoiceTemplateRegistry::templates();
  EXPECT_EQ(idsOf(TemplateScreen::filterTemplates(offered, "gst", "all")),
            (QStringList{"zorvi_blue_pro", "royal_business_pro", "modern_gst_pro", "marketplace_order_invoice"}));
  // This search and the "qr" filter both expect 11 matches, the number of cards the gallery test
  // waits for. A change to the offered set means updating these counts together.
  EXPECT_EQ(TemplateScreen::filterTemplates(offered, "A4", "all").size(), 11u);
  EXPECT_TRUE(TemplateScreen::filterTemplates(offered, "", "thermal").empty());
  EXPECT_EQ(idsOf(TemplateScreen::filterTemplates(offered, "", "colorful")), QStringList{"premium_blue_orange"});
  EXPECT_EQ(idsOf(TemplateScreen::filterTemplates(offered, "", "minimal")),
            (QStringList{"clean_retail_invoice", "minimal_white_professional"}));
  EXPECT_EQ(idsOf(TemplateScreen::filterTemplates(offered, "", "classic")),
            (QStringList{"wholesale_pro_invoice", "corporate_letterhead", "shop_stamp_classic"}));
  EXPECT_EQ(TemplateScreen::filterTemplates(offered, "", "qr").size(), 11u);
  // The query is not trimmed.
  EXPECT_TRUE(TemplateScreen::filterTemplates(offered, "gst pro ", "all").empty());
  // The widths sit on both sides of each step: 359 still gives one column and 360 already gives
  // two, so the lower bound of a step belongs to the wider layout.
  const std::pair<int, int> widths[] = {{359, 1}, {360, 2}, {599, 2}, {600, 3}, {899, 3}, {900, 4}};
  for (const auto& [width, columns] : widths) EXPECT_EQ(TemplateScreen::gridColumns(width), columns) << width;
}

TEST(TemplatePreviewRules, PagingAndCapabilities) {
  // The index counts from zero, so 2 is shown as 3. The last argument picks the wording: 415 gets
  // the long form, 414 the short one.
  EXPECT_EQ(TemplatePreviewScreen::pageLabel(2, 11, 415), "3 of 11");
  EXPECT_EQ(TemplatePreviewScreen::pageLabel(2, 11, 414), "3/11");
  // One step past either end comes round: 11 of 11 gives 0 and -1 gives 10. With a single template
  // there is nowhere to move, so the result is empty rather than 0.
  EXPECT_EQ(TemplatePreviewScreen::wrappedIndex(11, 11), 0);
  EXPECT_EQ(TemplatePreviewScreen::wrappedIndex(-1, 11), 10);
  EXPECT_EQ(TemplatePreviewScreen::wrappedIndex(1, 1), std::nullopt);
  // Lookup by id also finds templates the gallery does not offer, such as this receipt. The labels
  // are compared in display order.
  EXPECT_EQ(TemplatePreviewScreen::capabilityLabels(InvoiceTemplateRegistry::getById("thermal_58mm").invoiceTemplate),
            (QStringList{"Thermal", "UPI QR Code"}));
  EXPECT_EQ(TemplatePreviewScreen::capabilityLabels(InvoiceTemplateRegistry::getById("modern_gst_pro").invoiceTemplate),
            (QStringList{"A4 Size", "GST Billing", "UPI QR Code", "Signature", "Logo Customization"}));
}

using TemplateScreens = TemplateStoreTest;

// The fixture stores no invoice settings itself, so the card marked at the start is the fallback
// default. Choosing another card must move the mark and also reach the settings document.
TEST_F(TemplateScreens, TheGalleryMarksTheDefaultAndUseTemplateSavesIt) {
  open("/templates");
  auto* screen = page<TemplateScreen>();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(waitUntil([&] { return screen->findChildren<TemplateCard*>().size() == 11; }));
  auto* clean = screen->findChild<TemplateCard*>("templateCard_clean_retail_invoice");
  ASSERT_TRUE(clean);
  EXPECT_TRUE(clean->isSelected());
  // The card that is already the default offers no second selection.
  EXPECT_FALSE(clean->canSelect());
  auto* modern = screen->findChild<TemplateCard*>("templateCard_modern_gst_pro");
  // The card is looked up again on every pass, because the screen may replace its cards while it
  // loads and a kept pointer could then dangle.
  ASSERT_TRUE(waitUntil([&] {
    modern = screen->findChild<TemplateCard*>("templateCard_modern_gst_pro");
    return modern && modern->canSelect();
  }));
  // Triggering the action directly runs its handler without opening the menu as a popup.
  modern->menu()->findChild<QAction*>("select")->trigger();
  ASSERT_TRUE(waitUntil([&] {
    auto* card = screen->findChild<TemplateCard*>("templateCard_modern_gst_pro");
    return card && card->isSelected();
  }));
  // Read from the backend, so this proves the save and not just the look of the card.
  EXPECT_EQ(storedSettings()->value("defaultInvoiceTemplateId").toString(), "modern_gst_pro");
  auto* search = screen->findChild<QLineEdit*>("templateSearchField");
  search->setText("Thermal Print");
  // Either sign of an empty result will do: no cards left, or the empty state shown. The second
  // also holds while old cards are still children of the screen.
  EXPECT_TRUE(screen->findChildren<TemplateCard*>().isEmpty() ||
              !screen->findChild<QWidget*>("templateEmptyState")->isHidden());
}

TEST_F(TemplateScreens, ThePreviewShowsAnOfferedTemplateAndSaveReturns) {
  open("/templates");
  // Pushed on top of the gallery instead of replacing it, since the end of the test expects saving
  // to lead back there.
  router->push("/templates/thermal_58mm/preview");
  QApplication::processEvents();
  auto* preview = page<TemplatePreviewScreen>();
  ASSERT_TRUE(preview);
  // The receipt is not offered: the screen switches to the first offered template.
  EXPECT_EQ(preview->previewTemplateId(), "zorvi_blue_pro");
  ASSERT_TRUE(waitUntil([&] { return preview->findChild<QPushButton*>("templateSaveButton") != nullptr; }));
  // Going back from the first template wraps to the last one, and the next click wraps forward
  // again.
  QTest::mouseClick(preview->findChild<QToolButton*>("templatePreviousButton"), Qt::LeftButton);
  EXPECT_EQ(preview->previewTemplateId(), "marketplace_order_invoice");
  QTest::mouseClick(preview->findChild<QToolButton*>("templateNextButton"), Qt::LeftButton);
  EXPECT_EQ(preview->previewTemplateId(), "zorvi_blue_pro");
  QTest::mouseClick(preview->findChild<QPushButton*>("templateCompactViewToggle"), Qt::LeftButton);
  EXPECT_TRUE(preview->compactView());
  // The toggle has to reach the canvas as well as the screen's own flag.
  EXPECT_TRUE(preview->findChild<SampleInvoicePreview*>("templatePreviewCanvas")->compact());
  // click() does nothing on a disabled button, so the test waits until saving is possible.
  ASSERT_TRUE(waitUntil([&] {
    auto* save = preview->findChild<QPushButton*>("templateSaveButton");
    return save && save->isEnabled();
  }));
  preview->findChild<QPushButton*>("templateSaveButton")->click();
  ASSERT_TRUE(waitUntil([&] { return page<TemplateScreen>() != nullptr; }));
  // The stored id is that of the template on display, not the thermal_58mm named in the route.
  EXPECT_EQ(storedSettings()->value("defaultInvoiceTemplateId").toString(), "zorvi_blue_pro");
}

// An id that is not in the catalogue is handled differently from one that is merely not offered:
// the not-found view appears and no other template takes its place.
TEST_F(TemplateScreens, AnUnknownIdShowsNotFound) {
  open("/templates/nope/preview");
  auto* preview = page<TemplatePreviewScreen>();
  ASSERT_TRUE(preview);
  EXPECT_TRUE(preview->findChild<QWidget*>("templateNotFoundView"));
}

// Screenshots for a person to look at (run by hand): the gallery, the preview screen of every
// template in both views, light and dark, and every preview at its catalogue size.
TEST_F(TemplateScreens, DISABLED_Screenshots) {
  const QString dir = QDir::temp().filePath("template_screens");
  QDir().mkpath(dir);
  ThemeController::instance().attach(qApp);
  SampleInvoiceData data;
  data.businessName = "Asha General Stores";
  data.businessPhone = "9876543210";
  data.businessAddress = "12 MG Road, Patna, Bihar, 800001, India";
  data.businessEmail = "asha@example.com";
  data.businessGstin = "10AABCU9603R1ZM";
  data.invoiceNumber = "AS-2025-000042";
  data.invoiceDate = QDateTime(QDate(2025, 3, 1), QTime(10, 0));
  data.dueDate = QDateTime(QDate(2025, 3, 16), QTime(10, 0));
  data.paymentTerms = "Net 15 Days";
  data.reference = "bill-42";
  data.customerName = "Ravi Kumar";
  data.customerPhone = "9123456780";
  data.customerAddress = "Boring Road, Patna";
  // The last number of a line is its amount before tax: 3 x 180 - 10 = 530. The totals below agree
  // with the lines: 1300 + 540 + 560 = 2400, less 10 is 2390, 5% tax adds 119.5 to make 2509.5,
  // and 1000 paid leaves 1509.5.
  data.items = {{"Basmati Rice 5kg", "1006", 2, "bag", 650, 0, 5, 1300},
                {"Sunflower Oil 1L", "1512", 3, "btl", 180, 10, 5, 530},
                {"Toor Dal 1kg", "0713", 4, "kg", 140, 0, 5, 560}};
  data.subtotal = 2400;
  data.discount = 10;
  data.taxAmount = 119.5;
  data.grandTotal = 2509.5;
  data.paidAmount = 1000;
  data.balanceDue = 1509.5;
  data.upiId = "asha@upi";
  data.bankName = "State Bank";
  data.accountHolderName = "Asha";
  data.accountNumber = "001122334455";
  data.ifscCode = "SBIN0001234";
  data.termsAndConditions = "Goods once sold are not taken back.";
  data.notes = {"Deliver before noon", "Call on arrival"};
  data.paymentStatus = "partial";
  data.paymentMode = "upi";
  data.ownerName = "Asha Devi";
  SampleInvoiceData many = data;
  // Only the table grows, from three lines to nine; the totals are carried over unchanged.
  for (int i = 0; i < 6; ++i) many.items.push_back({"Salt 1kg", "2501", 1, "pcs", 20, 0, 0, 20});
  // std::pair deduces const char* for both names, which gives the entries the one common type a
  // braced range needs.
  for (const auto& [look, mode] : {std::pair{"light", AppThemeMode::light}, std::pair{"dark", AppThemeMode::dark}}) {
    ThemeController::instance().setMode(mode);
    open("/templates");
    // The window exists only once open() has run. On the second pass open() reuses it, so the size
    // is set again here.
    window->resize(1280, 800);
    ASSERT_TRUE(waitUntil([&] { return page<TemplateScreen>()->findChildren<TemplateCard*>().size() == 11; }));
    QTest::qWait(300);
    window->grab().save(dir + "/gallery_" + look + ".png");
    for (const InvoiceTemplate& t : InvoiceTemplateRegistry::templates()) {
      window->resize(1280, 800);
      router->push("/templates/" + t.id + "/preview");
      QTest::qWait(300);
      window->grab().save(dir + "/screen_" + t.id + "_" + look + ".png");
      // The narrow shot further down follows this click without undoing it.
      if (auto* compact = window->findChild<QPushButton*>("templateCompactViewToggle")) compact->click();
      QTest::qWait(200);
      window->grab().save(dir + "/screen_" + t.id + "_compact_" + look + ".png");
      window->setFixedSize(400, 800);
      QTest::qWait(300);
      window->grab().save(dir + "/screen_" + t.id + "_narrow_" + look + ".png");
      // setFixedSize() set both the minimum and the maximum. Unless both are released, the resize
      // at the top of the next round would stay clamped to 400 x 800.
      window->setMinimumSize(0, 0);
      window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      // Returns to the gallery so that each preview is pushed from the same place.
      router->go("/templates");
      QTest::qWait(100);
    }
  }
  // The controller is shared by the whole process, so the light look is put back for the shots
  // below and for whatever runs later.
  ThemeController::instance().setMode(AppThemeMode::light);
  // The frame in a box that scrolls down, as the invoice settings dialog holds it: the page keeps
  // its base height and scrolls.
  {
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    scroll.setFrameShape(QFrame::NoFrame);
    auto* framed = new SampleInvoicePreview(QStringLiteral("clean_retail_invoice"), false, 1.0, true, data);
    framed->setMinimumHeight(560);
    // The scroll area takes ownership of the frame here, which is why it is created with a bare
    // new.
    scroll.setWidget(framed);
    scroll.resize(500, 680);
    scroll.show();
    QTest::qWait(200);
    scroll.grab().save(dir + "/scroll_box_top.png");
    // The maximum is read after the box has been shown and laid out, because the scroll range
    // depends on the layout.
    scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum());
    QTest::qWait(100);
    scroll.grab().save(dir + "/scroll_box_bottom.png");
  }
  // Walks all() instead of the offered templates() and writes four images for each entry: full and
  // compact, each with the short and the long item list.
  for (const auto& d : InvoiceTemplateRegistry::all()) {
    for (bool compact : {false, true}) {
      for (const auto& [suffix, shown] : {std::pair{"", &data}, std::pair{"_many", &many}}) {
        SampleInvoicePreview shot(d.id(), compact, 1.0, true, *shown);
        shot.resize(d.previewSize(compact) + QSize(24, 24));
        shot.grab().save(dir + "/" + d.id() + (compact ? "_compact" : "_full") + suffix + ".png");
      }
    }
  }
}

}  // namespace
}  // namespace zk::test
