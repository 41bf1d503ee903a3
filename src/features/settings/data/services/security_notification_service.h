// Security notices in the user's own notification list (a login from a new
// device, a replaced session, account deletion requests and sign-outs),
// each written only when the user's matching alert switch in
// users/{uid}/settings/security_alerts allows it. Callers treat a failure as
// a lost notice, never as a failure of what caused it.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "core/providers/backend_providers.h"
#include "platform/async/clock.h"
#include "platform/backend/document_store.h"
#include "platform/value/value.h"

namespace zk {

enum class SecurityAlertPreference { newDeviceLogin, sessionRemoved, accountActivity };

// The switch key of a preference in the alert settings document.
QString securityAlertSettingKey(SecurityAlertPreference preference);

class SecurityNotificationService {
 public:
  static inline const QString kDefaultTargetScreen = QStringLiteral("/settings/security");
  static constexpr std::int64_t kDefaultPriority = 3;

  // clock gives the notice's time and id; the default clock when none is given.
  explicit SecurityNotificationService(std::shared_ptr<backend::DocumentStore> store, Clock* clock = nullptr)
      : store_(std::move(store)), clock_(clock) {}

  QCoro::Task<void> notifyNewDeviceLogin(QString deviceType, QString uid);
  QCoro::Task<void> notifySessionReplaced(QString deviceType, QString uid);
  QCoro::Task<void> notifyAccountDeletionRequested(QString requestId, QString uid);
  QCoro::Task<void> notifyAccountDeletionCancelled(QString requestId, QString uid);
  QCoro::Task<void> notifyLogoutAllDevices(QString uid);
  QCoro::Task<void> notifySessionRemoved(QString uid);

  // "Android device", "Windows device" or "device", by the device type in
  // any case.
  static QString deviceLabel(const QString& deviceType);
  // Whether the alert settings (none when the document does not exist) let a
  // notice of this kind through: a missing document or key counts as on, a
  // boolean decides, a text counts as on only when it reads "true".
  static bool isAllowed(const std::optional<ValueMap>& settings, SecurityAlertPreference preference);

 private:
  struct Notice {
    QString type;
    QString title;
    QString body;
    ValueMap data;
    QString targetScreen = kDefaultTargetScreen;
    std::int64_t priority = kDefaultPriority;
  };
  QCoro::Task<void> createIfAllowed(Notice notice, SecurityAlertPreference preference, QString uid);
  Clock& clock() const { return clock_ ? *clock_ : defaultClock(); }

  std::shared_ptr<backend::DocumentStore> store_;
  Clock* clock_;
};

inline const Provider<std::shared_ptr<SecurityNotificationService>> securityNotificationServiceProvider{
    QStringLiteral("securityNotificationService"),
    [](Ref& ref) { return std::make_shared<SecurityNotificationService>(ref.watch(documentStoreProvider)); }};

}  // namespace zk
