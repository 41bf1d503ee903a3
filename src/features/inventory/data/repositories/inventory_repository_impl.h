// The inventory repository over the backend service, the connectivity rule
// and the local product mirror: writes need the network and keep the mirror in
// step after they commit; reads fall back to the mirror offline.
#pragma once

#include <memory>

#include "core/connectivity/connectivity_service.h"
#include "core/sync/local_cache_manager.h"
#include "features/inventory/data/services/inventory_firestore_service.h"
#include "features/inventory/domain/repositories/inventory_repository.h"

namespace zk {

class InventoryRepositoryImpl : public InventoryRepository {
 public:
  InventoryRepositoryImpl(std::shared_ptr<InventoryFirestoreService> service,
                          std::shared_ptr<NetworkStatusService> networkStatus, LocalCacheManager cache);

  Subscription watchProducts(Listener<std::vector<Product>> onData, ErrorListener onError = {}) override;
  QCoro::Task<std::optional<Product>> findByBarcode(QString barcode) override;
  QCoro::Task<std::optional<Product>> getProduct(QString productId) override;
  QCoro::Task<Product> createProduct(Product product) override;
  QCoro::Task<Product> updateProduct(Product product) override;
  QCoro::Task<void> hardDeleteProduct(QString productId) override;
  QCoro::Task<bool> canHardDeleteProduct(QString productId) override;
  QCoro::Task<void> adjustStock(QString productId, QString type, std::int64_t quantity, std::optional<QString> notes,
                                std::optional<QString> referenceId) override;
  Subscription watchStockMovements(QString productId, Listener<std::vector<StockMovement>> onData,
                                   ErrorListener onError = {}) override;
  Subscription watchProduct(QString productId, Listener<std::optional<Product>> onData,
                            ErrorListener onError = {}) override;

  const std::shared_ptr<InventoryFirestoreService>& service() const { return service_; }

 private:
  // AppException "network-offline" with the sentence unless online.
  QCoro::Task<void> ensureOnline(QString message);
  // Puts a product into the mirror; a committed write does not fail on it.
  QCoro::Task<void> mirror(Product product);

  std::shared_ptr<InventoryFirestoreService> service_;
  std::shared_ptr<NetworkStatusService> networkStatus_;
  LocalCacheManager cache_;
};

}  // namespace zk
