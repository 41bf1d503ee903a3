/*
 * Reads, writes and watches one business's products and their stock movements in the document
 * store. Each write runs a transaction that reads the product document, applies the rules to what
 * is stored and writes the product, its marketplace listing and any stock movement together. Two
 * rules tie the methods to each other: an accepted update or adjustment raises the product's
 * version by one, and the stock of an existing product changes only through an adjustment, which
 * records a movement. The low-stock check runs after the commit and cannot undo it. Broken rules
 * are thrown as AppException with a code that tells them apart.
 */
#include "features/inventory/data/services/inventory_firestore_service.h"

#include <QDebug>
#include <QUuid>

#include "core/notifications/notification_service.h"
#include "core/services/marketplace_product_listing.h"
#include "core/utils/validators.h"
#include "shared/models/app_exception.h"
#include "shared/models/money_rounding.h"

namespace zk {

namespace {

const QString kProductNotFound = QStringLiteral("Product was not found.");
const QString kDeletedElsewhere = QStringLiteral("This product was deleted on another device.");

[[noreturn]] void failProductNotFound() { throw AppException(kProductNotFound, QStringLiteral("product-not-found")); }
[[noreturn]] void failDeletedElsewhere() {
  throw AppException(kDeletedElsewhere, QStringLiteral("product-deleted-conflict"));
}

// A filled result is the message of a broken rule; an empty one means the value passed.
void requireValid(const ValidationResult& message) {
  if (message) throw AppException(*message, QStringLiteral("validation-failed"));
}

// The deletion rule: only a live product without stock may go.
void ensureProductCanBeHardDeleted(const Product& product) {
  if (product.isDeleted) failDeletedElsewhere();
  // Stock other than 0 blocks the deletion, a negative one too. The deleted check comes first, so
  // a product already deleted reports that and not its stock.
  if (product.currentStock != 0) {
    throw AppException(InventoryFirestoreService::productHasStockMessage(product.currentStock),
                       QStringLiteral("product-has-stock"));
  }
}

}  // namespace

// A null `notifications` turns the low-stock check off, a null `clock` stands for defaultClock(),
// and an empty `newId` is replaced by random UUIDs. A given clock is read during writes, so it
// must stay alive as long as the service is used.
InventoryFirestoreService::InventoryFirestoreService(std::shared_ptr<backend::DocumentStore> store, QString businessId,
                                                     QString userId, std::shared_ptr<NotificationService> notifications,
                                                     std::function<QString()> newId, Clock* clock)
    : store_(std::move(store)),
      businessId_(std::move(businessId)),
      userId_(std::move(userId)),
      notifications_(std::move(notifications)),
      newId_(std::move(newId)),
      clock_(clock) {
  if (!newId_) newId_ = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
}

QString InventoryFirestoreService::productHasStockMessage(std::int64_t stock) {
  return QStringLiteral("Product cannot be deleted because %1 stock is still available.").arg(stock) +
         QLatin1Char('\n') + QStringLiteral("Please adjust stock to 0 before deleting this product.");
}

// With businessId_ "b1" the path is businesses/b1/products. Product queries and references start
// here, which ties them to one business.
backend::CollectionReference InventoryFirestoreService::products() const {
  return store_->collection(QStringLiteral("businesses/") + businessId_ + QStringLiteral("/products"));
}

backend::CollectionReference InventoryFirestoreService::movements() const {
  return store_->collection(QStringLiteral("businesses/") + businessId_ + QStringLiteral("/stock_movements"));
}

backend::DocumentReference InventoryFirestoreService::productRef(const QString& productId) const {
  // An id comes from a link or a caller: it must stay one path segment, so no
  // id can reach a document outside the business's products.
  if (productId.isEmpty() || productId.contains(QLatin1Char('/')) || productId == QLatin1String(".") ||
      productId == QLatin1String(".."))
    failProductNotFound();
  return products().doc(productId);
}

DateTime InventoryFirestoreService::nowUtc() const {
  const Clock& clock = clock_ ? *clock_ : defaultClock();
  return DateTime::fromMicrosecondsSinceEpoch(clock.nowMicros(), true);
}

// Parses a copy of the data, with the id taken from the snapshot and the business from the caller.
// Being static, it can be used by listener callbacks that hold no service pointer.
Product InventoryFirestoreService::readProduct(const backend::DocumentSnapshot& snapshot, const QString& businessId) {
  ValueMap data = snapshot.data;
  data.insert(QStringLiteral("productId"), snapshot.id);
  data.insert(QStringLiteral("businessId"), businessId);
  return Product::fromJson(data).withDerivedFields();
}

StockMovement InventoryFirestoreService::readMovement(const backend::DocumentSnapshot& snapshot,
                                                      const QString& businessId) {
  ValueMap data = snapshot.data;
  data.insert(QStringLiteral("movementId"), snapshot.id);
  data.insert(QStringLiteral("businessId"), businessId);
  return StockMovement::fromJson(data);
}

// Throws at the first broken rule, so the order here decides which message is shown: a product
// with a bad name and a bad barcode reports the name. A missing optional text is checked as an
// empty one.
void InventoryFirestoreService::validateProductForSave(const Product& product) {
  requireValid(Validators::requiredTextLength(product.name, QStringLiteral("Product name"), 35));
  requireValid(Validators::textLength(product.barcode.value_or(QString()), QStringLiteral("Barcode"), 64));
  requireValid(Validators::textLength(product.sku.value_or(QString()), QStringLiteral("SKU"), 50));
  requireValid(Validators::textLength(product.brand.value_or(QString()), QStringLiteral("Brand"), 60));
  requireValid(Validators::textLength(product.description.value_or(QString()), QStringLiteral("Description"), 1000));
  requireValid(Validators::intRange(QString::number(product.currentStock), QStringLiteral("Current stock"), 0,
                                    kMaxStock, true));
  requireValid(Validators::intRange(QString::number(product.minimumStockAlert), QStringLiteral("Minimum stock alert"),
                                    0, kMaxStock, true));
  requireValid(Validators::productPriceValue(product.purchasePrice, QStringLiteral("Cost price")));
  requireValid(Validators::productPriceValue(product.sellingPrice, QStringLiteral("Selling price")));
}

QCoro::Task<void> InventoryFirestoreService::ensureBarcodeAvailable(std::optional<QString> barcode,
                                                                    std::optional<QString> ignoreProductId) {
  const QString code = barcode.value_or(QString()).trimmed();
  // A blank barcode counts as none, so several products may go without one.
  if (code.isEmpty()) co_return;
  const backend::Query query = products()
                                   .where(QStringLiteral("barcode"), backend::FilterOp::Equal, Value(code))
                                   .where(QStringLiteral("isDeleted"), backend::FilterOp::Equal, Value(false))
                                   .limit(1);
  const backend::QuerySnapshot found = co_await query.get();
  // On an update the product's own id is passed in, so keeping its barcode is no conflict. The
  // query does not look at isActive: an inactive product that is not deleted still holds its code.
  if (!found.empty() && (!ignoreProductId || found.docs.front().id != *ignoreProductId)) {
    throw AppException(QStringLiteral("Another active product already uses this barcode."),
                       QStringLiteral("duplicate-barcode"));
  }
}

// Runs after the commit, so errors are only logged: passing one on would tell the caller that a
// stored change had failed.
QCoro::Task<void> InventoryFirestoreService::notifyStockChangeSafely(Product product) {
  if (!notifications_) co_return;
  try {
    co_await notifications_->handleProductStockSnapshot(std::move(product));
  } catch (const std::exception& e) {
    qWarning().noquote() << QStringLiteral("Low-stock check failed: ") + QString::fromUtf8(e.what());
  } catch (...) {
    qWarning().noquote() << QStringLiteral("Low-stock check failed.");
  }
}

QCoro::Task<std::optional<Product>> InventoryFirestoreService::findByBarcode(QString barcode) {
  std::optional<Product> result;
  const QString code = barcode.trimmed();
  if (code.isEmpty()) co_return result;
  const backend::Query query = products()
                                   .where(QStringLiteral("isDeleted"), backend::FilterOp::Equal, Value(false))
                                   .where(QStringLiteral("barcode"), backend::FilterOp::Equal, Value(code))
                                   .limit(1);
  const backend::QuerySnapshot found = co_await query.get();
  if (found.empty()) co_return result;
  Product product = readProduct(found.docs.front(), businessId_);
  // An inactive product is answered as not found, though ensureBarcodeAvailable counts its barcode
  // as taken.
  if (product.isActive) result = std::move(product);
  co_return result;
}

QCoro::Task<std::optional<Product>> InventoryFirestoreService::getProduct(QString productId) {
  std::optional<Product> result;
  const backend::DocumentReference ref = productRef(productId);
  const backend::DocumentSnapshot snapshot = co_await ref.get();
  // A product flagged as deleted is returned like any other. A missing document gives an empty
  // result, while an id refused by productRef throws.
  if (snapshot.exists) result = readProduct(snapshot, businessId_);
  co_return result;
}

QCoro::Task<Product> InventoryFirestoreService::createProduct(Product product) {
  validateProductForSave(product);
  co_await ensureBarcodeAvailable(product.barcode, std::nullopt);

  const DateTime now = nowUtc();
  Product stored = product;
  // These fields are set here whatever the caller sent, and the derived ones are worked out after
  // them. productId and createdAt are kept as given, so the caller must supply a usable id.
  stored.businessId = businessId_;
  stored.isDeleted = false;
  stored.version = 1;
  stored.updatedAt = now;
  stored.updatedBy = userId_;
  stored = stored.withDerivedFields();

  const backend::DocumentReference ref = productRef(stored.productId);
  std::optional<StockMovement> opening;
  // Opening stock is recorded so that the history starts from zero: a product created with 12 gets
  // a movement of 12, from 0 to 12. With stock 0 there is no movement.
  if (stored.currentStock > 0) {
    StockMovement m;
    // Id and time are fixed outside the transaction body, so a body run again writes the same
    // movement and not a second one.
    m.movementId = newId_();
    m.businessId = businessId_;
    m.productId = stored.productId;
    m.type = StockMovementTypes::manualAdd;
    m.quantity = stored.currentStock;
    m.previousStock = 0;
    m.newStock = stored.currentStock;
    m.referenceId = stored.productId;
    m.referenceType = QStringLiteral("product_opening_stock");
    m.notes = QStringLiteral("Opening stock");
    m.createdBy = userId_;
    m.createdAt = now;
    opening = m;
  }
  const backend::DocumentReference movementRef = opening ? movements().doc(opening->movementId) : backend::DocumentReference();

  auto body = [ref, movementRef, stored, opening](backend::Transaction& tx) -> QCoro::Task<bool> {
    const backend::DocumentSnapshot existing = co_await tx.get(ref);
    // Checked inside the transaction, so a document created since the barcode query is found too
    // and not overwritten.
    if (existing.exists) {
      throw AppException(QStringLiteral("Product already exists. Please try again."),
                         QStringLiteral("duplicate-product"));
    }
    tx.set(ref, stored.toJson());
    marketplace_listing::writeInTransaction(tx, ref, std::nullopt, stored);
    if (opening) tx.set(movementRef, opening->toJson());
    co_return true;
  };
  co_await store_->runTransaction(body);
  co_await notifyStockChangeSafely(stored);
  co_return stored;
}

QCoro::Task<Product> InventoryFirestoreService::updateProduct(Product product) {
  validateProductForSave(product);
  co_await ensureBarcodeAvailable(product.barcode, product.productId);

  const backend::DocumentReference ref = productRef(product.productId);
  // A bare pointer: the service must stay alive until the transaction has finished.
  const InventoryFirestoreService* self = this;
  const Product edited = product;
  auto body = [self, ref, edited](backend::Transaction& tx) -> QCoro::Task<Product> {
    const backend::DocumentSnapshot snapshot = co_await tx.get(ref);
    if (!snapshot.exists) failProductNotFound();
    const Product stored = readProduct(snapshot, self->businessId_);
    if (stored.isDeleted) failDeletedElsewhere();
    // The version the editor loaded must still be the stored one. Loaded at 4 and stored at 4, the
    // edit is saved as 5. If another edit or a stock adjustment has raised the stored version to 5
    // meanwhile, this edit is refused instead of overwriting that change.
    if (edited.version != stored.version) {
      throw AppException(QStringLiteral("Product changed on another device. Please reload and try again."),
                         QStringLiteral("inventory-conflict"));
    }
    // The versions are equal here, so a difference means the stock itself was edited. This path
    // writes no movement, and accepting it would leave a stock the history does not explain.
    if (edited.currentStock != stored.currentStock) {
      throw AppException(QStringLiteral("Use stock adjustment to change product stock."),
                         QStringLiteral("direct-stock-update-blocked"));
    }
    Product updated = edited;
    // Business, version, creation time and the update stamp come from the service or the stored
    // document; the caller's values for them are ignored. Derived fields come last, from the final
    // values.
    updated.businessId = self->businessId_;
    updated.currentStock = stored.currentStock;
    updated.isDeleted = false;
    updated.version = stored.version + 1;
    updated.createdAt = stored.createdAt;
    updated.updatedAt = self->nowUtc();
    updated.updatedBy = self->userId_;
    updated = updated.withDerivedFields();
    // Merging keeps fields of the document that toJson does not write.
    tx.set(ref, updated.toJson(), backend::SetOptions::mergeAll());
    marketplace_listing::writeInTransaction(tx, ref, stored, updated);
    co_return updated;
  };
  Product updated = co_await store_->runTransaction(body);
  co_await notifyStockChangeSafely(updated);
  co_return updated;
}

QCoro::Task<bool> InventoryFirestoreService::canHardDeleteProduct(QString productId) {
  const backend::DocumentReference ref = productRef(productId);
  // Asks the server, because a cached copy could show stock that has since changed.
  const backend::DocumentSnapshot snapshot = co_await ref.get(backend::Source::Server);
  if (!snapshot.exists) failProductNotFound();
  ensureProductCanBeHardDeleted(readProduct(snapshot, businessId_));
  // False is never returned: a refusal is thrown with its reason. The answer can be out of date by
  // the time of the deletion, so hardDeleteProduct applies the rule again.
  co_return true;
}

QCoro::Task<void> InventoryFirestoreService::hardDeleteProduct(QString productId) {
  const backend::DocumentReference ref = productRef(productId);
  const InventoryFirestoreService* self = this;
  auto body = [self, ref](backend::Transaction& tx) -> QCoro::Task<bool> {
    const backend::DocumentSnapshot snapshot = co_await tx.get(ref);
    if (!snapshot.exists) failProductNotFound();
    const Product stored = readProduct(snapshot, self->businessId_);
    // Judged on the state read in this transaction, so stock added since an earlier
    // canHardDeleteProduct still stops the deletion.
    ensureProductCanBeHardDeleted(stored);
    tx.remove(ref);
    // This copy is only for the listing: the product document is removed, not flagged. Its stock
    // movements are left in place.
    Product removed = stored;
    removed.isDeleted = true;
    marketplace_listing::writeInTransaction(tx, ref, stored, removed);
    co_return true;
  };
  co_await store_->runTransaction(body);
}

QCoro::Task<Product> InventoryFirestoreService::adjustStock(QString productId, QString type, std::int64_t quantity,
                                                            std::optional<QString> notes,
                                                            std::optional<QString> referenceId) {
  // The input is checked before the store is read. quantity carries no sign; the type alone gives
  // the direction.
  if (!StockMovementTypes::isSupported(type)) {
    throw AppException(QStringLiteral("Unsupported stock movement: ") + type,
                       QStringLiteral("unsupported-stock-movement"));
  }
  if (quantity < 1) {
    throw AppException(QStringLiteral("Stock quantity must be greater than zero."),
                       QStringLiteral("invalid-stock-quantity"));
  }
  if (quantity > kMaxStock) {
    // The limit is written out in this text, so a change of kMaxStock has to be repeated here.
    throw AppException(QStringLiteral("Stock quantity must be between 1 and 999999."),
                       QStringLiteral("invalid-stock-quantity"));
  }
  requireValid(Validators::textLength(notes.value_or(QString()), QStringLiteral("Notes"), kMaxNotesLength));

  const backend::DocumentReference ref = productRef(productId);
  // Made once, so that a transaction run again writes the same movement.
  const QString movementId = newId_();
  const backend::DocumentReference movementRef = movements().doc(movementId);
  const InventoryFirestoreService* self = this;
  auto body = [self, ref, movementRef, movementId, productId, type, quantity, notes,
               referenceId](backend::Transaction& tx) -> QCoro::Task<Product> {
    const backend::DocumentSnapshot snapshot = co_await tx.get(ref);
    if (!snapshot.exists) failProductNotFound();
    const Product stored = readProduct(snapshot, self->businessId_);
    if (stored.isDeleted) failDeletedElsewhere();
    // With 10 in stock, an inward 3 gives 13 and an outward 3 gives 7; an outward 12 gives -2 and
    // is refused below. Starting from the stock read in this transaction lets adjustments from two
    // devices add up instead of overwriting one another.
    const std::int64_t newStock =
        StockMovementTypes::isInward(type) ? stored.currentStock + quantity : stored.currentStock - quantity;
    if (newStock < 0) throw AppException(QStringLiteral("Stock cannot become negative."), QStringLiteral("invalid-stock"));
    const DateTime now = self->nowUtc();

    StockMovement movement;
    movement.movementId = movementId;
    movement.businessId = self->businessId_;
    movement.productId = productId;
    movement.type = type;
    movement.quantity = quantity;
    movement.previousStock = stored.currentStock;
    movement.newStock = newStock;
    movement.referenceId = referenceId;
    movement.referenceType = QStringLiteral("manual_inventory");
    movement.notes = notes;
    movement.createdBy = self->userId_;
    movement.createdAt = now;
    tx.set(movementRef, movement.toJson());

    Product adjusted = stored;
    adjusted.currentStock = newStock;
    adjusted.version = stored.version + 1;
    adjusted.updatedAt = now;
    adjusted.updatedBy = self->userId_;
    adjusted = adjusted.withDerivedFields();
    // Only what an adjustment changes is written, so name and prices stay as the document has
    // them. A new derived field that depends on stock must be added here too, or the document
    // keeps its old value.
    ValueMap changes{{QStringLiteral("currentStock"), Value(adjusted.currentStock)},
                     {QStringLiteral("isLowStock"), Value(adjusted.isLowStock)},
                     {QStringLiteral("stockValue"), Value(adjusted.stockValue)},
                     {QStringLiteral("version"), Value(adjusted.version)},
                     {QStringLiteral("updatedAt"), Value(now.toTimestamp())},
                     {QStringLiteral("updatedBy"), Value(self->userId_)}};
    tx.set(ref, std::move(changes), backend::SetOptions::mergeAll());
    marketplace_listing::writeInTransaction(tx, ref, stored, adjusted);
    co_return adjusted;
  };
  Product adjusted = co_await store_->runTransaction(body);
  co_await notifyStockChangeSafely(adjusted);
  co_return adjusted;
}

backend::ListenerRegistration InventoryFirestoreService::watchProductDocument(
    QString productId, std::function<void(const std::optional<Product>&)> onNext,
    std::function<void(std::exception_ptr)> onError) {
  backend::DocumentReference ref;
  try {
    ref = productRef(productId);
  } catch (...) {
    // A refused id is reported through onError before this call returns, and the caller gets an
    // empty registration. Errors thus reach a caller by one route.
    if (onError) onError(std::current_exception());
    return {};
  }
  // The callbacks capture the business id and not the service, so reading a snapshot does not need
  // the service to be alive.
  return ref.onSnapshot(
      [businessId = businessId_, onNext, onError](const backend::DocumentSnapshot& snapshot) {
        std::optional<Product> product;
        try {
          if (snapshot.exists) product = readProduct(snapshot, businessId);
        } catch (...) {
          // Reports this snapshot and leaves the listener in place; FollowedProduct removes it on
          // its side after an error.
          if (onError) onError(std::current_exception());
          return;
        }
        // Kept outside the try, so an exception from onNext is not taken for an unreadable
        // document. onNext must be set, while onError may be empty.
        onNext(product);
      },
      [onError](const BackendException& error) {
        if (onError) onError(std::make_exception_ptr(error));
      });
}

backend::ListenerRegistration InventoryFirestoreService::watchStockMovements(
    QString productId, std::function<void(const std::vector<StockMovement>&)> onNext,
    std::function<void(std::exception_ptr)> onError) {
  const backend::Query query = movements()
                                   .where(QStringLiteral("productId"), backend::FilterOp::Equal, Value(productId))
                                   .orderBy(QStringLiteral("createdAt"), true)
                                   .limit(kStockHistoryLimit);
  return query.onSnapshot(
      [businessId = businessId_, onNext, onError](const backend::QuerySnapshot& snapshot) {
        std::vector<StockMovement> list;
        list.reserve(snapshot.docs.size());
        try {
          // One unreadable movement turns the whole snapshot into an error, so no history with
          // silent gaps is passed on. A product without movements gives an empty list.
          for (const backend::DocumentSnapshot& doc : snapshot.docs) list.push_back(readMovement(doc, businessId));
        } catch (...) {
          if (onError) onError(std::current_exception());
          return;
        }
        onNext(list);
      },
      [onError](const BackendException& error) {
        if (onError) onError(std::make_exception_ptr(error));
      });
}

}  // namespace zk
