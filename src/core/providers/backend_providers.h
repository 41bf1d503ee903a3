// The backend as every feature reads it: providers over the initialised
// backend application of firebaseServiceProvider. Tests override
// firebaseServiceProvider with one in a temporary folder, or any single part.
#pragma once

#include <memory>

#include "core/platform/firebase_service.h"
#include "platform/backend/auth/auth_backend.h"
#include "platform/backend/document_store.h"
#include "platform/backend/embedded_document_store.h"
#include "platform/backend/functions/cloud_functions.h"
#include "platform/backend/messaging/messaging.h"
#include "platform/backend/remote/backend_settings.h"
#include "platform/backend/remote_config/remote_config.h"
#include "platform/backend/storage/file_storage.h"
#include "platform/state/provider_container.h"

namespace zk {

inline const Provider<std::shared_ptr<FirebaseService>> firebaseServiceProvider{
    QStringLiteral("firebaseService"), [](Ref&) { return FirebaseService::instance(); }};

// Which backend this program uses, read from its data folder once.
inline const Provider<backend::remote::BackendInUse> backendInUseProvider{
    QStringLiteral("backendInUse"),
    [](Ref& ref) { return backend::remote::backendInUse(ref.watch(firebaseServiceProvider)->dataFolder()); }};

inline const Provider<std::shared_ptr<backend::DocumentStore>> documentStoreProvider{
    QStringLiteral("documentStore"),
    [](Ref& ref) { return ref.watch(firebaseServiceProvider)->documentStore(); }};

inline const Provider<std::shared_ptr<AuthBackend>> authBackendProvider{
    QStringLiteral("authBackend"), [](Ref& ref) { return ref.watch(firebaseServiceProvider)->auth(); }};
// The backend authentication under the name sign-in and the router use.
inline const auto& firebaseAuthProvider = authBackendProvider;

inline const Provider<std::shared_ptr<FileStorage>> fileStorageProvider{
    QStringLiteral("fileStorage"), [](Ref& ref) { return ref.watch(firebaseServiceProvider)->storage(); }};

inline const Provider<std::shared_ptr<CloudFunctions>> cloudFunctionsProvider{
    QStringLiteral("cloudFunctions"), [](Ref& ref) { return ref.watch(firebaseServiceProvider)->functions(); }};

inline const Provider<std::shared_ptr<RemoteConfig>> remoteConfigProvider{
    QStringLiteral("remoteConfig"), [](Ref& ref) { return ref.watch(firebaseServiceProvider)->remoteConfig(); }};

inline const Provider<std::shared_ptr<Messaging>> messagingProvider{
    QStringLiteral("messaging"), [](Ref& ref) { return ref.watch(firebaseServiceProvider)->messaging(); }};

// Whether the backend counts as reachable (the embedded store's own switch,
// or whether the shared server answered).
inline const Provider<std::function<bool()>> backendOnlineProvider{
    QStringLiteral("backendOnline"),
    [](Ref& ref) -> std::function<bool()> { return ref.watch(firebaseServiceProvider)->reachability(); }};

}  // namespace zk
