/*
 * Drives the inventory screens through the fixture's router and window, then checks widgets, snack
 * bars, routes and stored documents. A test seeds products or settings, opens a page and, where
 * the data arrives later, waits with waitUntil before it reads. Tasks such as save run to their
 * end in runTask. Where a dialog must be answered midway, the task is kept in a variable, the
 * dialog is clicked, and the task is then finished with runTask.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "core/widgets/app_button.h"
#include "core/widgets/barcode_scan_button.h"
#include "core/widgets/neumorphic_toggle_switch.h"
#include "features/inventory/inventory_screens_fixture.h"
#include "features/inventory/presentation/screens/add_edit_product_screen.h"
#include "features/inventory/presentation/screens/inventory_screen.h"
#include "features/inventory/presentation/screens/product_details_screen.h"
#include "features/inventory/presentation/widgets/delete_product_confirmation_dialog.h"
#include "features/inventory/presentation/widgets/product_card.h"

namespace zk {
namespace {

using test::InventoryScreensTest;
using test::runTask;
using test::waitUntil;

// w must not be null, since its rect is read to find the middle; tests wait for a widget or assert
// it where it may not be there yet.
void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

TEST_F(InventoryScreensTest, TheListFiltersByTabAndSearchAndCountsInItsFooter) {
  std::vector<Product> all;
  for (int i = 0; i < 12; ++i) {
    // Ids are padded to two digits, p00 to p11. The first three have no stock and the rest hold 10
    // + i, so p03 starts at 13 and p11 at 21.
    Product p = product(QStringLiteral("p%1").arg(i, 2, 10, QChar('0')), i < 3 ? 0 : 10 + i);
    // Just p05 carries a brand, which gives the search below exactly one hit.
    p.brand = i == 5 ? std::optional<QString>("Tata") : std::nullopt;
    if (i == 0) p.minimumStockAlert = 0;  // no stock and no alert: out of stock, not low
    all.push_back(p);
  }
  Product low = all[3];
  // Dropping p03 from 13 to 4 makes it the one low-stock product. The totals to expect are then 12
  // in all, 3 out of stock and 1 low.
  low.currentStock = 4;
  all[3] = low;
  runTask(cache().cacheProducts(all));
  auto* screen = open<InventoryScreen>("/inventory");
  ASSERT_TRUE(screen);
  // An ASSERT, because the checks that follow mean nothing until the whole list has arrived.
  ASSERT_TRUE(waitUntil([&] { return screen->visibleProducts().size() == 12; }));
  EXPECT_EQ(screen->footerLabel()->text(), "Showing 12 products");

  screen->selectTab(InventoryTab::outOfStock);
  // p00, p01 and p02. A tab change filters at once, so no wait is needed, and the footer adds "of
  // 12" because the view is now smaller than the list.
  EXPECT_EQ(screen->visibleProducts().size(), 3u);
  EXPECT_EQ(screen->footerLabel()->text(), "Showing 3 of 12 products");
  screen->selectTab(InventoryTab::lowStock);
  ASSERT_EQ(screen->visibleProducts().size(), 1u);
  EXPECT_EQ(screen->visibleProducts().front().productId, "p03");

  screen->selectTab(InventoryTab::all);
  // Blanks count as no search, so all 12 stay.
  screen->searchField()->setText("   ");
  EXPECT_EQ(screen->visibleProducts().size(), 12u);
  // The match ignores case and looks at the brand: "TATA" finds the "Tata" of p05.
  screen->searchField()->setText("TATA");
  ASSERT_EQ(screen->visibleProducts().size(), 1u);
  screen->searchField()->setText("nothing like it");
  EXPECT_TRUE(screen->visibleProducts().empty());
  ASSERT_TRUE(find<QWidget>("inventoryEmpty"));
  // The first label in the empty view is its title. With a search text it speaks of matches; the
  // next test reaches the other title through a tab alone.
  const QString emptyTitle = find<QWidget>("inventoryEmpty")->findChildren<QLabel*>().at(0)->text();
  EXPECT_EQ(emptyTitle, "No matching products");

  // The statistics: the summary's figures, and no trend line.
  screen->toggleStatsCards();
  // The search still matches nothing here, yet the figures are 3 and 1: they count the whole list,
  // not the filtered view.
  EXPECT_EQ(find<QLabel>("statOutOfStockValue")->text(), "3");
  EXPECT_EQ(find<QLabel>("statLowStockValue")->text(), "1");
  for (QLabel* l : window->findChildren<QLabel*>()) EXPECT_FALSE(l->text().contains("vs last month"));

  // A narrow card drops the SKU from its codes line.
  Product coded = all[5];
  coded.sku = "SK-5";
  // The two widths sit on either side of the limit: 429 leaves the SKU out, 430 shows it.
  EXPECT_EQ(ProductCard::codesLine(coded, 429), "Brand: Tata");
  EXPECT_EQ(ProductCard::codesLine(coded, 430), "SKU: SK-5 | Brand: Tata");
}

TEST_F(InventoryScreensTest, AnEmptyListHasNoFooterAndATabEmptiedViewSaysNoProductsYet) {
  auto* screen = open<InventoryScreen>("/inventory");
  // Waits for the empty view itself. An empty visibleProducts() would prove nothing, as it could
  // equally mean that loading has not finished.
  ASSERT_TRUE(waitUntil([&] { return find<QWidget>("inventoryEmpty") != nullptr; }));
  EXPECT_FALSE(screen->footerLabel()->isVisible());
  // The screen is already open, so this also shows that the list follows the cache without being
  // opened again.
  runTask(cache().cacheProducts({product("p1", 50)}));
  ASSERT_TRUE(waitUntil([&] { return screen->visibleProducts().size() == 1; }));
  // p1 has 50 in stock, so this tab is empty while the list is not. The footer goes by the whole
  // list and stays visible.
  screen->selectTab(InventoryTab::lowStock);
  ASSERT_TRUE(find<QWidget>("inventoryEmpty"));
  EXPECT_EQ(find<QWidget>("inventoryEmpty")->findChildren<QLabel*>().at(0)->text(), "No products yet");
  EXPECT_TRUE(screen->footerLabel()->isVisible());
}

TEST_F(InventoryScreensTest, AnAddFormTakesTheDefaultsOnceAndTheBarcodeOfItsLink) {
  auto* screen = open<AddEditProductScreen>("/inventory/add?barcode=8901");
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->lineEdit("productBarcodeField")->text(), "8901");
  InventorySettings defaults;
  defaults.defaultCategory = "kirana";
  defaults.defaultUnit = "kg";
  defaults.defaultMinimumStockAlert = 5;
  // The settings arrive after the form is open, so the form has to listen for them and not just
  // read them when it is built.
  settings->setState(AsyncValue<InventorySettings>::data(defaults));
  ASSERT_TRUE(waitUntil([&] { return screen->lineEdit("productMinimumStockField")->text() == "5"; }));
  EXPECT_EQ(screen->controller()->state().selectedCategory, "kirana");
  EXPECT_EQ(find<QComboBox>("productUnitField")->currentData().toString(), "kg");
  // Neither the defaults nor the barcode from the link count as the user's changes.
  EXPECT_FALSE(screen->hasUnsavedChanges());

  // Later settings are not applied once the user typed.
  screen->lineEdit("productNameField")->setText("Rice");
  EXPECT_TRUE(screen->hasUnsavedChanges());
  defaults.defaultMinimumStockAlert = 9;
  settings->setState(AsyncValue<InventorySettings>::data(defaults));
  // The field is expected to keep its 5, so there is no change to wait for; the events just get
  // time to run.
  settle();
  EXPECT_EQ(screen->lineEdit("productMinimumStockField")->text(), "5");

  // The margin follows the two prices.
  screen->lineEdit("productSellingPriceField")->setText("100");
  screen->lineEdit("productCostPriceField")->setText("80");
  // The margin is taken on the selling price: (100 - 80) / 100 = 20.0%. On the cost price it would
  // be 25%.
  EXPECT_EQ(screen->profitMarginText(), "20.0%");
  // Without a selling price there is nothing to divide by, so the placeholder text returns.
  screen->lineEdit("productSellingPriceField")->setText("");
  EXPECT_EQ(screen->profitMarginText(), "Auto calculated");
  // A price edit beyond two decimals is refused as typed.
  screen->lineEdit("productCostPriceField")->setText("80.123");
  // The whole edit is dropped: the field keeps the 80 from before and is not cut to 80.12.
  EXPECT_EQ(screen->lineEdit("productCostPriceField")->text(), "80");
}

TEST_F(InventoryScreensTest, AnEditFormShowsTheStoredValuesAndAsksNothingWhenUntouched) {
  Product p = product("p1", 7);
  p.category = "medical";
  p.unit = "box";
  p.sellingPrice = 12.5;
  p.purchasePrice = 9.49;
  p.taxApplicable = true;
  p.taxRate = 15;
  p.isActive = false;
  p.mrp = 14.75;
  store(p);
  auto* screen = open<AddEditProductScreen>("/inventory/p1/edit");
  // The fields are filled once the product has loaded; read earlier, they would not yet hold its
  // values.
  ASSERT_TRUE(waitUntil([&] { return screen->isHydrated(); }));
  EXPECT_EQ(screen->lineEdit("productSellingPriceField")->text(), "12.5");
  EXPECT_EQ(screen->lineEdit("productCostPriceField")->text(), "9.49");
  EXPECT_EQ(screen->lineEdit("productMrpField")->text(), "14.75");
  // No reorder level was set on the product, and the form shows that as blank, not as 0.
  EXPECT_EQ(screen->lineEdit("productReorderField")->text(), "");
  // Opening stock is locked when editing an existing product.
  EXPECT_FALSE(screen->lineEdit("productOpeningStockField")->isEnabled());
  EXPECT_EQ(screen->taxRateLabel(), "15%");
  EXPECT_EQ(find<QComboBox>("productTaxRateField")->currentData().toString(), "15%");
  EXPECT_FALSE(find<NeumorphicToggleSwitch>("productActiveSwitch")->value());
  EXPECT_EQ(screen->controller()->state().selectedCategory, "medical");
  EXPECT_FALSE(screen->hasUnsavedChanges());
  // The Active switch, the MRP and the reorder level are saved, so each counts as a change.
  screen->lineEdit("productMrpField")->setText("100");
  EXPECT_TRUE(screen->hasUnsavedChanges());
  // Putting the stored MRP back takes that change away, so the next check rests on the reorder
  // level alone.
  screen->lineEdit("productMrpField")->setText("14.75");
  screen->lineEdit("productReorderField")->setText("30");
  EXPECT_TRUE(screen->hasUnsavedChanges());
  screen->setActiveProduct(true);

  // Saving keeps the stored rate and price, and stores the switch, the MRP and the reorder level.
  runTask(screen->save());
  // Version 2 marks the document written by this save. Without the wait, the reads below could
  // still see the seeded one.
  ASSERT_TRUE(waitUntil([&] { return stored("p1").value("version").toInt() == 2; }));
  const ValueMap doc = stored("p1");
  EXPECT_EQ(doc.value("taxRate").toDouble(), 15.0);
  EXPECT_EQ(doc.value("sellingPrice").toDouble(), 12.5);
  EXPECT_EQ(doc.value("mrp").toDouble(), 14.75);
  EXPECT_EQ(doc.value("reorderLevel").toInt(), 30);
  EXPECT_TRUE(doc.value("isActive").toBool());
}

TEST_F(InventoryScreensTest, SavingWithoutABusinessSaysSoAndAnMrpOverTheLimitStopsTheSave) {
  auto* screen = open<AddEditProductScreen>("/inventory/add");
  screen->lineEdit("productNameField")->setText("Rice");
  screen->lineEdit("productSellingPriceField")->setText("50");
  // The highest MRP the form accepts, so the save gets past the limit and fails on the missing
  // business instead.
  screen->lineEdit("productMrpField")->setText("99999.99");
  // Takes away the b1 that SetUp stored.
  runTask(storage->writeString("activeBusinessId", std::nullopt));
  runTask(screen->save());
  EXPECT_TRUE(waitForSnackBar("Error: No active business context found."));

  // "100000" cannot be typed into a price field past the limit check, so it is set whole.
  screen->lineEdit("productMrpField")->setText("100000");
  runTask(screen->save());
  EXPECT_EQ(find<QLabel>("productMrpFieldError")->text(), "MRP cannot exceed ₹99,999.99.");
}

TEST_F(InventoryScreensTest, AddingForAResultHandsBackTheSavedProduct) {
  // Gives the add form a page to return to, which the last check relies on.
  open<InventoryScreen>("/inventory");
  // The form is already the current page when this returns, but the task ends only once the form
  // hands back its result, so it is kept and finished after the save.
  auto pending = router->pushForResult("/inventory/add");
  auto* screen = qobject_cast<AddEditProductScreen*>(router->currentPage());
  ASSERT_NE(screen, nullptr);
  screen->lineEdit("productNameField")->setText("Toor Dal 1kg");
  screen->lineEdit("productSellingPriceField")->setText("140");
  runTask(screen->save());
  const std::optional<std::any> result = runTask(std::move(pending));
  ASSERT_TRUE(result.has_value());
  // The pointer form of any_cast gives null for another type instead of throwing, so a wrong
  // result fails the next assertion cleanly.
  const Product* saved = std::any_cast<Product>(&*result);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->name, "Toor Dal 1kg");
  // The test sets no id, so it has to come from the save.
  EXPECT_FALSE(saved->productId.isEmpty());
  EXPECT_EQ(router->currentLocation(), "/inventory");
}

TEST_F(InventoryScreensTest, TheBarcodeDialogHandsBackTrimmedCodesOnly) {
  std::vector<QString> codes;
  // The window is the button's parent and deletes it.
  auto* button = new BarcodeScanButton([&](const QString& c) { codes.push_back(c); }, "Scan QR", true, window.get());
  button->show();
  click(button);
  auto* dialog = findTop<ManualBarcodeDialog>();
  ASSERT_TRUE(dialog);
  // The field holds the focus at once, so a scanner's digits land in it.
  EXPECT_EQ(window->focusWidget(), dialog->field());
  // Blank: nothing happens and nothing is said.
  dialog->field()->setText("   ");
  click(dialog->submitButton());
  EXPECT_TRUE(findTop<ManualBarcodeDialog>());
  // At most 64 characters can be typed.
  dialog->field()->setText(QString(64, '7'));
  // The 64 sevens already fill the field, so this key is dropped.
  QTest::keyClick(dialog->field(), Qt::Key_8);
  EXPECT_EQ(dialog->field()->text().size(), 64);
  dialog->field()->setText("  AB-12 34  ");
  QTest::keyClick(dialog->field(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return codes.size() == 1; }));
  // Return submits just as the button does. The outer blanks go and the inner one stays: "  AB-12
  // 34  " becomes "AB-12 34".
  EXPECT_EQ(codes.front(), "AB-12 34");

  // Cancel calls nothing.
  click(button);
  ASSERT_TRUE(waitUntil([&] { return findTop<ManualBarcodeDialog>() != nullptr; }));
  click(findTop<ManualBarcodeDialog>()->cancelButton());
  // Leaves time for a late callback, which would raise the count above the 1 from the first
  // dialog.
  settle();
  EXPECT_EQ(codes.size(), 1u);
}

TEST_F(InventoryScreensTest, TypingTheCodeOfAnExistingProductWhileAddingOpensIt) {
  store(product("p9", 2, "4006381333931"));
  auto* screen = open<AddEditProductScreen>("/inventory/add");
  // Passes the code straight to the handler, with no scan dialog. The form then gives way to the
  // details page of p9, the product that holds this code.
  runTask(screen->handleBarcode("4006381333931"));
  ASSERT_TRUE(waitUntil([&] { return router->currentLocation().startsWith("/inventory/p9"); }));
  EXPECT_TRUE(qobject_cast<ProductDetailsScreen*>(router->currentPage()));
}

// A long list makes cards only for the products in and near the view, in
// their places, and moves them along as it scrolls.
TEST_F(InventoryScreensTest, ALongListMakesCardsOnlyForTheProductsInAndNearTheView) {
  std::vector<Product> all;
  for (int i = 0; i < 300; ++i) all.push_back(product(QStringLiteral("p%1").arg(i, 3, 10, QChar('0')), 10 + i));
  runTask(cache().cacheProducts(all));
  auto* screen = open<InventoryScreen>("/inventory");
  // Waits for the first card as well as the 300 products, because the data alone does not mean the
  // cards have been laid out.
  ASSERT_TRUE(waitUntil([&] { return screen->visibleProducts().size() == 300 && screen->cardFor("p000"); }));
  EXPECT_EQ(screen->footerLabel()->text(), "Showing 300 products");
  // Cards let go are hidden at once and deleted later.
  const auto liveCards = [&] {
    int n = 0;
    // isVisibleTo looks at hiding below the screen only, so cards already let go are left out of
    // the count.
    for (ProductCard* card : screen->findChildren<ProductCard*>()) n += card->isVisibleTo(screen) ? 1 : 0;
    return n;
  };
  EXPECT_GT(liveCards(), 0);
  // A loose bound far below 300, so that a change in card height does not break the test.
  EXPECT_LT(liveCards(), 60);
  EXPECT_FALSE(screen->cardFor("p299"));
  // Cards stand one under another in list order, as tall as they ask to be.
  ProductCard* first = screen->cardFor("p000");
  ProductCard* second = screen->cardFor("p001");
  ASSERT_TRUE(second);
  // 10 is the gap between cards: the second starts 10 pixels below the bottom edge of the first.
  EXPECT_EQ(second->y() - first->y(), first->height() + 10);
  EXPECT_GE(first->height(), first->sizeHint().height());

  auto* scroll = find<QScrollArea>("inventoryScroll");
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  ASSERT_TRUE(waitUntil([&] { return screen->cardFor("p299") != nullptr; }));
  EXPECT_LT(liveCards(), 60);
  // The card at the far end has been let go, so pointers such as first and second must not be used
  // from here on.
  EXPECT_FALSE(screen->cardFor("p000"));
  EXPECT_TRUE(screen->cardFor("p299")->isVisible());

  // A filter lays the list out again from the top of what it keeps.
  screen->searchField()->setText("p29");
  // "p29" fits p290 to p299, ten products, few enough for the first and the last to have cards
  // together.
  ASSERT_EQ(screen->visibleProducts().size(), 10u);
  ASSERT_TRUE(waitUntil([&] { return screen->cardFor("p290") && screen->cardFor("p299"); }));
}

TEST_F(InventoryScreensTest, AProductWithStockIsNotAskedAboutAndOneWithoutIsDeletedFromItsPage) {
  store(product("p5", 5));
  auto* list = open<InventoryScreen>("/inventory");
  runTask(cache().cacheProducts({product("p5", 5)}));
  ASSERT_TRUE(waitUntil([&] { return list->cardFor("p5") != nullptr; }));
  // With 5 in stock the task ends without a dialog, so it can run straight through.
  runTask(list->confirmDelete(product("p5", 5)));
  EXPECT_TRUE(waitForSnackBar(
      "Product cannot be deleted because 5 stock is still available.\n"
      "Please adjust stock to 0 before deleting this product."));
  EXPECT_FALSE(findTop<DeleteProductConfirmationDialog>());

  // Offline: the guard's message and no call.
  setOnline(false);
  runTask(list->confirmDelete(product("p5", 5)));
  // p5 still has stock, yet this message is the one expected.
  EXPECT_TRUE(waitForSnackBar("Internet is required to remove products."));
  // Needed for the deletion further down, which would otherwise be stopped by the same guard.
  setOnline(true);

  // From the details page, with no stock: the dialog; Cancel keeps it, Delete removes it.
  Product empty = product("p0", 0);
  // With no SKU, the dialog shows "-" in its place.
  empty.sku.reset();
  store(empty);
  auto* details = open<ProductDetailsScreen>("/inventory/p0");
  ASSERT_TRUE(waitUntil([&] { return details->shownProduct().has_value(); }));
  EXPECT_EQ(find<QLabel>("productSummaryHsn")->text(), "-");
  // Kept and not run to its end here, because it goes on only when the dialog is answered.
  auto flow = details->confirmDelete();
  ASSERT_TRUE(waitUntil([&] { return findTop<DeleteProductConfirmationDialog>() != nullptr; }));
  EXPECT_EQ(find<QLabel>("deleteProductSku")->text(), "SKU: -");
  click(findTop<DeleteProductConfirmationDialog>()->cancelButton());
  runTask(std::move(flow));
  EXPECT_TRUE(runTask(embedded->doc("businesses/b1/products/p0").get()).exists);
  auto again = details->confirmDelete();
  // The cancelled dialog may still be a child of the window, waiting to be deleted. findTop could
  // return that one, so the loop picks a dialog that is visible.
  DeleteProductConfirmationDialog* shown = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    for (auto* d : window->findChildren<DeleteProductConfirmationDialog*>())
      if (d->isVisible()) shown = d;
    return shown != nullptr;
  }));
  click(shown->deleteButton());
  runTask(std::move(again));
  EXPECT_TRUE(waitForSnackBar("Product deleted successfully."));
  // Deleting from the details page leads back to the list, as the product's own page has nothing
  // left to show.
  EXPECT_EQ(router->currentLocation(), "/inventory");
  EXPECT_FALSE(runTask(embedded->doc("businesses/b1/products/p0").get()).exists);
}

TEST_F(InventoryScreensTest, AFailedAdjustmentIsReportedAfterTheDialogCloses) {
  store(product("p1", 2));
  auto* details = open<ProductDetailsScreen>("/inventory/p1");
  ASSERT_TRUE(waitUntil([&] { return details->shownProduct().has_value(); }));
  auto flow = details->openStockAdjustment();
  ASSERT_TRUE(waitUntil([&] { return find<QWidget>("stockAdjustmentDialog") != nullptr; }));
  auto* type = find<QComboBox>("stockAdjustmentType");
  EXPECT_EQ(type->currentData().toString(), "manual_add");
  // Picked by its data value, not by position or label, so the order of the entries does not
  // matter.
  type->setCurrentIndex(type->findData("sale"));
  auto* quantity = find<QLineEdit>("stockAdjustmentQuantity");
  // 0 lies below the range and is refused with the dialog still open, which is why the same field
  // can be filled again.
  quantity->setText("0");
  click(find<AppButton>("stockAdjustmentSave"));
  EXPECT_TRUE(waitForSnackBar("Quantity must be between 1 and 999999."));
  // Leading zeros are accepted: "005" is a sale of 5 from a stock of 2, which would leave -3.
  quantity->setText("005");
  click(find<AppButton>("stockAdjustmentSave"));
  runTask(std::move(flow));
  EXPECT_TRUE(waitForSnackBar("Stock cannot become negative."));
  // The refused sale leaves the stored stock as it was.
  EXPECT_EQ(stored("p1").value("currentStock").toInt(), 2);
}

}  // namespace
}  // namespace zk
