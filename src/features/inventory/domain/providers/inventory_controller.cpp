/*
 * Follows the repository's product stream and turns each delivery into one published state: the
 * list, its summary, the loading flag and the last error. loadInitial starts the stream; dispose,
 * also run by the destructor, ends it, and the disposed flag keeps late callbacks and resumed
 * coroutines from touching the state. The delete and its check await the repository, record the
 * outcome in the state and rethrow a failure to the caller. Search, tab and order are free
 * functions that work on a passed list and leave the state alone.
 */
#include "features/inventory/domain/providers/inventory_controller.h"

#include <QPointer>

#include <algorithm>

#include "core/errors/error_handler.h"

namespace zk {

namespace {

bool isCounted(const Product& p) { return !p.isDeleted && p.isActive; }
// Both ends count: with an alert level of 5, stock 1 to 5 is low while 0 and 6 are not; an alert
// level of 0 makes nothing low.
bool isLowOnStock(const Product& p) { return p.currentStock >= 1 && p.currentStock <= p.minimumStockAlert; }

template <typename T>
int threeWay(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

bool containsText(const std::optional<QString>& field, const QString& needle) {
  return field && field->toLower().contains(needle);
}

}  // namespace

InventorySummary InventorySummary::fromProducts(const std::vector<Product>& products) {
  InventorySummary s;
  for (const Product& p : products) {
    if (!isCounted(p)) continue;
    ++s.totalProducts;
    if (isLowOnStock(p)) ++s.lowStockCount;
    if (p.currentStock == 0) ++s.outOfStockCount;
    // A stored value of 0 is taken as not worked out and replaced by stock times purchase price: 4
    // pieces at 2.5 add 10.
    s.totalValue += p.stockValue != 0.0 ? p.stockValue : static_cast<double>(p.currentStock) * p.purchasePrice;
  }
  return s;
}

std::int64_t InventoryState::productCount() const {
  return summary ? summary->totalProducts : static_cast<std::int64_t>(products.size());
}

std::int64_t InventoryState::lowStockCount() const {
  if (summary) return summary->lowStockCount;
  return std::count_if(products.begin(), products.end(), isLowOnStock);
}

const std::vector<InventorySort>& allInventorySorts() {
  static const std::vector<InventorySort> all{InventorySort::recent,   InventorySort::nameAsc,
                                              InventorySort::nameDesc, InventorySort::stockLow,
                                              InventorySort::stockHigh, InventorySort::priceLow,
                                              InventorySort::priceHigh};
  return all;
}

QString inventorySortLabel(InventorySort sort) {
  switch (sort) {
    case InventorySort::recent:
      return QStringLiteral("Newest Updated");
    case InventorySort::nameAsc:
      return QStringLiteral("Name A-Z");
    case InventorySort::nameDesc:
      return QStringLiteral("Name Z-A");
    case InventorySort::stockLow:
      return QStringLiteral("Stock Low to High");
    case InventorySort::stockHigh:
      return QStringLiteral("Stock High to Low");
    case InventorySort::priceLow:
      return QStringLiteral("Price Low to High");
    case InventorySort::priceHigh:
      return QStringLiteral("Price High to Low");
  }
  return {};
}

int compareProducts(InventorySort sort, const Product& a, const Product& b) {
  int byKey = 0;
  switch (sort) {
    case InventorySort::recent:
      // The arguments are swapped so that the newest comes first: a at 200 and b at 100 gives
      // threeWay(100, 200) = -1, which puts a ahead.
      byKey = threeWay(b.updatedAt.microsecondsSinceEpoch(), a.updatedAt.microsecondsSinceEpoch());
      break;
    case InventorySort::nameAsc:
      byKey = QString::compare(a.name.toLower(), b.name.toLower());
      break;
    case InventorySort::nameDesc:
      byKey = QString::compare(b.name.toLower(), a.name.toLower());
      break;
    case InventorySort::stockLow:
      byKey = threeWay(a.currentStock, b.currentStock);
      break;
    case InventorySort::stockHigh:
      byKey = threeWay(b.currentStock, a.currentStock);
      break;
    case InventorySort::priceLow:
      byKey = threeWay(a.sellingPrice, b.sellingPrice);
      break;
    case InventorySort::priceHigh:
      byKey = threeWay(b.sellingPrice, a.sellingPrice);
      break;
  }
  if (byKey != 0) return byKey;
  // std::sort does not keep equal elements in place, so without this tie-break products with the
  // same key could change places between two sorts.
  return QString::compare(a.productId, b.productId);
}

QString inventoryTabLabel(InventoryTab tab) {
  switch (tab) {
    case InventoryTab::all:
      return QStringLiteral("All Products");
    case InventoryTab::lowStock:
      return QStringLiteral("Low Stock");
    case InventoryTab::outOfStock:
      return QStringLiteral("Out of Stock");
  }
  return {};
}

std::vector<Product> applyInventoryLocalView(const std::vector<Product>& products, const QString& searchText,
                                             InventoryTab tab, InventorySort sort) {
  const QString needle = searchText.trimmed().toLower();
  // Pointers are filtered and sorted so that products are copied only once, at the end; they point
  // into the caller's vector, which has to stay unchanged until then.
  std::vector<const Product*> kept;
  kept.reserve(products.size());
  for (const Product& p : products) {
    if (!needle.isEmpty() && !p.name.toLower().contains(needle) && !containsText(p.brand, needle) &&
        !containsText(p.sku, needle) && !containsText(p.barcode, needle))
      continue;
    if (tab == InventoryTab::lowStock && !isLowOnStock(p)) continue;
    if (tab == InventoryTab::outOfStock && p.currentStock != 0) continue;
    kept.push_back(&p);
  }
  // Names are lower-cased once, not in every comparison.
  if (sort == InventorySort::nameAsc || sort == InventorySort::nameDesc) {
    // This has to order names just as compareProducts does, tie-break included; a change to one
    // belongs in the other.
    std::vector<std::pair<QString, const Product*>> keyed;
    keyed.reserve(kept.size());
    for (const Product* p : kept) keyed.emplace_back(p->name.toLower(), p);
    const bool ascending = sort == InventorySort::nameAsc;
    std::sort(keyed.begin(), keyed.end(), [ascending](const auto& x, const auto& y) {
      const int byName = ascending ? QString::compare(x.first, y.first) : QString::compare(y.first, x.first);
      if (byName != 0) return byName < 0;
      return QString::compare(x.second->productId, y.second->productId) < 0;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) kept[i] = keyed[i].second;
  } else {
    std::sort(kept.begin(), kept.end(),
              [sort](const Product* x, const Product* y) { return compareProducts(sort, *x, *y) < 0; });
  }
  std::vector<Product> view;
  view.reserve(kept.size());
  for (const Product* p : kept) view.push_back(*p);
  return view;
}

InventoryController::InventoryController(std::shared_ptr<InventoryRepository> repository)
    : repository_(std::move(repository)) {}

InventoryController::~InventoryController() { dispose(); }

void InventoryController::dispose() {
  // Set before the cancel, so that a callback running during it is already ignored.
  disposed_ = true;
  products_.cancel();
}

void InventoryController::loadInitial() {
  if (disposed_) return;
  products_.cancel();
  InventoryState next = state();
  next.isLoading = next.products.empty();
  next.summary.reset();
  next.error.reset();
  setState(std::move(next));
  // The reset state is published before subscribing because the repository delivers its list at
  // once; the other order could overwrite that delivery. self becomes null when the controller is
  // destroyed.
  QPointer<InventoryController> self(this);
  products_ = repository_->watchProducts(
      [self](const std::vector<Product>& list) {
        if (!self || self->disposed_) return;
        InventoryState next = self->state();
        next.products = list;
        next.summary = InventorySummary::fromProducts(list);
        next.isLoading = false;
        next.error.reset();
        self->setState(std::move(next));
      },
      [self](std::exception_ptr error) {
        if (!self || self->disposed_) return;
        InventoryState next = self->state();
        // The products and summary of the last delivery stay, so an error does not empty the list.
        next.isLoading = false;
        next.error = ErrorHandler::handle(error);
        self->setState(std::move(next));
      });
}

QCoro::Task<std::optional<Product>> InventoryController::findByBarcode(QString barcode) {
  auto repository = repository_;
  auto lookup = repository->findByBarcode(barcode);
  std::optional<Product> found = co_await lookup;
  co_return found;
}

QCoro::Task<bool> InventoryController::canHardDeleteProduct(QString productId) {
  // After the co_await the controller may be gone, so the coroutine holds its own repository
  // reference and reaches the controller only through self.
  auto repository = repository_;
  QPointer<InventoryController> self(this);
  std::exception_ptr failure;
  bool allowed = false;
  try {
    auto check = repository->canHardDeleteProduct(productId);
    allowed = co_await check;
  } catch (...) {
    failure = std::current_exception();
  }
  if (self && !self->disposed_) {
    // Read after the await, not before, so a list delivered in the meantime is not overwritten
    // with an old copy.
    InventoryState next = self->state();
    if (failure) {
      next.error = ErrorHandler::handle(failure);
    } else {
      next.error.reset();
    }
    self->setState(std::move(next));
  }
  // Thrown on even when the controller is gone, so the caller does not take the default false for
  // an answer.
  if (failure) std::rethrow_exception(failure);
  co_return allowed;
}

QCoro::Task<void> InventoryController::hardDeleteProduct(QString productId) {
  auto repository = repository_;
  QPointer<InventoryController> self(this);
  std::exception_ptr failure;
  try {
    auto remove = repository->hardDeleteProduct(productId);
    co_await remove;
  } catch (...) {
    failure = std::current_exception();
  }
  if (self && !self->disposed_) {
    InventoryState next = self->state();
    if (failure) {
      next.error = ErrorHandler::handle(failure);
    } else {
      // Takes the product out without waiting for the stream's next delivery; if the stream was
      // faster, nothing matches and the list stays as it is. The summary is recounted from the
      // same list so the two agree.
      std::erase_if(next.products, [&](const Product& p) { return p.productId == productId; });
      next.summary = InventorySummary::fromProducts(next.products);
      next.error.reset();
    }
    self->setState(std::move(next));
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace zk
