/*
 * Serves products from two sources, the backend service and the local mirror. One-shot reads ask
 * for the online state first and use the service when online, the mirror when offline; a product
 * found by the service is copied into the mirror before it is returned. Writes stop with an error
 * when offline, and a mirror failure after a committed write is only logged. Following one product
 * is left to FollowedProduct, which passes on the mirror's copy first and then queues live
 * snapshots, so that they are stored and delivered one at a time.
 */
#include "features/inventory/data/repositories/inventory_repository_impl.h"

#include <QDebug>

#include <deque>

#include "platform/async/fire_and_forget.h"
#include "shared/models/app_exception.h"

namespace zk {

namespace {

// Rethrows the stored exception to learn its type and swallows it after logging, so callers go on
// without the mirror. The pointer must not be null.
void logMirrorFailure(const char* what, std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    qWarning().noquote() << QStringLiteral("Product mirror %1 failed: %2").arg(QLatin1String(what), QString::fromUtf8(e.what()));
  } catch (...) {
    qWarning().noquote() << QStringLiteral("Product mirror %1 failed.").arg(QLatin1String(what));
  }
}

template <typename Registration>
Subscription holdRegistration(Registration registration) {
  auto held = std::make_shared<Registration>(std::move(registration));
  return Subscription([held] { held->cancel(); });
}

Subscription holdListener(backend::ListenerRegistration registration) {
  auto held = std::make_shared<backend::ListenerRegistration>(std::move(registration));
  return Subscription([held] { held->remove(); });
}

// One product followed for a screen: the mirror's copy, then, once online,
// the live document, every snapshot written to the mirror before it is
// passed on, in the order the snapshots came.
class FollowedProduct : public std::enable_shared_from_this<FollowedProduct> {
 public:
  FollowedProduct(std::shared_ptr<InventoryFirestoreService> service, std::shared_ptr<NetworkStatusService> network,
                  LocalCacheManager cache, QString productId,
                  InventoryRepository::Listener<std::optional<Product>> onData,
                  InventoryRepository::ErrorListener onError)
      : service_(std::move(service)),
        network_(std::move(network)),
        cache_(std::move(cache)),
        productId_(std::move(productId)),
        onData_(std::move(onData)),
        onError_(std::move(onError)) {}

  // The object must already be owned by a shared_ptr, so this cannot move into the constructor,
  // where shared_from_this throws.
  void start() { fireAndForget(readMirrorThenFollow(shared_from_this()), QStringLiteral("Product watch")); }

  void cancel() {
    // A suspended coroutine cannot be stopped from here; it sees this flag when it resumes and
    // delivers nothing more.
    cancelled_ = true;
    onlineSub_.cancel();
    document_.remove();
    queue_.clear();
  }

 private:
  struct Snapshot {
    std::optional<Product> product;
    std::exception_ptr error;
  };

  // Takes the shared pointer by value: the coroutine's own copy keeps the object alive while it is
  // suspended.
  static QCoro::Task<void> readMirrorThenFollow(std::shared_ptr<FollowedProduct> self) {
    std::optional<Product> cached;
    try {
      auto read = self->cache_.getCachedProduct(self->productId_);
      cached = co_await read;
    } catch (...) {
      // A failed mirror read counts as a miss: the listener hears nothing yet and the online watch
      // still starts.
      logMirrorFailure("read", std::current_exception());
    }
    if (self->cancelled_) co_return;
    if (cached) self->onData_(cached);
    // Checked again because onData_ may have cancelled the watch; subscribing then would leave a
    // subscription that cancel() has already passed by.
    if (self->cancelled_) co_return;
    // Weak, because the object holds this subscription itself: a strong pointer in the callback
    // could keep both alive for good.
    std::weak_ptr<FollowedProduct> weak = self;
    self->onlineSub_ = self->network_->watchOnlineStatus([weak](bool online) {
      if (auto live = weak.lock()) live->onOnlineState(online);
    });
  }

  void onOnlineState(bool online) {
    if (cancelled_) return;
    // While the document is followed the online state is not consulted;
    // the latest one counts once the snapshots end.
    if (document_.isActive()) {
      // Only the newest state is kept, for pump() to take when the stream fails. Offline then
      // online leaves true, and the document is followed again; online then offline leaves false,
      // and following waits for the next online event.
      pendingOnline_ = online;
      return;
    }
    if (online) followDocument();
  }

  void followDocument() {
    std::weak_ptr<FollowedProduct> weak = shared_from_this();
    document_ = service_->watchProductDocument(
        productId_,
        [weak](const std::optional<Product>& product) {
          if (auto live = weak.lock()) live->enqueue(Snapshot{product, nullptr});
        },
        [weak](std::exception_ptr error) {
          if (auto live = weak.lock()) live->enqueue(Snapshot{std::nullopt, error});
        });
  }

  void enqueue(Snapshot snapshot) {
    if (cancelled_) return;
    queue_.push_back(std::move(snapshot));
    // A single pump keeps the order: the mirror write suspends, and a second pump could overtake
    // it with a newer snapshot. The flag goes up before the start because the coroutine may run at
    // once.
    if (!pumping_) {
      pumping_ = true;
      fireAndForget(pump(shared_from_this()), QStringLiteral("Product watch"));
    }
  }

  static QCoro::Task<void> pump(std::shared_ptr<FollowedProduct> self) {
    while (!self->cancelled_ && !self->queue_.empty()) {
      Snapshot next = std::move(self->queue_.front());
      self->queue_.pop_front();
      if (next.error) {
        // A failed document stream ends; the online state decides what follows.
        self->document_.remove();
        if (self->onError_) self->onError_(next.error);
        // Taken and cleared once onError_ has run, so that a cancel from that callback prevents a
        // new listener. With no state noted while the document was followed, value_or gives false.
        const std::optional<bool> pending = std::exchange(self->pendingOnline_, std::nullopt);
        if (!self->cancelled_ && pending.value_or(false)) self->followDocument();
        continue;
      }
      try {
        if (!next.product) {
          auto remove = self->cache_.removeCachedProduct(self->productId_);
          co_await remove;
        } else if (next.product->isDeleted) {
          auto mark = self->cache_.markProductDeleted(self->productId_, next.product->updatedAt, next.product->version);
          co_await mark;
        } else {
          std::vector<Product> one{*next.product};
          auto write = self->cache_.cacheProducts(std::move(one));
          co_await write;
        }
      } catch (...) {
        // The snapshot is still delivered, so a broken mirror does not hide live data.
        logMirrorFailure("write", std::current_exception());
      }
      // cancel() may have been called while the mirror write was awaited.
      if (self->cancelled_) break;
      // The listener gets the same empty value for a deleted product as for a missing one.
      if (next.product && next.product->isDeleted) next.product.reset();
      self->onData_(next.product);
    }
    // There is no suspension between the last look at the queue and this line. Adding one would
    // let enqueue() see a running pump and leave its snapshot waiting.
    self->pumping_ = false;
  }

  std::shared_ptr<InventoryFirestoreService> service_;
  std::shared_ptr<NetworkStatusService> network_;
  LocalCacheManager cache_;
  QString productId_;
  InventoryRepository::Listener<std::optional<Product>> onData_;
  InventoryRepository::ErrorListener onError_;
  Subscription onlineSub_;
  backend::ListenerRegistration document_;
  std::deque<Snapshot> queue_;
  std::optional<bool> pendingOnline_;
  bool pumping_ = false;
  bool cancelled_ = false;
};

}  // namespace

InventoryRepositoryImpl::InventoryRepositoryImpl(std::shared_ptr<InventoryFirestoreService> service,
                                                 std::shared_ptr<NetworkStatusService> networkStatus,
                                                 LocalCacheManager cache)
    : service_(std::move(service)), networkStatus_(std::move(networkStatus)), cache_(std::move(cache)) {}

QCoro::Task<void> InventoryRepositoryImpl::ensureOnline(QString message) {
  const bool online = co_await networkStatus_->isOnline();
  if (!online) throw AppException(message, QStringLiteral("network-offline"));
}

QCoro::Task<void> InventoryRepositoryImpl::mirror(Product product) {
  try {
    std::vector<Product> one{std::move(product)};
    auto write = cache_.cacheProducts(std::move(one));
    co_await write;
  } catch (...) {
    logMirrorFailure("write", std::current_exception());
  }
}

// Listens to the mirror alone, online or not: a product shows up here once something has written
// it to the mirror.
Subscription InventoryRepositoryImpl::watchProducts(Listener<std::vector<Product>> onData, ErrorListener onError) {
  return holdRegistration(cache_.watchCachedProducts(std::move(onData), std::move(onError)));
}

QCoro::Task<std::optional<Product>> InventoryRepositoryImpl::findByBarcode(QString barcode) {
  const bool online = co_await networkStatus_->isOnline();
  std::optional<Product> found;
  if (!online) {
    // The exact code among all mirrored products, not only the first hits
    // of a text search.
    auto lookup = cache_.findCachedProductByBarcode(barcode);
    found = co_await lookup;
    co_return found;
  }
  // Online, an error of the service goes to the caller, with no second try in the mirror. An empty
  // answer leaves the mirror as it is.
  auto query = service_->findByBarcode(barcode);
  found = co_await query;
  if (found) co_await mirror(*found);
  co_return found;
}

QCoro::Task<std::optional<Product>> InventoryRepositoryImpl::getProduct(QString productId) {
  const bool online = co_await networkStatus_->isOnline();
  std::optional<Product> product;
  if (!online) {
    auto read = cache_.getCachedProduct(productId);
    product = co_await read;
    co_return product;
  }
  auto read = service_->getProduct(productId);
  product = co_await read;
  if (product) co_await mirror(*product);
  co_return product;
}

QCoro::Task<Product> InventoryRepositoryImpl::createProduct(Product product) {
  co_await ensureOnline(QStringLiteral("Creating a product requires an internet connection."));
  auto create = service_->createProduct(std::move(product));
  Product stored = co_await create;
  // The mirror gets the product as the service stored it, with the version and derived fields set
  // there, not the caller's copy.
  co_await mirror(stored);
  co_return stored;
}

QCoro::Task<Product> InventoryRepositoryImpl::updateProduct(Product product) {
  co_await ensureOnline(QStringLiteral("Product update requires an internet connection."));
  auto update = service_->updateProduct(std::move(product));
  Product stored = co_await update;
  co_await mirror(stored);
  // Carries the raised version; the next edit must start from it, or the service refuses that edit
  // as a conflict.
  co_return stored;
}

QCoro::Task<void> InventoryRepositoryImpl::hardDeleteProduct(QString productId) {
  co_await ensureOnline(QStringLiteral("Product delete requires an internet connection."));
  // The backend goes first: if it refuses, for example because stock is left, the exception leaves
  // before the mirror entry is touched.
  auto remove = service_->hardDeleteProduct(productId);
  co_await remove;
  try {
    auto forget = cache_.removeCachedProduct(productId);
    co_await forget;
  } catch (...) {
    logMirrorFailure("removal", std::current_exception());
  }
}

QCoro::Task<bool> InventoryRepositoryImpl::canHardDeleteProduct(QString productId) {
  co_await ensureOnline(QStringLiteral("Product removal check requires an internet connection."));
  auto check = service_->canHardDeleteProduct(productId);
  // The service answers true or throws the reason, so callers must handle the exception and not
  // wait for false.
  const bool allowed = co_await check;
  co_return allowed;
}

QCoro::Task<void> InventoryRepositoryImpl::adjustStock(QString productId, QString type, std::int64_t quantity,
                                                       std::optional<QString> notes,
                                                       std::optional<QString> referenceId) {
  co_await ensureOnline(QStringLiteral("Stock adjustment requires an internet connection."));
  // The mirror learns the new stock from the live product listener.
  auto adjust = service_->adjustStock(productId, type, quantity, notes, referenceId);
  co_await adjust;
}

Subscription InventoryRepositoryImpl::watchStockMovements(QString productId,
                                                          Listener<std::vector<StockMovement>> onData,
                                                          ErrorListener onError) {
  return holdListener(service_->watchStockMovements(std::move(productId), std::move(onData), std::move(onError)));
}

Subscription InventoryRepositoryImpl::watchProduct(QString productId, Listener<std::optional<Product>> onData,
                                                   ErrorListener onError) {
  auto followed = std::make_shared<FollowedProduct>(service_, networkStatus_, cache_, std::move(productId),
                                                    std::move(onData), std::move(onError));
  followed->start();
  // This shared pointer keeps the object alive between snapshots, since the network and backend
  // callbacks hold only weak ones.
  return Subscription([followed] { followed->cancel(); });
}

}  // namespace zk
