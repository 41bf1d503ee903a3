// What the navigation shell reads of the rest of the application: the business type and name,
// the feature switches, the announcement, the cart and the account status. The program supplies
// one over its providers; tests supply fixed values.
#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "core/layouts/app_control_views.h"

namespace zk {

// The part of the account status the shell acts on.
enum class ShellAccountStatus { usable, deleted, blocked };

class ShellContext : public QObject {
  Q_OBJECT
 public:
  explicit ShellContext(QObject* parent = nullptr) : QObject(parent) {}

  // The stored business type, else the active business profile's; none while neither is known.
  virtual std::optional<QString> businessType() const { return std::nullopt; }
  virtual QString businessName() const { return {}; }
  virtual bool marketplaceEnabled() const { return true; }
  virtual bool invoiceTemplatesEnabled() const { return true; }
  virtual AnnouncementContent announcement() const { return {}; }
  virtual QString announcementTargetScreen() const { return {}; }
  virtual int cartItemCount() const { return 0; }
  virtual int unreadNotificationCount() const { return 0; }
  virtual ShellAccountStatus accountStatus() const { return ShellAccountStatus::usable; }
  virtual QString supportEmail() const;
  // Whether local drafts would be lost by a logout (the logout question warns about them).
  virtual bool hasLocalDrafts() const { return false; }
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

}  // namespace zk
