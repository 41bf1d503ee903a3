/*
 * Builds the parts of the backend on first use and hands them out. ensureInitialized() reads the
 * settings in the data folder and fills one App from them, either with clients of a shared server
 * or with embedded parts working on that folder, and the getters of those parts call it before
 * they touch app_. Both branches make a currentUid callback from the auth backend and give it to
 * the store and the callable functions, so these follow sign-in and sign-out. The local identity
 * provider stays out of this start and comes up when its settings are first needed.
 */
#include "core/platform/firebase_service.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <optional>

#include "core/platform/application_access_rules.h"
#include "core/platform/backend_functions.h"
#include "platform/backend/auth/embedded_auth_backend.h"
#include "platform/backend/auth/local_identity_provider.h"
#include "platform/backend/embedded_document_store.h"
#include "platform/backend/functions/embedded_cloud_functions.h"
#include "platform/backend/messaging/messaging.h"
#include "platform/backend/remote/backend_settings.h"
#include "platform/backend/remote/remote_auth_backend.h"
#include "platform/backend/remote/remote_cloud_functions.h"
#include "platform/backend/remote/remote_config_fetch.h"
#include "platform/backend/remote/remote_document_store.h"
#include "platform/backend/remote/remote_file_storage.h"
#include "platform/backend/remote_config/remote_config.h"
#include "platform/backend/storage/embedded_file_storage.h"

namespace zk {

// Either store or remoteStore is filled, never both; documentStore() and reachability() choose by
// testing remoteStore.
struct FirebaseService::App {
  std::shared_ptr<backend::EmbeddedDocumentStore> store;
  // The backend's own connection, for the in-process functions; opened on
  // first use.
  std::shared_ptr<backend::EmbeddedDocumentStore> backendStore;
  std::shared_ptr<AuthBackend> auth;
  // The shared backend's store when backend.json names a server (then
  // `store` stays empty).
  std::shared_ptr<backend::RemoteDocumentStore> remoteStore;
  std::shared_ptr<FileStorage> storage;
  std::shared_ptr<CloudFunctions> functions;
  std::shared_ptr<RemoteConfig> remoteConfig;
  std::shared_ptr<EmbeddedMessaging> messaging;
  std::optional<IdentityProviderSettings> configuredProvider;
  std::unique_ptr<LocalIdentityProvider> localProvider;
};

namespace {

// The provider an operator configured, when the file names both endpoints.
std::optional<IdentityProviderSettings> readConfiguredProvider(const QString& folder) {
  // A missing file, broken JSON or a missing endpoint all end in no provider: fromJson gives a
  // null document on a parse error, its object is empty, and the empty endpoints fail the check at
  // the end. A missing clientId or scope gets a default instead.
  QFile file(QDir(folder).filePath(QStringLiteral("identity_provider.json")));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
  IdentityProviderSettings settings;
  settings.authorizationEndpoint = QUrl(object.value(QStringLiteral("authorizationEndpoint")).toString());
  settings.tokenEndpoint = QUrl(object.value(QStringLiteral("tokenEndpoint")).toString());
  settings.clientId = object.value(QStringLiteral("clientId")).toString(kLocalIdentityProviderClientId);
  settings.clientSecret = object.value(QStringLiteral("clientSecret")).toString();
  settings.scope = object.value(QStringLiteral("scope")).toString(settings.scope);
  if (!settings.authorizationEndpoint.isValid() || !settings.tokenEndpoint.isValid() ||
      settings.authorizationEndpoint.isEmpty() || settings.tokenEndpoint.isEmpty())
    return std::nullopt;
  return settings;
}

}  // namespace

FirebaseService::FirebaseService(Options options) : options_(std::move(options)) {}
// Defined here because destroying the unique_ptr needs the complete App, which the header only
// declares.
FirebaseService::~FirebaseService() = default;

// The static is built once on the first call, even with several threads, and is kept until the
// process ends. Building it opens nothing; that waits for ensureInitialized().
std::shared_ptr<FirebaseService> FirebaseService::instance() {
  static const auto shared = std::make_shared<FirebaseService>();
  return shared;
}

// Only works out the path; ensureInitialized() creates the folder.
QString FirebaseService::dataFolder() const {
  if (!options_.dataFolder.isEmpty()) return options_.dataFolder;
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("backend"));
}

bool FirebaseService::isInitialized() const { return app_ != nullptr; }

// The work runs without suspending, and an exception from it is kept in the task and thrown to
// whoever awaits it.
QCoro::Task<void> FirebaseService::initialize() {
  ensureInitialized();
  co_return;
}

void FirebaseService::ensureInitialized() {
  if (app_) return;
  const QString folder = dataFolder();
  QDir().mkpath(folder);
  // Everything is assembled in this local and moved to app_ as the last step. If a part throws,
  // app_ stays empty, isInitialized() stays false and the next call starts over.
  auto app = std::make_unique<App>();
  const std::optional<backend::remote::BackendSettings> shared = backend::remote::readBackendSettings(folder);
  std::function<QString()> currentUid;
  if (shared) {
    // A shared backend: documents and sign-in go to the server, which checks
    // the access rules; the identity provider is the issuer it trusts.
    app->configuredProvider = shared->identityProvider;
    auto auth = std::make_shared<backend::remote::RemoteAuthBackend>(
        backend::remote::RemoteAuthBackend::Options{folder, shared->serverUrl, shared->pinnedCertificate, {}});
    // The callbacks below hold auth weakly, so a store or service that outlives this object does
    // not keep the auth backend alive. Once it is gone, currentUid gives an empty string and the
    // token callbacks throw "unauthenticated".
    std::weak_ptr<backend::remote::RemoteAuthBackend> weakAuth = auth;
    currentUid = [weakAuth] {
      auto live = weakAuth.lock();
      return live ? live->currentUid() : QString();
    };
    backend::RemoteDocumentStore::Options storeOptions;
    storeOptions.serverUrl = shared->serverUrl;
    storeOptions.pinnedCertificate = shared->pinnedCertificate;
    storeOptions.sessionToken = [weakAuth](QString uid) -> QCoro::Task<QString> {
      auto live = weakAuth.lock();
      if (!live) throw BackendException(QStringLiteral("unauthenticated"), QStringLiteral("Signed out."));
      // live sits in the coroutine's frame, so the auth backend cannot be destroyed while the
      // token is awaited.
      QCoro::Task<QString> token = live->sessionToken(std::move(uid));
      co_return co_await token;
    };
    storeOptions.renewSessionToken = [weakAuth](QString uid, QString refused) -> QCoro::Task<QString> {
      auto live = weakAuth.lock();
      if (!live) throw BackendException(QStringLiteral("unauthenticated"), QStringLiteral("Signed out."));
      QCoro::Task<QString> token = live->renewSession(std::move(uid), std::move(refused));
      co_return co_await token;
    };
    // Files, callable functions and configuration come from the server too,
    // with the same session.
    backend::remote::ServiceConnection connection{shared->serverUrl, shared->pinnedCertificate, currentUid,
                                                  storeOptions.sessionToken, storeOptions.renewSessionToken};
    // Has to come after connection is built: storeOptions is moved from here, and connection takes
    // the two token callbacks from it.
    app->remoteStore = std::make_shared<backend::RemoteDocumentStore>(std::move(storeOptions));
    app->remoteStore->setCurrentUserProvider(currentUid);
    app->auth = std::move(auth);
    app->storage = std::make_shared<backend::remote::RemoteFileStorage>(connection);
    app->functions = std::make_shared<backend::remote::RemoteCloudFunctions>(connection);
    app->remoteConfig = std::make_shared<RemoteConfig>(std::make_shared<backend::remote::RemoteConfigFetch>(connection));
  } else {
    // The store first: a damaged data file stops the start before anything
    // else writes into the folder.
    backend::EmbeddedDocumentStore::Options storeOptions;
    storeOptions.dataFolder = folder;
    storeOptions.rules = applicationAccessRules();
    app->store = std::make_shared<backend::EmbeddedDocumentStore>(std::move(storeOptions));
    app->configuredProvider = readConfiguredProvider(folder);
    // Auth is told the same client id that identityProviderSettings() will hand out for a
    // configured provider.
    const QString clientId =
        app->configuredProvider ? app->configuredProvider->clientId : kLocalIdentityProviderClientId;
    auto auth = std::make_shared<EmbeddedAuthBackend>(EmbeddedAuthBackend::Options{folder, clientId, {}});
    std::weak_ptr<EmbeddedAuthBackend> weakAuth = auth;
    currentUid = [weakAuth] {
      auto live = weakAuth.lock();
      return live ? live->currentUid() : QString();
    };
    app->auth = std::move(auth);
    app->store->setCurrentUserProvider(currentUid);
    app->storage = std::make_shared<EmbeddedFileStorage>(folder);
    auto functions = std::make_shared<EmbeddedCloudFunctions>(currentUid);
    App* rawApp = app.get();
    registerBackendFunctions(*functions, [rawApp, folder]() -> std::shared_ptr<backend::DocumentStore> {
      // Opened when a function first asks for it and then reused. It works on the same folder as
      // the program's store but is a separate object with uncheckedAdminAccess, so the rules set
      // on the program's store stay as they are.
      if (!rawApp->backendStore) {
        backend::EmbeddedDocumentStore::Options options;
        options.dataFolder = folder;
        options.uncheckedAdminAccess = true;
        rawApp->backendStore = std::make_shared<backend::EmbeddedDocumentStore>(std::move(options));
      }
      return rawApp->backendStore;
    });
    app->functions = std::move(functions);
    app->remoteConfig = std::make_shared<RemoteConfig>(
        std::make_shared<JsonFileRemoteConfigSource>(QDir(folder).filePath(QStringLiteral("remote_config.json"))));
  }
  // No push channel reaches a desktop installation, shared backend or not.
  app->messaging = std::make_shared<EmbeddedMessaging>();
  app_ = std::move(app);
}

IdentityProviderSettings FirebaseService::identityProviderSettings() {
  ensureInitialized();
  if (app_->configuredProvider) return *app_->configuredProvider;
  if (!app_->localProvider) {
    LocalIdentityProvider::Options options;
    options.dataDir = dataFolder();
    auto provider = std::make_unique<LocalIdentityProvider>(options);
    // The provider is stored only after start() returns: if that throws, localProvider stays empty
    // and the next call tries again with a new one. Later calls reuse the running one.
    provider->start();
    app_->localProvider = std::move(provider);
  }
  return app_->localProvider->settings();
}

std::shared_ptr<backend::DocumentStore> FirebaseService::documentStore() {
  ensureInitialized();
  if (app_->remoteStore) return app_->remoteStore;
  return app_->store;
}

std::function<bool()> FirebaseService::reachability() {
  ensureInitialized();
  if (app_->remoteStore) {
    // The returned function looks at the store each time it is called, so it can be kept and
    // polled. It holds the store weakly, and once the store is gone it answers true, not false.
    std::weak_ptr<backend::RemoteDocumentStore> remote = app_->remoteStore;
    return [remote] {
      auto live = remote.lock();
      return !live || live->isOnline();
    };
  }
  std::weak_ptr<backend::EmbeddedDocumentStore> store = app_->store;
  return [store] {
    auto live = store.lock();
    return !live || live->isOnline();
  };
}
// Does not fall back to the remote store, so callers have to handle an empty result.
std::shared_ptr<backend::EmbeddedDocumentStore> FirebaseService::embeddedDocumentStore() {
  ensureInitialized();
  return app_->store;
}
std::shared_ptr<AuthBackend> FirebaseService::auth() {
  ensureInitialized();
  return app_->auth;
}
std::shared_ptr<FileStorage> FirebaseService::storage() {
  ensureInitialized();
  return app_->storage;
}
std::shared_ptr<CloudFunctions> FirebaseService::functions() {
  ensureInitialized();
  return app_->functions;
}
std::shared_ptr<RemoteConfig> FirebaseService::remoteConfig() {
  ensureInitialized();
  return app_->remoteConfig;
}
std::shared_ptr<Messaging> FirebaseService::messaging() {
  ensureInitialized();
  return app_->messaging;
}

}  // namespace zk
