/*
 * Holds two process-wide sets of callbacks, one of hooks and one of links, and forwards each
 * public function to the matching callback. The install functions fill the sets and must run
 * before the forwarders are expected to do real work. Until then, calls without a result do
 * nothing or write a debug line, asynchronous calls finish at once with an empty result, and calls
 * that must return an object throw.
 */
#include "core/routing/app_feature_hooks.h"

#include <QDebug>

#include <stdexcept>
#include <type_traits>

#include "core/routing/feature_links.h"

namespace zk {

namespace {

// The function-local static is built on first use, so installing does not depend on the
// initialization order of other globals. The reference lets the install function assign over the
// same object the forwarders read.
AppFeatureHooks& installedHooks() {
  static AppFeatureHooks hooks;
  return hooks;
}

FeatureLinks& installedLinks() {
  static FeatureLinks links;
  return links;
}

// A hook that must hand back something cannot do nothing: the program was started without them.
[[noreturn]] void missing(const char* what) {
  throw std::logic_error(std::string("The program's features were not handed over: ") + what);
}

// Stands in for an absent asynchronous callback, so callers can co_await the result without a
// check. For an optional result T{} is empty, so a picker that is not installed looks the same as
// one closed without a choice.
template <typename T>
QCoro::Task<T> nothing() {
  // The branch has to be chosen at compile time: a void task accepts no value in co_return, and a
  // task with a result requires one.
  if constexpr (std::is_void_v<T>) {
    co_return;
  } else {
    co_return T{};
  }
}

}  // namespace

// The whole set is replaced, not merged: a member left empty in the new struct also clears the one
// installed before.
void installAppFeatureHooks(AppFeatureHooks hooks) { installedHooks() = std::move(hooks); }

void installFeatureLinks(FeatureLinks links) { installedLinks() = std::move(links); }

void startAppLogout(ProviderContainer& container, const QString& reason) {
  if (installedHooks().startLogout) {
    installedHooks().startLogout(container, reason);
  } else {
    // The caller gets no sign that nothing was signed out; this debug line is the one trace.
    qDebug().noquote() << "Logout asked with no sign-in feature:" << reason;
  }
}

std::shared_ptr<SessionSignOut> watchAppSessionSignOut(Ref& ref) {
  // Tested first so the exception names the absent feature; calling an empty std::function would
  // throw a bad_function_call that says nothing about which one.
  if (!installedHooks().watchSessionSignOut) missing("session sign-out");
  return installedHooks().watchSessionSignOut(ref);
}

void listenToAccountSessionRestore(ProviderContainer& container, QObject* owner) {
  if (installedHooks().listenToAccountSessionRestore) installedHooks().listenToAccountSessionRestore(container, owner);
}

void followAppAppearance(ProviderContainer& container, QObject* owner) {
  if (installedHooks().followAppearance) installedHooks().followAppearance(container, owner);
}

QCoro::Task<void> warmAppDashboard(ProviderContainer& container) {
  // This function is not a coroutine itself: it passes on the hook's own task, or one that is
  // already complete.
  if (!installedHooks().warmDashboard) return nothing<void>();
  return installedHooks().warmDashboard(container);
}

void attachAppCrossPlatformPromo(QWidget* dashboard, ProviderContainer& container) {
  if (installedLinks().attachCrossPlatformPromo) installedLinks().attachCrossPlatformPromo(dashboard, container);
}

QCoro::Task<void> showAppLedgerEntryDialog(QWidget* context, ProviderContainer& container, Customer customer) {
  if (!installedLinks().showLedgerEntryDialog) return nothing<void>();
  return installedLinks().showLedgerEntryDialog(context, container, std::move(customer));
}

QCoro::Task<std::optional<Customer>> showAppCustomerPicker(QWidget* context, ProviderContainer& container,
                                                           std::optional<QString> initialCustomerIdentifier) {
  if (!installedLinks().showCustomerPicker) return nothing<std::optional<Customer>>();
  return installedLinks().showCustomerPicker(context, container, std::move(initialCustomerIdentifier));
}

QCoro::Task<std::optional<std::vector<Product>>> showAppProductPicker(QWidget* context, ProviderContainer& container) {
  if (!installedLinks().showProductPicker) return nothing<std::optional<std::vector<Product>>>();
  return installedLinks().showProductPicker(context, container);
}

QWidget* makeAppSampleInvoicePreview(const QString& templateId) {
  if (!installedLinks().makeSampleInvoicePreview) missing("invoice template preview");
  return installedLinks().makeSampleInvoicePreview(templateId);
}

}  // namespace zk
