/*
 * Fetches, caches and watches the application-control document. cachedConfig_ holds the latest
 * configuration known, and local storage keeps a copy for the next start. getConfig reads the
 * document once and falls back to getCachedOrDefaultConfig on failure; watchConfig delivers that
 * cached value first and then each snapshot. Coroutines and listeners can outlast the service, so
 * they share the alive_ flag, which the destructor clears, and test it before using members after
 * a wait.
 */
#include "core/app_control/app_control_service.h"

#include <QDebug>

#include "core/remote_config/app_remote_config_service.h"
#include "core/services/local_storage_service.h"
#include "platform/async/fire_and_forget.h"
#include "platform/backend/document_store.h"
#include "platform/value/json.h"

namespace zk {

namespace {
QString errorText(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QStringLiteral("unknown error");
}
}  // namespace

AppControlService::AppControlService(std::shared_ptr<backend::DocumentStore> store,
                                     std::shared_ptr<LocalStorageService> storage,
                                     std::shared_ptr<AppRemoteConfigService> remoteConfig)
    : store_(std::move(store)), storage_(std::move(storage)), remoteConfig_(std::move(remoteConfig)) {}

// Clears the shared flag; the holders of a copy of the pointer see that the service is gone.
AppControlService::~AppControlService() { *alive_ = false; }

AppControlConfig AppControlService::remoteFallbackConfig() const {
  return AppControlConfig::fromRemoteFallback(remoteConfig_->getAppControlConfig(), remoteConfig_->getFeatureFlags());
}

QCoro::Task<AppControlConfig> AppControlService::getConfig() {
  // A copy of the pointer keeps the flag readable after the service itself has been destroyed.
  auto alive = alive_;
  std::exception_ptr failure;
  std::optional<AppControlConfig> result;
  try {
    const backend::DocumentSnapshot snapshot = co_await store_->doc(kDocumentPath).get();
    if (!*alive) co_return AppControlConfig{};
    if (!snapshot.exists) {
      // A missing document is not an error: the remote fallback becomes the current configuration,
      // but it is not written to storage.
      cachedConfig_ = remoteFallbackConfig();
      result = cachedConfig_;
    } else {
      AppControlConfig config = AppControlConfig::fromJson(snapshot.data);
      // Set before the write to storage. If the write throws, result stays empty, yet the fallback
      // path below finds the fresh configuration here and returns it.
      cachedConfig_ = config;
      co_await storage_->writeString(LocalStorageKeys::appControlConfig, json::encodeToString(Value(config.toJson())));
      result = config;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (result) {
    auto copy = *result;
    co_return copy;
  }
  qDebug().noquote() << "App control fetch failed, using cached/default config: " + errorText(failure);
  // Runs outside the handler because co_await is not allowed inside a catch block.
  co_return co_await getCachedOrDefaultConfig();
}

QCoro::Task<AppControlConfig> AppControlService::getCachedOrDefaultConfig() {
  if (cachedConfig_) {
    auto copy = *cachedConfig_;
    co_return copy;
  }
  auto alive = alive_;
  try {
    // A failure here is ignored; the read below then simply decides whether a stored copy is
    // available.
    co_await storage_->initialize();
  } catch (...) {
  }
  if (!*alive) co_return AppControlConfig{};
  const auto cached = storage_->readString(LocalStorageKeys::appControlConfig);
  if (cached && !cached->isEmpty()) {
    try {
      const Value decoded = json::decode(*cached);
      // Stored text that is not a map, or cannot be decoded, is passed over in favour of the
      // remote fallback.
      if (decoded.isMap()) {
        cachedConfig_ = AppControlConfig::fromJson(decoded.asMap());
        auto copy = *cachedConfig_;
        co_return copy;
      }
    } catch (...) {
      qDebug().noquote() << "Cached app control config could not be read: " + errorText(std::current_exception());
    }
  }
  // Remembered in memory only, so later calls return it until a fetch or a snapshot replaces it.
  cachedConfig_ = remoteFallbackConfig();
  auto copy = *cachedConfig_;
  co_return copy;
}

Subscription AppControlService::watchConfig(std::function<void(const AppControlConfig&)> onConfig,
                                            std::function<void()> onDone) {
  // Shared by the subscription and the starting coroutine, so a cancellation made before the
  // listener exists is still noticed.
  struct Watch {
    bool cancelled = false;
    backend::ListenerRegistration registration;
  };
  auto watch = std::make_shared<Watch>();
  // Captures nothing and takes everything as parameters, which the coroutine frame keeps; captures
  // would be lost when this function returns.
  auto run = [](AppControlService* self, std::shared_ptr<bool> alive, std::shared_ptr<Watch> w,
                std::function<void(const AppControlConfig&)> deliver, std::function<void()> done) -> QCoro::Task<> {
    const AppControlConfig first = co_await self->getCachedOrDefaultConfig();
    if (!*alive || w->cancelled) co_return;
    deliver(first);
    // Checked again because deliver runs the caller's code, which may have cancelled the watch or
    // destroyed the service.
    if (!*alive || w->cancelled) co_return;
    std::weak_ptr<bool> weakAlive = alive;
    std::weak_ptr<Watch> weakWatch = w;
    // Must be tested before self is used in a callback, since self is a plain pointer. The weak
    // pointers keep the callbacks from holding the Watch, which itself holds their registration.
    auto stillWanted = [weakAlive, weakWatch] {
      auto a = weakAlive.lock();
      auto ww = weakWatch.lock();
      return a && *a && ww && !ww->cancelled;
    };
    w->registration = self->store_->doc(kDocumentPath)
                          .onSnapshot(
                              [self, stillWanted, deliver](const backend::DocumentSnapshot& snapshot) {
                                if (!stillWanted()) return;
                                // A deleted document switches the listener to the remote fallback.
                                // Unlike in getConfig, that fallback is also written to storage
                                // below.
                                AppControlConfig config = snapshot.exists ? AppControlConfig::fromJson(snapshot.data)
                                                                          : self->remoteFallbackConfig();
                                self->cachedConfig_ = config;
                                // Not awaited, so a slow or failed write does not hold back the
                                // delivery.
                                fireAndForget(self->storage_->writeString(LocalStorageKeys::appControlConfig,
                                                                          json::encodeToString(Value(config.toJson()))),
                                              QStringLiteral("Caching the app control config"));
                                deliver(config);
                              },
                              [self, stillWanted, deliver, done](const BackendException& error) {
                                if (!stillWanted()) return;
                                qDebug().noquote()
                                    << "App control watch failed, using cached/default config: " +
                                           QString::fromUtf8(error.what());
                                // After a listener error the last known configuration is delivered
                                // once more and then onDone is called. This is the only path that
                                // calls onDone; cancelling does not.
                                auto last = [](AppControlService* service, std::function<bool()> wanted,
                                               std::function<void(const AppControlConfig&)> give,
                                               std::function<void()> end) -> QCoro::Task<> {
                                  const AppControlConfig config = co_await service->getCachedOrDefaultConfig();
                                  // The watch may have been cancelled during the wait, in which
                                  // case neither callback runs.
                                  if (!wanted()) co_return;
                                  give(config);
                                  if (end) end();
                                };
                                fireAndForget(last(self, stillWanted, deliver, done),
                                              QStringLiteral("App control fallback"));
                              });
  };
  fireAndForget(run(this, alive_, watch, std::move(onConfig), std::move(onDone)), QStringLiteral("App control watch"));
  return Subscription([watch] {
    // Set before the registration is removed, so a callback that still arrives is ignored and a
    // start still in progress does not attach a listener.
    watch->cancelled = true;
    watch->registration.remove();
  });
}

}  // namespace zk
