// A signed-in shop works its inventory through the program's own window: it
// adds a product with a barcode and a photo, adjusts its stock, sees the
// movement, and a typed barcode on the add page leads to the product.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include "app.h"
#include "app_pages.h"
#include "core/analytics/analytics_providers.h"
#include "core/crash/crash_providers.h"
#include "core/routing/provider_app_environment.h"
#include "core/widgets/app_button.h"
#include "core/widgets/photo_picker/app_photo_picker.h"
#include "features/inventory/presentation/screens/add_edit_product_screen.h"
#include "features/inventory/presentation/screens/inventory_screen.h"
#include "features/inventory/presentation/screens/product_details_screen.h"
#include "platform/async/fire_and_forget.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/routing/router.h"
#include "support/program_instance.h"
#include "support/test_support.h"

namespace zk {
namespace {

// The fixture starts a shop in the test's own temporary folder and drives it through a shown
// window. Each layer is built from the one before: the environment from the shop's container, the
// window from the environment's address.
class InventoryFlowTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    shop = test::openSampleShop(path());
    environment = std::make_unique<ProviderAppEnvironment>(*shop->container, buildAppPages(*shop->container));
    window = std::make_unique<ZorviKavroApp>(environment.get());
    window->resize(1280, 800);
    window->show();
    // A plain filled 320 x 240 picture is written as a PNG, so the add form is given an image file
    // that exists on disk.
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(QColor(0x10, 0xB9, 0x81));
    photoFile = file("rice.png");
    photo.save(photoFile, "PNG");
    // This takes the place of the file chooser, which would otherwise wait for a person. The
    // lambda captures the fixture and reads photoFile only when it is called, so it must not
    // outlive the test.
    photoPickerPlatform().chooseImageFile = [this](QWidget*) -> QCoro::Task<std::optional<QString>> {
      std::optional<QString> chosen = photoFile;
      co_return chosen;
    };
  }
  // The picker is reset first because its lambda points at this fixture. The rest goes in reverse
  // order of building, since the window was given a raw pointer to the environment, which was
  // itself made from the shop's container.
  void TearDown() override {
    resetPhotoPickerPlatform();
    window.reset();
    environment.reset();
    shop.reset();
  }

  routing::Router* router() const { return window->router(); }
  QString location() const { return router() ? router()->currentLocation() : QString(); }
  // Polls with the location read afresh each time, so a navigation that finishes later is still
  // seen; the result is false once the time runs out.
  bool reaches(const std::function<bool(const QString&)>& where, int ms = 10000) {
    return test::waitUntil([&] { return where(location()); }, ms);
  }
  // Gives null when there is no router or the current page is of another type, which lets tests
  // wait for a page by polling this.
  template <typename W>
  W* page() const {
    return router() ? qobject_cast<W*>(router()->currentPage()) : nullptr;
  }
  // Searches the whole widget tree under the window and skips hidden matches; without a name the
  // type alone decides.
  template <typename W>
  W* visible(const QString& name = {}) const {
    for (W* w : window->findChildren<W*>(name))
      if (w->isVisible()) return w;
    return nullptr;
  }

  // Members are destroyed in reverse order of declaration, so this order matches the one TearDown
  // follows.
  std::unique_ptr<test::ProgramInstance> shop;
  std::unique_ptr<ProviderAppEnvironment> environment;
  std::unique_ptr<ZorviKavroApp> window;
  QString photoFile;
};

TEST_F(InventoryFlowTest, AShopAddsAProductAdjustsItsStockAndFindsItByBarcode) {
  // The start gets 20 seconds instead of the default 10, because nothing else can be tried before
  // the dashboard is up.
  ASSERT_TRUE(reaches([](const QString& l) { return l == "/dashboard"; }, 20000)) << location().toStdString();
  router()->push("/inventory");
  ASSERT_TRUE(test::waitUntil([&] { return page<InventoryScreen>() != nullptr; }));

  // "Add Product" opens the form on top of the list.
  fireAndForget(page<InventoryScreen>()->openAddProduct());
  ASSERT_TRUE(reaches([](const QString& l) { return l.startsWith("/inventory/add"); }));
  auto* form = page<AddEditProductScreen>();
  ASSERT_NE(form, nullptr);
  form->lineEdit("productNameField")->setText("Basmati Rice 5kg");
  form->lineEdit("productBarcodeField")->setText("8901030865278");
  form->lineEdit("productSellingPriceField")->setText("549.5");
  form->lineEdit("productCostPriceField")->setText("480");
  form->lineEdit("productOpeningStockField")->setText("12");
  // The call is not awaited, as the test itself has to answer the sheet that it opens.
  fireAndForget(form->pickImage());
  AppPhotoPickerSheet* sheet = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (sheet = visible<AppPhotoPickerSheet>()) != nullptr; }));
  // The choice is sent as the sheet's own signal, without clicking a button in it.
  Q_EMIT sheet->selected(AppPhotoSource::gallery);
  ASSERT_TRUE(test::waitUntil([&] { return form->newImage().has_value(); }, 10000));
  fireAndForget(form->save());

  // The saved product: back on the list, stored with its photo and opening stock.
  ASSERT_TRUE(reaches([](const QString& l) { return l == "/inventory"; })) << location().toStdString();
  auto store = shop->store();
  const auto products = test::runTask(store->collection("businesses/shop-1/products").get());
  // This has to be an ASSERT: docs.front() below is undefined on an empty list.
  ASSERT_EQ(products.size(), 1);
  const QString productId = products.docs.front().id;
  const QString imageUrl = products.docs.front().get("imageUrl").toString();
  EXPECT_TRUE(imageUrl.contains(productId + "_"));
  // 549.5 has an exact binary form, so comparing doubles for equality holds here.
  EXPECT_EQ(products.docs.front().get("sellingPrice").toDouble(), 549.5);
  EXPECT_EQ(products.docs.front().get("currentStock").toInt(), 12);
  auto* list = page<InventoryScreen>();
  // The store already has the product, but the list on screen may show it later, hence the wait.
  ASSERT_TRUE(test::waitUntil([&] { return list && list->visibleProducts().size() == 1; }));

  // Its page: a purchase of 8 shows in the ledger and in the stock.
  list->openDetails(productId);
  ASSERT_TRUE(test::waitUntil([&] {
    auto* details = page<ProductDetailsScreen>();
    return details && details->shownProduct().has_value();
  }));
  auto* details = page<ProductDetailsScreen>();
  fireAndForget(details->openStockAdjustment());
  QWidget* dialog = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (dialog = visible<QWidget>("stockAdjustmentDialog")) != nullptr; }));
  auto* type = dialog->findChild<QComboBox*>("stockAdjustmentType");
  // The entry is found by its data, not its label. An unknown value would give index -1 and leave
  // nothing selected.
  type->setCurrentIndex(type->findData("purchase"));
  dialog->findChild<QLineEdit*>("stockAdjustmentQuantity")->setText("8");
  QTest::mouseClick(dialog->findChild<AppButton*>("stockAdjustmentSave"), Qt::LeftButton);
  // The opening stock of 12 plus the purchase of 8 gives 20. The page is looked up again on each
  // poll, so no old pointer is relied on.
  ASSERT_TRUE(test::waitUntil([&] {
    auto* d = page<ProductDetailsScreen>();
    return d && d->shownProduct() && d->shownProduct()->currentStock == 20;
  }, 10000));
  ASSERT_TRUE(test::waitUntil([&] {
    for (QLabel* title : window->findChildren<QLabel*>("movementTitle"))
      if (title->isVisible() && title->text() == "PURCHASE") return true;
    return false;
  }));

  // A code typed on the add page leads to the product that has it.
  router()->go("/inventory/add");
  ASSERT_TRUE(test::waitUntil([&] { return page<AddEditProductScreen>() != nullptr; }));
  // The code is handed straight to the page's handler; it is the same one that was saved with the
  // product above.
  fireAndForget(page<AddEditProductScreen>()->handleBarcode("8901030865278"));
  // The target is built from the id read out of the store, so reaching some other product would
  // not pass.
  ASSERT_TRUE(reaches([&](const QString& l) { return l.startsWith("/inventory/" + productId); }))
      << location().toStdString();
  EXPECT_NE(page<ProductDetailsScreen>(), nullptr);
}

}  // namespace
}  // namespace zk
