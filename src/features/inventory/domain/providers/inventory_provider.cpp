/*
 * Awaits one product read in a coroutine whose by-value parameters keep the repository and id
 * alive while it is suspended.
 */
#include "features/inventory/domain/providers/inventory_provider.h"

namespace zk::inventory_detail {

QCoro::Task<std::optional<Product>> loadProduct(std::shared_ptr<InventoryRepository> repository, QString productId) {
  auto read = repository->getProduct(productId);
  std::optional<Product> product = co_await read;
  co_return product;
}

}  // namespace zk::inventory_detail
