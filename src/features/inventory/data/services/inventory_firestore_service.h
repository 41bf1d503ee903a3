// The backend half of the inventory: the only code that knows where products
// (businesses/{businessId}/products/{productId}) and stock movements
// (businesses/{businessId}/stock_movements/{movementId}) live. Every change of
// more than one document is one transaction, reads before writes; the
// low-stock check after a commit never fails the operation.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/async/clock.h"
#include "platform/backend/document_store.h"
#include "shared/models/product.h"
#include "shared/models/stock_movement.h"

namespace zk {

class NotificationService;

class InventoryFirestoreService {
 public:
  static constexpr int kStockHistoryLimit = 50;
  static constexpr std::int64_t kMaxStock = 999999;
  static constexpr int kMaxNotesLength = 500;

  // newId makes the ids of new movements (a random UUID when empty); clock
  // gives "now" (the default clock when null); notifications may be null.
  InventoryFirestoreService(std::shared_ptr<backend::DocumentStore> store, QString businessId, QString userId,
                            std::shared_ptr<NotificationService> notifications,
                            std::function<QString()> newId = {}, Clock* clock = nullptr);

  const QString& businessId() const { return businessId_; }
  const QString& userId() const { return userId_; }

  QCoro::Task<std::optional<Product>> findByBarcode(QString barcode);
  QCoro::Task<std::optional<Product>> getProduct(QString productId);
  QCoro::Task<Product> createProduct(Product product);
  QCoro::Task<Product> updateProduct(Product product);
  QCoro::Task<void> hardDeleteProduct(QString productId);
  QCoro::Task<bool> canHardDeleteProduct(QString productId);
  // Answers the product as the adjustment left it.
  QCoro::Task<Product> adjustStock(QString productId, QString type, std::int64_t quantity,
                                   std::optional<QString> notes, std::optional<QString> referenceId);

  // Live snapshots of the product document: none while it is missing, the
  // product (perhaps soft-deleted) otherwise. A backend error or a document
  // that cannot be read goes to onError.
  backend::ListenerRegistration watchProductDocument(QString productId,
                                                     std::function<void(const std::optional<Product>&)> onNext,
                                                     std::function<void(std::exception_ptr)> onError);
  backend::ListenerRegistration watchStockMovements(QString productId,
                                                    std::function<void(const std::vector<StockMovement>&)> onNext,
                                                    std::function<void(std::exception_ptr)> onError);

  // The document as a product of the business, derived fields worked out.
  static Product readProduct(const backend::DocumentSnapshot& snapshot, const QString& businessId);
  static StockMovement readMovement(const backend::DocumentSnapshot& snapshot, const QString& businessId);

  // The rules of a save, in order; AppException "validation-failed" with the
  // first failing rule's message.
  static void validateProductForSave(const Product& product);
  // "Product cannot be deleted because 5 stock is still available.\n..."
  static QString productHasStockMessage(std::int64_t stock);

 private:
  backend::DocumentReference productRef(const QString& productId) const;
  backend::CollectionReference products() const;
  backend::CollectionReference movements() const;
  DateTime nowUtc() const;
  QCoro::Task<void> ensureBarcodeAvailable(std::optional<QString> barcode, std::optional<QString> ignoreProductId);
  QCoro::Task<void> notifyStockChangeSafely(Product product);

  std::shared_ptr<backend::DocumentStore> store_;
  QString businessId_;
  QString userId_;
  std::shared_ptr<NotificationService> notifications_;
  std::function<QString()> newId_;
  Clock* clock_;
};

}  // namespace zk
