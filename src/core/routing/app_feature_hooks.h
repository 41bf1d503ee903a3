// The two things the program's environment runs of the sign-in feature without knowing it. The
// composition root (src/app_pages.cpp), the one place that knows every feature, defines them.
#pragma once

#include <QObject>
#include <QString>

#include "platform/state/provider_container.h"

namespace zk {

// Signs the account out as the logout use case does: the session first, then the repository's
// clean-up and sign-out (the session document marked inactive with the reason).
void startAppLogout(ProviderContainer& container, const QString& reason);

// Keeps the restore of a stored account session running (it re-runs on every sign-in change) for
// as long as `owner` lives.
void listenToAccountSessionRestore(ProviderContainer& container, QObject* owner);

}  // namespace zk
