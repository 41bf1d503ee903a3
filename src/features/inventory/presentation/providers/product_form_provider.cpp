/*
 * Turns what the product form holds into one stored product and keeps its image in step. A save
 * checks the input, builds the product from it and from the selected category and unit, uploads a
 * new image if there is one, writes through the repository and then deletes the image that was
 * replaced. When a step fails, the fresh upload is deleted, the error is reported and put into the
 * state. Callers learn the outcome from the published state. Work after the first wait uses local
 * copies, since the controller may be destroyed while the save is waiting.
 */
#include "features/inventory/presentation/providers/product_form_provider.h"

#include <QDebug>
#include <QPointer>
#include <QUuid>

#include "core/constants/product_units.h"
#include "core/constants/route_constants.h"
#include "core/constants/storage_paths.h"
#include "core/errors/error_handler.h"
#include "core/utils/validators.h"
#include "shared/models/document_fields.h"
#include "shared/models/product_categories.h"

namespace zk {

namespace {

// Keeps optional texts either absent or meaningful: "  " becomes none and " A1 " becomes "A1", so
// a blank field is not stored as an empty string.
std::optional<QString> blankToNone(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

QString randomId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// The path tells whether two images are the same stored object; the URL is what the product
// carries and what a delete is given.
struct UploadedImage {
  QString path;
  QString url;
};

// Every upload gets a name of its own, so the stored image stays until the
// save that replaces it has committed.
QCoro::Task<UploadedImage> uploadProductImage(std::shared_ptr<FileStorage> storage, CompressedUploadImage image,
                                              QString businessId, QString productId, QString unique,
                                              DateTime uploadedAt) {
  // The parameters are copies, so they stay valid across both waits below. For product p1, unique
  // part ab and extension jpg, the name handed on is p1_ab and ".jpg" is appended.
  UploadedImage upload;
  upload.path = StoragePaths::inventoryAttachment(businessId, productId + QLatin1Char('_') + unique) +
                QLatin1Char('.') + image.extension;
  StorageMetadata metadata;
  metadata.contentType = image.contentType;
  metadata.customMetadata.insert(QStringLiteral("uploadedAt"), uploadedAt.toIso8601String());
  metadata.customMetadata.insert(QStringLiteral("type"), QStringLiteral("product_image"));
  metadata.customMetadata.insert(QStringLiteral("productId"), productId);
  auto put = storage->putData(upload.path, image.bytes, std::move(metadata));
  // The bytes have to be in place before a download link for the path can be asked for.
  co_await put;
  auto link = storage->getDownloadUrl(upload.path);
  upload.url = co_await link;
  co_return upload;
}

// The image the save left behind: the stored one, once a new upload or a
// removal replaced it. Never fails.
QCoro::Task<void> deleteStaleImage(std::shared_ptr<FileStorage> storage, std::optional<QString> imageUrl,
                                   std::optional<UploadedImage> upload, std::optional<QString> storedImageUrl,
                                   QString businessId) {
  const QString previous = storedImageUrl.value_or(QString()).trimmed();
  if (previous.isEmpty()) co_return;
  // No upload but a URL still set means the image was left as it was. No upload and no URL means
  // it was removed, so the stored one goes.
  if (!upload && imageUrl) co_return;
  // save awaits this inside its own try, after the product is written. An exception escaping here
  // would count as a failed save and delete the new image the product now points to.
  try {
    const QString previousPath = storage->pathFromUrl(previous);
    if (upload && previousPath == upload->path) co_return;
    // Only the business's own product images are ever removed here.
    if (!previousPath.startsWith(QStringLiteral("businesses/") + businessId + QStringLiteral("/inventory/"))) co_return;
    auto remove = storage->deleteByUrl(previous);
    co_await remove;
  } catch (...) {
    qDebug() << "A replaced product image could not be removed.";
  }
}

QCoro::Task<void> deleteUploadedImage(std::shared_ptr<FileStorage> storage, std::optional<UploadedImage> upload) {
  if (!upload) co_return;
  // A failure here is swallowed, so that the error shown to the user stays the one that stopped
  // the save.
  try {
    auto remove = storage->deleteByUrl(upload->url);
    co_await remove;
  } catch (...) {
    qDebug() << "An image uploaded for a failed save could not be removed.";
  }
}

}  // namespace

// All the checks run, then the first message in list order wins: if both the name and the cost
// price fail, the name's message is returned. An empty result means the rule passed. The tax rate
// counts only while tax is applicable. Category and unit are tested here because their form fields
// carry no check of their own.
std::optional<QString> validateProductFormInput(const ProductFormInput& in, const QString& category,
                                                const QString& unit) {
  const ValidationResult checks[] = {
      Validators::productName(in.name),
      Validators::textLength(in.barcode, QStringLiteral("Barcode"), 64),
      Validators::textLength(in.sku, QStringLiteral("SKU"), 50),
      Validators::textLength(in.brand, QStringLiteral("Brand"), 60),
      Validators::textLength(in.description, QStringLiteral("Description"), 1000),
      Validators::intRange(in.currentStockText, QStringLiteral("Current stock"), 0, 999999, true),
      Validators::intRange(in.minimumStockAlertText, QStringLiteral("Minimum stock alert"), 0, 999999, true),
      Validators::requiredProductPrice(in.costPriceText, QStringLiteral("Cost price")),
      Validators::requiredProductPrice(in.sellingPriceText, QStringLiteral("Selling price")),
      Validators::productPrice(in.mrpText, QStringLiteral("MRP")),
      Validators::intRange(in.reorderLevelText, QStringLiteral("Reorder level"), 0, 999999, false),
      in.taxApplicable ? Validators::percentage(fields::doubleText(in.taxRate), QStringLiteral("Tax rate"))
                       : ValidationResult(),
      ProductCategories::isSupported(category) ? ValidationResult()
                                               : ValidationResult(QStringLiteral("Select a valid product category")),
      ProductUnits::isSupported(unit) ? ValidationResult() : ValidationResult(QStringLiteral("Select a valid unit")),
  };
  for (const ValidationResult& r : checks)
    if (r) return r;
  return std::nullopt;
}

// Fills in a default generator, so newId can be called later without a test for an empty function.
ProductFormController::ProductFormController(Dependencies dependencies) : deps_(std::move(dependencies)) {
  if (!deps_.newId) deps_.newId = randomId;
}

// An argument of none leaves that part of the selection as it is. The outcome of an earlier save
// is cleared too, so an old error or success route does not stand beside a new choice.
void ProductFormController::changeSelection(std::optional<QString> category, std::optional<QString> unit) {
  ProductFormState next = state();
  if (category) next.selectedCategory = *category;
  if (unit) next.selectedUnit = *unit;
  next.error.reset();
  next.savedProduct.reset();
  next.successRoute.reset();
  setState(std::move(next));
}

void ProductFormController::initializeDefaults(const InventorySettings& settings) {
  changeSelection(settings.defaultCategory, settings.defaultUnit);
}

void ProductFormController::initializeFromProduct(const Product& product) {
  changeSelection(product.category, product.unit);
}

void ProductFormController::updateCategory(const QString& category) { changeSelection(category, std::nullopt); }

void ProductFormController::updateUnit(const QString& unit) { changeSelection(std::nullopt, unit); }

void ProductFormController::clearError() {
  ProductFormState next = state();
  next.error.reset();
  setState(std::move(next));
}

// Expects input that has passed validateProductFormInput: required numbers that do not parse fall
// back to 0 here instead of being reported.
Product ProductFormController::buildProduct(const ProductFormInput& in, const QString& productId,
                                            const std::optional<QString>& imageUrl, const DateTime& now) const {
  Product p;
  p.productId = productId;
  p.businessId = in.businessId;
  p.name = in.name.trimmed();
  p.barcode = blankToNone(in.barcode);
  p.sku = blankToNone(in.sku);
  // Category and unit come from the controller's state; the input does not carry them.
  p.category = state().selectedCategory;
  p.subCategory = blankToNone(in.subCategory);
  p.brand = blankToNone(in.brand);
  p.unit = state().selectedUnit;
  p.currentStock = fields::parseWholeNumber(in.currentStockText.trimmed()).value_or(0);
  p.minimumStockAlert = fields::parseWholeNumber(in.minimumStockAlertText.trimmed()).value_or(0);
  p.purchasePrice = fields::parseDecimal(in.costPriceText.trimmed()).value_or(0.0);
  p.isLowStock = false;
  p.stockValue = 0;
  p.sellingPrice = fields::parseDecimal(in.sellingPriceText.trimmed()).value_or(0.0);
  // MRP and reorder level stay absent when their text does not parse, so "not given" remains
  // different from 0.
  p.mrp = fields::parseDecimal(in.mrpText.trimmed());
  p.reorderLevel = fields::parseWholeNumber(in.reorderLevelText.trimmed());
  p.taxApplicable = in.taxApplicable;
  // With tax switched off the rate is stored as 0, even if a rate such as 18 is still selected in
  // the form.
  p.taxRate = in.taxApplicable ? in.taxRate : 0.0;
  p.description = blankToNone(in.description);
  p.imageUrl = imageUrl;
  p.marketplaceVisible = in.marketplaceVisible;
  p.marketplaceUpdatedAt = in.marketplaceUpdatedAt;
  p.isActive = in.isActive;
  p.isDeleted = false;
  // An edit hands on the version it was loaded with; a new product starts at 1.
  p.version = in.isEditing() ? in.version : 1;
  p.createdAt = in.createdAt.value_or(now);
  p.updatedAt = now;
  p.updatedBy = deps_.userId;
  return p;
}

QCoro::Task<void> ProductFormController::save(ProductFormInput input) {
  // isSaving is set before the first wait, so a second call during a running save ends here.
  if (state().isSaving) co_return;
  {
    ProductFormState next = state();
    next.isSaving = true;
    next.error.reset();
    next.savedProduct.reset();
    next.successRoute.reset();
    setState(std::move(next));
  }
  // What the save needs once it waits: the controller may go with its screen.
  QPointer<ProductFormController> self(this);
  auto repository = deps_.repository;
  auto storage = deps_.storage;
  auto recordError = deps_.recordError;
  // Declared outside the try, because the failure path below needs to know what was uploaded.
  std::optional<UploadedImage> upload;
  std::optional<Product> saved;
  // C++ does not allow co_await inside a catch block, so the exception is kept here and the
  // clean-up that waits runs after the try.
  std::exception_ptr failure;
  try {
    if (deps_.userId.isEmpty()) {
      throw AppException(QStringLiteral("Please sign in again to save this product."),
                         QStringLiteral("missing-auth-user"));
    }
    if (const auto message = validateProductFormInput(input, state().selectedCategory, state().selectedUnit))
      throw AppException(*message, QStringLiteral("validation-failed"));
    const DateTime now = DateTime::fromMicrosecondsSinceEpoch(clock().nowMicros(), true);
    // The id is fixed before the upload because the image name contains it.
    const QString productId = input.isEditing() ? *input.productId : deps_.newId();
    // Built before any wait, from the category and unit chosen now.
    Product product = buildProduct(input, productId, input.currentImageUrl, now);
    if (input.newImage) {
      const QString unique = deps_.newId().remove(QLatin1Char('-'));
      const DateTime uploadedAt = DateTime::fromMicrosecondsSinceEpoch(clock().nowMicros(), true);
      auto put = uploadProductImage(storage, *input.newImage, input.businessId, productId, unique, uploadedAt);
      upload = co_await put;
      product.imageUrl = upload->url;
    }
    // Copied now, because product is moved into the repository call next.
    const std::optional<QString> imageUrl = product.imageUrl;
    auto write = input.isEditing() ? repository->updateProduct(std::move(product))
                                   : repository->createProduct(std::move(product));
    saved = co_await write;
    // The old image is dropped only after the write has succeeded; until then the stored product
    // may still point to it.
    auto cleanUp = deleteStaleImage(storage, imageUrl, upload, input.storedImageUrl, input.businessId);
    co_await cleanUp;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    auto cleanUp = deleteUploadedImage(storage, upload);
    co_await cleanUp;
    // Reported before the check on self, so a failure is recorded even if the controller is gone
    // by now.
    if (recordError) recordError(failure, QStringLiteral("product_save_failed"));
    if (!self) co_return;
    ProductFormState next = self->state();
    next.isSaving = false;
    next.error = ErrorHandler::handle(failure);
    self->setState(std::move(next));
    co_return;
  }
  if (!self) co_return;
  // The state is read again here, since the selection may have changed during the waits.
  ProductFormState next = self->state();
  next.isSaving = false;
  next.savedProduct = saved;
  next.successRoute = RouteConstants::productDetailsLocation(saved->productId);
  next.error.reset();
  self->setState(std::move(next));
}

}  // namespace zk
