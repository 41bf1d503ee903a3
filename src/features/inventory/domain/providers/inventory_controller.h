// The product list the inventory screens show: the mirror's products with
// their counts and stock value, the loading flag and the last failure; the
// removal of a product; and the seven list orders.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "features/inventory/domain/repositories/inventory_repository.h"
#include "platform/state/observable.h"
#include "shared/models/app_exception.h"

namespace zk {

struct InventorySummary {
  std::int64_t totalProducts = 0;
  // Stock from 1 up to the minimum alert; a product without stock is out of
  // stock, not low on stock.
  std::int64_t lowStockCount = 0;
  std::int64_t outOfStockCount = 0;
  double totalValue = 0.0;  // not rounded

  // Counts the active products that are not deleted.
  static InventorySummary fromProducts(const std::vector<Product>& products);
  friend bool operator==(const InventorySummary&, const InventorySummary&) = default;
};

struct InventoryState {
  std::vector<Product> products;
  bool isLoading = false;
  std::optional<InventorySummary> summary;
  std::optional<Failure> error;

  // The summary's figures, or those of the whole list without one.
  std::int64_t productCount() const;
  std::int64_t lowStockCount() const;
};

// The list's orders, in the order the sort sheet shows them.
enum class InventorySort { recent, nameAsc, nameDesc, stockLow, stockHigh, priceLow, priceHigh };

const std::vector<InventorySort>& allInventorySorts();
QString inventorySortLabel(InventorySort sort);
// Negative, zero or positive; ties go to the product id, ascending.
int compareProducts(InventorySort sort, const Product& a, const Product& b);

// The tabs of the list.
enum class InventoryTab { all, lowStock, outOfStock };
QString inventoryTabLabel(InventoryTab tab);

// What the list shows of the products: the search (name, brand, SKU or
// barcode, any case), the tab, then the order.
std::vector<Product> applyInventoryLocalView(const std::vector<Product>& products, const QString& searchText,
                                             InventoryTab tab, InventorySort sort);

class InventoryController : public Observable<InventoryState> {
 public:
  explicit InventoryController(std::shared_ptr<InventoryRepository> repository);
  ~InventoryController() override;

  // (Re)starts following the product list; a refresh keeps the list shown.
  void loadInitial();
  // The repository's lookup as it is; its failures reach the caller.
  QCoro::Task<std::optional<Product>> findByBarcode(QString barcode);
  // The failure is kept in the state and thrown on.
  QCoro::Task<bool> canHardDeleteProduct(QString productId);
  QCoro::Task<void> hardDeleteProduct(QString productId);
  void dispose();

  const std::shared_ptr<InventoryRepository>& repository() const { return repository_; }

 private:
  std::shared_ptr<InventoryRepository> repository_;
  Subscription products_;
  bool disposed_ = false;
};

}  // namespace zk
