/*
 * Checks the product form from its text rules to what a save leaves in the database and in file
 * storage. The rules are tested as a plain function, while the fixture drives a real controller
 * over the test repository and an embedded file storage in the test's folder. A save is run to its
 * end, then the controller's state, the stored document and the image files are compared with what
 * was expected. One counter hands out the ids for new products and for image names, so its value
 * also tells how far a save got.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QBuffer>

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include "features/inventory/inventory_fixture.h"
#include "features/inventory/presentation/providers/product_form_provider.h"
#include "platform/backend/storage/embedded_file_storage.h"

namespace zk {
namespace {

using test::runTask;

// Passes validation with category kirana and unit kg, so a test can change one field and know what
// caused the result. The padded name and the blank optional texts are deliberate: a save has to
// trim the first and store the others as null.
ProductFormInput validInput() {
  ProductFormInput in;
  in.businessId = "b1";
  in.name = "  Sugar 1kg ";
  in.barcode = "  ";
  in.sku = "";
  in.subCategory = " ";
  in.brand = "";
  in.currentStockText = "0";
  in.minimumStockAlertText = "5";
  in.costPriceText = "40.25";
  in.sellingPriceText = "45.5";
  in.taxApplicable = false;
  in.taxRate = 12;
  in.description = "";
  return in;
}

// A real encoded image of 4 by 4 pixels, with the extension and content type that go with it.
CompressedUploadImage jpeg() {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG");
  return {bytes, QStringLiteral("jpg"), QStringLiteral("image/jpeg")};
}

// File storage whose uploads take a moment.
class SlowStorage : public FileStorage {
 public:
  explicit SlowStorage(std::shared_ptr<FileStorage> inner) : inner_(std::move(inner)) {}
  QCoro::Task<QString> putData(QString path, QByteArray data, StorageMetadata metadata) override {
    // The pause suspends the save in the middle of its upload, which leaves time for a second save
    // to be tried while the first is unfinished.
    co_await QCoro::sleepFor(std::chrono::milliseconds(30));
    auto put = inner_->putData(path, data, metadata);
    QString url = co_await put;
    co_return url;
  }
  // Downloads, deletions and path lookups go straight to the wrapped storage, with no delay.
  QCoro::Task<QString> getDownloadUrl(QString path) override { return inner_->getDownloadUrl(path); }
  QCoro::Task<void> deleteByUrl(QString url) override { return inner_->deleteByUrl(url); }
  QString pathFromUrl(const QString& url) const override { return inner_->pathFromUrl(url); }

 private:
  std::shared_ptr<FileStorage> inner_;
};

class ProductFormTest : public test::InventoryTest {
 protected:
  // The inherited set-up runs first, since the storage and the controller are built on the
  // inherited folder and repository.
  void SetUp() override {
    InventoryTest::SetUp();
    storage = std::make_shared<EmbeddedFileStorage>(QDir(path()).filePath("files"));
    controller = make("u1");
  }
  // Builds a controller for the given user with a valid category and unit already chosen, as a
  // save would otherwise be refused by those two rules. Without a storage argument it uses the
  // fixture's own.
  std::unique_ptr<ProductFormController> make(const QString& uid, std::shared_ptr<FileStorage> files = {}) {
    ProductFormController::Dependencies d;
    d.repository = repository;
    d.userId = uid;
    d.storage = files ? files : storage;
    // Keeps the reason alone, which is enough to check that a failure was reported and how often.
    d.recordError = [this](std::exception_ptr, QString reason) { reports << reason; };
    // Gives 0000-1, 0000-2 and so on. The counter belongs to the fixture, so it runs on when a
    // test makes another controller.
    d.newId = [this] { return QStringLiteral("0000-%1").arg(++formIds); };
    auto c = std::make_unique<ProductFormController>(std::move(d));
    c->updateCategory("kirana");
    c->updateUnit("kg");
    return c;
  }
  // Returns when the save has finished. Success or failure is then read from the controller's
  // state.
  void save(ProductFormInput in) { runTask(controller->save(std::move(in))); }
  // Looks for the file on disk rather than asking the storage. An address that cannot be turned
  // into a path counts as a missing object.
  bool objectExists(const QString& url) {
    try {
      return QFile::exists(QDir(path()).filePath("files/storage/" + storage->pathFromUrl(url)));
    } catch (...) {
      return false;
    }
  }
  // A stored product with an image already uploaded for it.
  QString storedWithImage(const QString& id) {
    // This file is named by the product id alone, as in img1.jpg, while a save adds a suffix to
    // the name. The old and the new image can therefore exist side by side.
    const QString url = runTask(storage->putData("businesses/b1/inventory/" + id + ".jpg", jpeg().bytes, {}));
    Product p = product(id, 3);
    p.imageUrl = url;
    store(p);
    return url;
  }
  // Version 1 and stock 3 match the product that the tests store, so the edit is accepted unless a
  // test alters it. storedImageUrl is the image the product had and currentImageUrl the one the
  // form still shows. Clearing the second alone means the user removed the image.
  ProductFormInput editOf(const QString& id, const QString& imageUrl) {
    ProductFormInput in = validInput();
    in.productId = id;
    in.currentStockText = "3";
    in.version = 1;
    in.createdAt = at(0);
    in.storedImageUrl = imageUrl;
    in.currentImageUrl = imageUrl;
    return in;
  }

  std::shared_ptr<EmbeddedFileStorage> storage;
  std::unique_ptr<ProductFormController> controller;
  QStringList reports;
  int formIds = 0;
};

// Each case makes one change to a valid form, or picks a bad category or unit. The numbers sit
// just past a limit where there is one: 36 characters for a limit of 35, or 1000000 for a limit of
// 999999. The last case breaks two rules, a cost of x and an unknown category, and expects the
// cost message, which fixes the order of the checks.
TEST(ProductFormValidationTest, TheFirstFailingRuleStopsTheSave) {
  struct Case {
    const char* name;
    std::function<void(ProductFormInput&)> change;
    QString category = "kirana";
    QString unit = "kg";
    QString message;
  };
  const std::vector<Case> cases{
      {"blank name", [](auto& i) { i.name = " "; }, "kirana", "kg", "Product name is required"},
      {"long name", [](auto& i) { i.name = QString(36, 'a'); }, "kirana", "kg", "Product name cannot exceed 35 characters."},
      {"long barcode", [](auto& i) { i.barcode = QString(65, '1'); }, "kirana", "kg", "Barcode cannot exceed 64 characters."},
      {"long sku", [](auto& i) { i.sku = QString(51, 's'); }, "kirana", "kg", "SKU cannot exceed 50 characters."},
      {"long brand", [](auto& i) { i.brand = QString(61, 'b'); }, "kirana", "kg", "Brand cannot exceed 60 characters."},
      {"long description", [](auto& i) { i.description = QString(1001, 'd'); }, "kirana", "kg",
       "Description cannot exceed 1000 characters."},
      {"no stock", [](auto& i) { i.currentStockText = " "; }, "kirana", "kg", "Current stock is required"},
      {"stock with sign", [](auto& i) { i.currentStockText = "-4"; }, "kirana", "kg", "Current stock must be a whole number."},
      {"stock too big", [](auto& i) { i.currentStockText = "1000000"; }, "kirana", "kg",
       "Current stock must be between 0 and 999999."},
      {"alert not a number", [](auto& i) { i.minimumStockAlertText = "2.5"; }, "kirana", "kg",
       "Minimum stock alert must be a whole number."},
      {"no cost", [](auto& i) { i.costPriceText = ""; }, "kirana", "kg", "Cost price is required"},
      {"three decimals", [](auto& i) { i.sellingPriceText = "1.005"; }, "kirana", "kg",
       "Selling price can have up to 2 decimal places."},
      {"price over limit", [](auto& i) { i.sellingPriceText = "100000"; }, "kirana", "kg",
       "Selling price cannot exceed ₹99,999.99."},
      {"tax over 100", [](auto& i) { i.taxApplicable = true; i.taxRate = 120; }, "kirana", "kg",
       "Tax rate must be between 0 and 100."},
      {"bad category", [](auto&) {}, "toys", "kg", "Select a valid product category"},
      {"bad unit", [](auto&) {}, "kirana", "dozen", "Select a valid unit"},
      {"texts before the category", [](auto& i) { i.costPriceText = "x"; }, "toys", "kg", "Cost price must be zero or more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProductFormInput in = validInput();
    c.change(in);
    EXPECT_EQ(validateProductFormInput(in, c.category, c.unit), c.message);
  }
  ProductFormInput off = validInput();
  off.taxRate = 120;  // not looked at with tax off
  EXPECT_EQ(validateProductFormInput(off, "kirana", "kg"), std::nullopt);
}

TEST_F(ProductFormTest, AddingStoresANewProductWithItsChosenValues) {
  ProductFormInput in = validInput();
  in.taxApplicable = true;
  in.taxRate = 15;  // a rate outside the four choices is kept
  in.isActive = false;
  save(in);
  const ProductFormState& s = controller->state();
  ASSERT_FALSE(s.error) << s.error->message.toStdString();
  ASSERT_TRUE(s.savedProduct);
  // The first id from the counter. No image was chosen, so none was spent on an image name.
  EXPECT_EQ(s.savedProduct->productId, "0000-1");
  EXPECT_EQ(s.successRoute, QString("/inventory/0000-1"));
  const ValueMap doc = stored("0000-1");
  EXPECT_EQ(doc.value("name").toString(), "Sugar 1kg");
  // These fields were blank in the form, or had no image, and are stored as null rather than as
  // empty text.
  for (const char* absent : {"barcode", "sku", "subCategory", "brand", "description", "imageUrl"}) {
    SCOPED_TRACE(absent);
    EXPECT_TRUE(doc.value(absent).isNull());
  }
  EXPECT_EQ(doc.value("category").toString(), "kirana");
  EXPECT_EQ(doc.value("unit").toString(), "kg");
  EXPECT_EQ(doc.value("purchasePrice").toDouble(), 40.25);
  EXPECT_EQ(doc.value("sellingPrice").toDouble(), 45.5);
  EXPECT_EQ(doc.value("taxRate").toDouble(), 15.0);
  EXPECT_FALSE(doc.value("isActive").toBool());
  EXPECT_EQ(doc.value("version").toInt(), 1);
  // The creation time comes from the test clock, which stands still during the save, so the two
  // can be compared to the microsecond.
  EXPECT_EQ(s.savedProduct->createdAt.microsecondsSinceEpoch(), clock.nowMicros());

  // With tax off the rate is 0, whatever was chosen.
  ProductFormInput untaxed = validInput();
  untaxed.name = "Salt";
  untaxed.taxRate = 28;
  save(untaxed);
  EXPECT_EQ(stored(controller->state().savedProduct->productId).value("taxRate").toDouble(), 0.0);
}

// An edit raises the stored version by one, from 1 to 2, and is accepted only when the form
// carries the version now stored.
TEST_F(ProductFormTest, EditingKeepsIdVersionAndCreationAndCanDeactivate) {
  store(product("p1", 3));
  ProductFormInput in = editOf("p1", {});
  in.sellingPriceText = "12.5";
  in.isActive = false;
  save(in);
  ASSERT_FALSE(controller->state().error) << controller->state().error->message.toStdString();
  const ValueMap doc = stored("p1");
  EXPECT_EQ(doc.value("version").toInt(), 2);
  EXPECT_EQ(doc.value("sellingPrice").toDouble(), 12.5);
  EXPECT_FALSE(doc.value("isActive").toBool());
  EXPECT_EQ(formIds, 0);  // no new id

  // A stale edit is refused and reported, with the failure in the state.
  save(in);
  // The form still says version 1 while the first save moved the stored product to 2, so the
  // repository reports a conflict.
  ASSERT_TRUE(controller->state().error);
  EXPECT_EQ(controller->state().error->code, QString("inventory-conflict"));
  EXPECT_FALSE(controller->state().successRoute);
  EXPECT_EQ(reports, QStringList{"product_save_failed"});
  // A change of category clears the failure.
  controller->updateCategory("medical");
  EXPECT_FALSE(controller->state().error);
}

// The old image may be deleted only after the product is saved with its new link. Deleting it
// earlier would leave a product pointing at nothing if the save then failed. A failed save must in
// turn clean up the image it has just uploaded.
TEST_F(ProductFormTest, ImagesAreUploadedUnderTheirOwnNameAndTheReplacedOneGoesAfterTheCommit) {
  struct Case {
    const char* name;
    bool newImage;
    bool removeLink;
    bool staleVersion;
    bool storedKept;
    bool newKept;
    bool linkStored;
  };
  const Case cases[] = {
      {"new image", true, false, false, false, true, true},
      {"removed image", false, true, false, false, false, false},
      {"kept image", false, false, false, true, false, true},
      {"failed save after the upload", true, false, true, true, false, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh product for each case, img1 to img4, so that no case sees the files or the version
    // left by another.
    const QString id = QStringLiteral("img%1").arg(++n);
    const QString storedUrl = storedWithImage(id);
    ProductFormInput in = editOf(id, storedUrl);
    if (c.newImage) in.newImage = jpeg();
    if (c.removeLink) in.currentImageUrl.reset();
    // The stored version is 1, so 7 makes the save fail at the commit, when the new image is
    // already uploaded.
    if (c.staleVersion) in.version = 7;
    save(in);
    EXPECT_EQ(controller->state().error.has_value(), c.staleVersion);
    EXPECT_EQ(objectExists(storedUrl), c.storedKept);
    // Read from the stored document, not from the controller's state, to see what was really
    // saved.
    const Value link = stored(id).value("imageUrl");
    EXPECT_EQ(!link.isNull(), c.linkStored);
    if (c.newImage && !c.staleVersion) {
      const QString url = link.toString();
      // The name is the product id, an underscore and the new id without its dash. For the first
      // case, id 0000-1 gives img1_00001.jpg. An edit takes no product id, so the counter's last
      // value belongs to the image.
      EXPECT_EQ(storage->pathFromUrl(url), QStringLiteral("businesses/b1/inventory/%1_0000%2.jpg").arg(id).arg(formIds));
      EXPECT_TRUE(objectExists(url));
      EXPECT_EQ(storage->metadata(storage->pathFromUrl(url)).customMetadata.value("type"), "product_image");
    }
    if (c.staleVersion) {
      // Nothing of the failed save is left in storage.
      EXPECT_FALSE(QFile::exists(QDir(path()).filePath(
          QStringLiteral("files/storage/businesses/b1/inventory/%1_0000%2.jpg").arg(id).arg(formIds))));
    }
  }
  // A failed check uploads nothing.
  ProductFormInput bad = editOf("img1", {});
  bad.name = "";
  bad.newImage = jpeg();
  // An unchanged counter shows that the save stopped before an image name was made, and so before
  // the upload.
  const int before = formIds;
  save(bad);
  EXPECT_EQ(controller->state().error->message, "Product name is required");
  EXPECT_EQ(formIds, before);
}

// The slow storage keeps the first save busy, so the second call finds isSaving set and returns
// without doing anything.
TEST_F(ProductFormTest, OneSaveAtATimeAndASignedOutUserCannotSave) {
  controller = make("u1", std::make_shared<SlowStorage>(storage));
  ProductFormInput in = validInput();
  in.newImage = jpeg();
  // The save runs at once up to its first pause, which is why isSaving is already true on the next
  // line without running the event loop.
  auto first = controller->save(in);
  EXPECT_TRUE(controller->state().isSaving);
  runTask(controller->save(in));  // ignored while the first runs
  runTask(std::move(first));
  // Had the second save gone through as well, it would have taken two more ids and the counter
  // would stand at 4.
  EXPECT_EQ(formIds, 2);  // one product id, one image name

  // An empty user id stands for nobody signed in. The form itself is valid, so the refusal comes
  // from the missing user.
  controller = make("");
  save(validInput());
  EXPECT_EQ(controller->state().error->code, QString("missing-auth-user"));
  EXPECT_EQ(controller->state().error->message, "Please sign in again to save this product.");
}

}  // namespace
}  // namespace zk
