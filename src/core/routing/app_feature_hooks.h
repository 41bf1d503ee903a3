// What the program's environment runs of the features without knowing them. The composition root
// (src/app_pages.cpp), the one place that knows every feature, hands them over at start through
// installAppFeatureHooks; core links without the features, and each function below forwards to
// the hook installed (a missing one does nothing, or fails loudly where a value is needed).
#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "core/security/session_sign_out.h"
#include "platform/state/provider_container.h"

namespace zk {

struct AppFeatureHooks {
  std::function<void(ProviderContainer&, const QString& reason)> startLogout;
  std::function<std::shared_ptr<SessionSignOut>(Ref&)> watchSessionSignOut;
  std::function<void(ProviderContainer&, QObject* owner)> listenToAccountSessionRestore;
  std::function<void(ProviderContainer&, QObject* owner)> followAppearance;
  std::function<QCoro::Task<void>(ProviderContainer&)> warmDashboard;
};

// Replaces the hooks the functions below forward to; the composition root calls it once at start.
void installAppFeatureHooks(AppFeatureHooks hooks);

// Signs the account out as the logout use case does: the session first, then the repository's
// clean-up and sign-out (the session document marked inactive with the reason).
void startAppLogout(ProviderContainer& container, const QString& reason);

// The sign-in's repository as the session checks sign out through it, watched by `ref` so the
// session security is rebuilt with it.
std::shared_ptr<SessionSignOut> watchAppSessionSignOut(Ref& ref);

// Keeps the restore of a stored account session running (it re-runs on every sign-in change) for
// as long as `owner` lives.
void listenToAccountSessionRestore(ProviderContainer& container, QObject* owner);

// Keeps the theme (mode, text scale, density, animations) following the stored appearance
// settings, now and after every change, for as long as `owner` lives.
void followAppAppearance(ProviderContainer& container, QObject* owner);

// Loads what the dashboard paints first from the device (at most 1100 ms), while the splash shows.
QCoro::Task<void> warmAppDashboard(ProviderContainer& container);

}  // namespace zk
