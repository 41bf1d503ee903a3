// What the navigation shell reads of the rest of the application: the business type and name,
// the feature switches, the announcement, the cart and the account status. The program supplies
// one over its providers; tests supply fixed values.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/connectivity/connectivity_state.h"
#include "core/layouts/app_control_views.h"
#include "platform/state/async_value.h"

namespace zk::backend {
class ServerReachability;
}

namespace zk {

class NetworkImageCache;

// The part of the account status the shell acts on.
enum class ShellAccountStatus { usable, deleted, blocked };

class ShellContext : public QObject {
  Q_OBJECT
 public:
  explicit ShellContext(QObject* parent = nullptr) : QObject(parent) {}

  // The stored business type, else the active business profile's; none while neither is known.
  virtual std::optional<QString> businessType() const { return std::nullopt; }
  virtual QString businessName() const { return {}; }
  // The active business's id, none without a profile (the header's code chip).
  virtual std::optional<QString> businessId() const { return std::nullopt; }
  // The active business profile's logo link, empty without one.
  virtual QString businessLogoUrl() const { return {}; }
  // Where the header's logo is fetched through (none: only stored files show).
  virtual std::shared_ptr<NetworkImageCache> imageCache() const { return {}; }
  virtual bool marketplaceEnabled() const { return true; }
  virtual bool invoiceTemplatesEnabled() const { return true; }
  virtual AnnouncementContent announcement() const { return {}; }
  virtual QString announcementTargetScreen() const { return {}; }
  // The cart's items when it belongs to the current user and business, else 0.
  virtual int cartItemCount() const { return 0; }
  // Whether the cart holds lines of another user or business.
  virtual bool cartBelongsElsewhere() const { return false; }
  // Replaces such a cart by an empty one of the current user and business.
  virtual void clearCartForScopeChange() {}
  virtual int unreadNotificationCount() const { return 0; }
  // Whether the shared server answers, and when that changes; none on the
  // built-in backend.
  virtual std::shared_ptr<backend::ServerReachability> sharedServerReachability() const { return {}; }
  // The connectivity service's states, for the no-internet strip over the pages; none: no strip.
  virtual std::shared_ptr<AsyncState<ConnectivityState>> connectivityStates() const { return {}; }
  virtual ShellAccountStatus accountStatus() const { return ShellAccountStatus::usable; }
  virtual QString supportEmail() const;
  // Whether local drafts would be lost by a logout (the logout question warns about them).
  virtual QCoro::Task<bool> hasLocalDrafts() { co_return false; }
  // Starts the logout use case (the shell then goes to "/login").
  virtual void logout(const QString& reason) { Q_UNUSED(reason); }
  // Opens the system share sheet with the promotional text.
  virtual void shareApp() {}

 Q_SIGNALS:
  // After any of the values above changed.
  void changed();
};

// The program's version as the build gives it.
QString appVersionText();

// The navigation header's business code: the id's first 7 characters in capitals (the whole id
// when shorter), "BUSINESS" without one.
QString businessCodeText(const std::optional<QString>& businessId);

// The text the "Share ZorviKavro" entry hands on: seven blocks separated by blank lines.
QString appShareText();

}  // namespace zk
