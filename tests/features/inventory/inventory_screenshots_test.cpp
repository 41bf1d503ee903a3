// Writes every inventory screen and dialog to PNG files for a person to look
// at (run with --gtest_also_run_disabled_tests; the files go to the temporary
// folder's zk_inventory_shots).
#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "core/localization/app_ui_copy.h"
#include "core/widgets/app_button.h"
#include "core/widgets/barcode_scan_button.h"
#include "features/inventory/inventory_screens_fixture.h"
#include "features/inventory/presentation/screens/add_edit_product_screen.h"
#include "features/inventory/presentation/screens/inventory_screen.h"
#include "features/inventory/presentation/screens/product_details_screen.h"
#include "features/inventory/presentation/widgets/delete_product_confirmation_dialog.h"

namespace zk {
namespace {

using test::runTask;
using test::waitUntil;

// Pictures are named by screen and language, such as product_add_hi.png, so a later run overwrites
// the files of an earlier one.
class InventoryScreenshots : public test::InventoryScreensTest {
 protected:
  // Grabs the whole window, so a dialog drawn inside it is in the picture too. The folder is made
  // first because saving an image does not create missing folders, and the wait lets pending
  // layout and painting finish.
  void shot(const QString& name) {
    const QString folder = QDir::temp().filePath(QStringLiteral("zk_inventory_shots"));
    QDir().mkpath(folder);
    settle(300);
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
  }
  // Draws a plain picture, encodes it as JPEG in memory and uploads it, returning the address that
  // putData gives. The painter has to end before the image is encoded.
  QString storedPhoto(const QString& id) {
    QImage image(320, 320, QImage::Format_RGB32);
    image.fill(QColor(0xf4, 0xe1, 0xb5));
    QPainter painter(&image);
    painter.setBrush(QColor(0xc8, 0x6b, 0x2a));
    painter.drawEllipse(60, 60, 200, 200);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return runTask(files->putData("businesses/b1/inventory/" + id + ".jpg", bytes, {}));
  }
};

TEST_F(InventoryScreenshots, DISABLED_EveryScreenAndDialog) {
  for (const char* language : {"en", "hi"}) {
    AppUiCopy::setActiveLocale(QString::fromLatin1(language));
    const QString suffix = QStringLiteral("_") + QString::fromLatin1(language);
    // The products are seeded in the English pass only. They are still there in the Hindi pass, so
    // the empty screen can be taken only now.
    const bool first = QString::fromLatin1(language) == "en";

    if (first) {
      auto* empty = open<InventoryScreen>("/inventory");
      ASSERT_TRUE(waitUntil([&] { return find<QWidget>("inventoryEmpty") != nullptr; }));
      (void)empty;
      shot("inventory_empty" + suffix);

      std::vector<Product> all;
      const char* names[] = {"Basmati Rice 5kg", "Toor Dal 1kg", "Sunflower Oil 1L", "Tata Salt", "Amul Butter 500g",
                             "Parle-G 800g"};
      for (int i = 0; i < 6; ++i) {
        // Stock is 0 for p1, 3 for p2 and 20 + i * 7 for the rest (20, 41, 48, 55), so the list
        // shows products with none, few and plenty.
        Product p = product(QStringLiteral("p%1").arg(i), i == 1 ? 0 : (i == 2 ? 3 : 20 + i * 7), "89010" + QString::number(i));
        p.name = QString::fromUtf8(names[i]);
        p.brand = i % 2 ? std::optional<QString>("Tata") : std::nullopt;
        p.sku = QStringLiteral("SKU-%1").arg(100 + i);
        p.sellingPrice = 45.5 + i * 30;
        p.purchasePrice = 38 + i * 25;
        // Worked out from the two fields set before it: p0 has 20 pieces at 38, which makes 760.
        p.stockValue = p.currentStock * p.purchasePrice;
        if (i == 0) p.imageUrl = storedPhoto("p0");
        all.push_back(p);
      }
      for (const Product& p : all) store(p);
      runTask(cache().cacheProducts(all));
    }
    auto* list = open<InventoryScreen>("/inventory");
    // Waits for the full list, because a picture taken earlier could show it half loaded.
    ASSERT_TRUE(waitUntil([&] { return list->visibleProducts().size() == 6; }));
    list->toggleStatsCards();
    shot("inventory_list_stats" + suffix);
    // Puts the cards back as they were before the picture.
    list->toggleStatsCards();

    open<AddEditProductScreen>("/inventory/add");
    shot("product_add" + suffix);

    auto* edit = open<AddEditProductScreen>("/inventory/p0/edit");
    ASSERT_TRUE(waitUntil([&] { return edit->isHydrated(); }));
    shot("product_edit_image" + suffix);

    auto* details = open<ProductDetailsScreen>("/inventory/p0");
    ASSERT_TRUE(waitUntil([&] { return details->shownProduct().has_value(); }));
    // Two stock movements give the details page some history. They are made once, since a second
    // pass would move the stock of p0 again.
    if (first) {
      runTask(repository->adjustStock("p0", "purchase", 8, QStringLiteral("New lot"), std::nullopt));
      runTask(repository->adjustStock("p0", "sale", 2, std::nullopt, std::nullopt));
    }
    shot("product_details" + suffix);

    // The task ends when the dialog is closed, so it is held here and waited for after the cancel
    // click. Waiting for it at once would block the test.
    auto adjust = details->openStockAdjustment();
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("stockAdjustmentDialog") != nullptr; }));
    shot("stock_adjustment_dialog" + suffix);
    // Hidden widgets may carry the same name, so the click goes to visible ones.
    for (auto* cancel : window->findChildren<QWidget*>("stockAdjustmentCancel"))
      if (cancel->isVisible()) QTest::mouseClick(cancel, Qt::LeftButton);
    runTask(std::move(adjust));
    settle(200);

    // The details screen is the parent and so owns the button. The callback does nothing because
    // the dialog is cancelled and no code is used.
    auto* button = new BarcodeScanButton([](const QString&) {}, "Scan QR", true, details);
    button->show();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(waitUntil([&] { return findTop<ManualBarcodeDialog>() != nullptr; }));
    findTop<ManualBarcodeDialog>()->field()->setText("8901030865278");
    shot("barcode_dialog" + suffix);
    QTest::mouseClick(findTop<ManualBarcodeDialog>()->cancelButton(), Qt::LeftButton);
    settle(600);

    auto* empty = open<ProductDetailsScreen>("/inventory/p1");
    ASSERT_TRUE(waitUntil([&] { return empty->shownProduct().has_value(); }));
    // Held like the stock adjustment above. The dialog is cancelled, which keeps p1 for the next
    // pass, where the list must again reach six products.
    auto removal = empty->confirmDelete();
    ASSERT_TRUE(waitUntil([&] { return findTop<DeleteProductConfirmationDialog>() != nullptr; }));
    shot("delete_dialog" + suffix);
    for (auto* d : window->findChildren<DeleteProductConfirmationDialog*>())
      if (d->isVisible()) QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    runTask(std::move(removal));
    settle(100);
  }
  // The active locale is shared by the whole process, so English is put back for the tests that
  // follow.
  AppUiCopy::setActiveLocale(QStringLiteral("en"));
}

}  // namespace
}  // namespace zk
