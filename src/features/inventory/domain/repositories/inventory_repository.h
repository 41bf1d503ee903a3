// The inventory data layer of the active business: products with their stock,
// the manual stock adjustments and the movement history. Writes need the
// network; reads fall back to the local product mirror offline. Every failure
// is an AppException (or a backend error passed through unchanged).
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "platform/state/subscription.h"
#include "shared/models/product.h"
#include "shared/models/stock_movement.h"

namespace zk {

class InventoryRepository {
 public:
  template <typename T>
  using Listener = std::function<void(const T&)>;
  using ErrorListener = std::function<void(std::exception_ptr)>;

  virtual ~InventoryRepository() = default;

  // The mirror's active products that are not deleted, newest first, at most
  // 1000: at once and after every change of the mirror, until the handle goes.
  virtual Subscription watchProducts(Listener<std::vector<Product>> onData, ErrorListener onError = {}) = 0;
  // An active, not deleted product with exactly that barcode (callers trim it).
  virtual QCoro::Task<std::optional<Product>> findByBarcode(QString barcode) = 0;
  // Online the stored document (a soft-deleted one as it is); offline the
  // mirror's copy, none when missing or deleted there.
  virtual QCoro::Task<std::optional<Product>> getProduct(QString productId) = 0;
  virtual QCoro::Task<Product> createProduct(Product product) = 0;
  // The product carries the version it was loaded with.
  virtual QCoro::Task<Product> updateProduct(Product product) = 0;
  virtual QCoro::Task<void> hardDeleteProduct(QString productId) = 0;
  // True, or a failure naming why the product cannot be deleted.
  virtual QCoro::Task<bool> canHardDeleteProduct(QString productId) = 0;
  // Records one movement of a type of StockMovementTypes and changes the
  // stored stock by the quantity, in one transaction.
  virtual QCoro::Task<void> adjustStock(QString productId, QString type, std::int64_t quantity,
                                        std::optional<QString> notes, std::optional<QString> referenceId) = 0;
  // The product's newest 50 movements, newest first, on every change.
  virtual Subscription watchStockMovements(QString productId, Listener<std::vector<StockMovement>> onData,
                                           ErrorListener onError = {}) = 0;
  // The mirror's copy first (when there is one), then while online the live
  // document: none once it is missing or deleted.
  virtual Subscription watchProduct(QString productId, Listener<std::optional<Product>> onData,
                                    ErrorListener onError = {}) = 0;
};

}  // namespace zk
