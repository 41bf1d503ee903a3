// Brings up the backend once per process: the document store, sign-in, file
// storage, callable functions, remote configuration and messaging, embedded
// in the application data folder, or (but messaging) from the shared
// zorvikavro-server that a backend.json there names. Every feature reaches them through
// the backend providers (core/providers/backend_providers.h).
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "platform/backend/auth/identity_provider_settings.h"

namespace zk {
namespace backend {
class DocumentStore;
class EmbeddedDocumentStore;
}  // namespace backend
class AuthBackend;
class FileStorage;
class CloudFunctions;
class RemoteConfig;
class Messaging;

class FirebaseService {
 public:
  struct Options {
    // Where the embedded backend keeps its files; the application data
    // folder's sub-folder "backend" when empty. A backend.json there (see
    // platform/backend/remote/backend_settings.h) points the program at a
    // shared zorvikavro-server instead.
    QString dataFolder;
  };

  explicit FirebaseService(Options options = {});
  ~FirebaseService();
  FirebaseService(const FirebaseService&) = delete;
  FirebaseService& operator=(const FirebaseService&) = delete;

  static std::shared_ptr<FirebaseService> instance();

  bool isInitialized() const;
  // Creates the backend application once; later calls do nothing. Errors of
  // opening its files propagate.
  QCoro::Task<void> initialize();

  // The parts of the initialised application (initialising it on first use).
  std::shared_ptr<backend::DocumentStore> documentStore();
  // The embedded store; empty when backend.json names a shared server.
  std::shared_ptr<backend::EmbeddedDocumentStore> embeddedDocumentStore();
  // Whether the backend counts as reachable now.
  std::function<bool()> reachability();
  std::shared_ptr<AuthBackend> auth();
  std::shared_ptr<FileStorage> storage();
  std::shared_ptr<CloudFunctions> functions();
  std::shared_ptr<RemoteConfig> remoteConfig();
  std::shared_ptr<Messaging> messaging();

  QString dataFolder() const;

  // Where sign-in sends the browser. An operator can name another provider
  // in the data folder's "identity_provider.json" (authorizationEndpoint,
  // tokenEndpoint, clientId, clientSecret, scope); otherwise the local
  // identity provider is started on the loopback address on first use.
  // Throws BackendException when that provider cannot listen.
  IdentityProviderSettings identityProviderSettings();

 private:
  void ensureInitialized();

  Options options_;
  struct App;
  std::unique_ptr<App> app_;
};

}  // namespace zk
