// The signed-in user as the account and security screens read it, and the
// rebuild of their live values when that user changes.
#pragma once

#include <QString>

#include "core/providers/backend_providers.h"
#include "platform/state/provider_container.h"
#include "shared/models/app_exception.h"

namespace zk {

// The backend's current user id; empty while nobody is signed in. The stored
// "currentUserId" is deliberately not a fallback: without a signed-in user no
// action may run on behalf of the last one.
inline QString signedInUid(Ref& ref) { return ref.watch(firebaseAuthProvider)->currentUid().trimmed(); }
inline QString signedInUid(ProviderContainer& container) {
  return container.read(firebaseAuthProvider)->currentUid().trimmed();
}

inline AppException missingAuthUserError() {
  return AppException(QStringLiteral("Please sign in again."), QStringLiteral("missing-auth-user"));
}

// Invalidates `self` whenever someone signs in or out.
inline void rebuildOnAuthChange(Ref& ref, const ProviderBase& self) {
  auto auth = ref.watch(firebaseAuthProvider);
  ProviderContainer* container = &ref.container();
  const ProviderBase* target = &self;
  const auto connection = QObject::connect(auth.get(), &AuthBackend::authStateChanged, auth.get(),
                                           [container, target] { container->invalidate(*target); });
  ref.own(Subscription([connection] { QObject::disconnect(connection); }));
}

}  // namespace zk
