// The notices about the user's own work: low stock after a stock change,
// sync problems at most once a day per kind, and the session ended
// elsewhere. Each is recorded in the user's inbox and, as the user's
// preferences allow, shown as a desktop toast (once). The bootstrap ties the
// notices to the account session and the sync status for the whole run.
#pragma once

#include <QSet>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/notifications/local_notification_service.h"
#include "core/notifications/notification_data_providers.h"
#include "core/providers/backend_providers.h"
#include "core/providers/service_providers.h"
#include "core/sync/sync_manager_status.h"
#include "platform/async/clock.h"
#include "shared/models/product.h"

namespace zk {

class NotificationService {
 public:
  static inline const QString kSessionEndedTitle = QStringLiteral("Session ended");
  static inline const QString kSessionEndedBody =
      QStringLiteral("Your session ended because this account was opened on another device or logged out.");
  static inline const QString kSyncIssueTitle = QStringLiteral("Sync temporarily paused");
  static inline const QString kSyncIssueBody = QStringLiteral("Some latest changes may appear after internet reconnects.");
  static inline const QString kSyncIssuePrefix = QStringLiteral("sync_issue_notified_");

  // Without a repository (recorders in tests) nothing is recorded.
  NotificationService(std::shared_ptr<NotificationRepository> repository, std::shared_ptr<LocalStorageService> storage,
                      std::shared_ptr<LocalNotificationService> toasts = {}, std::shared_ptr<AuthBackend> auth = {},
                      Clock* clock = nullptr)
      : repository_(std::move(repository)),
        storage_(std::move(storage)),
        toasts_(std::move(toasts)),
        auth_(std::move(auth)),
        clock_(clock ? clock : &defaultClock()) {}
  virtual ~NotificationService() = default;

  QCoro::Task<void> initialize();
  // After a committed stock change: raises the product's low-stock notice
  // once until it is restocked. Errors reach the caller, which drops them.
  virtual QCoro::Task<void> handleProductStockSnapshot(Product product);
  // Errors propagate to the caller; the toast is shown whatever the
  // preferences say.
  virtual QCoro::Task<void> notifySessionInvalid();
  QCoro::Task<void> notifySyncIssue(std::optional<QString> errorMessage, QString errorClass, QString errorCode);
  QCoro::Task<void> clearSyncIssueDedupState();
  // A notice another program wrote into the user's inbox while this one runs
  // (an order event between businesses): a desktop toast when the user's
  // preferences allow toasts.
  QCoro::Task<void> toastArrivedNotice(AppNotification notice);

  // The pieces of the notices, for their table tests.
  static AppNotification lowStockNotice(const Product& product, const DateTime& now);
  static QString safeToken(const QString& text);
  static QString syncIssueSignatureKey(const QString& errorClass, const QString& errorCode, const QString& uid,
                                       const QString& businessId, const DateTime& nowUtc);
  static QString syncIssueNoticeId(const QString& signatureKey);
  static QString safeSyncIssueDetail(const std::optional<QString>& errorMessage, const QString& errorCode);
  // "status|errorClass|errorCode|shouldNotifyUser".
  static QString syncIssueSignature(const SyncStatusState& state);

 private:
  std::optional<QString> currentUid() const;
  std::optional<QString> activeBusinessId() const;
  DateTime now() const;
  QCoro::Task<void> toast(AppNotification notice);

  std::shared_ptr<NotificationRepository> repository_;
  std::shared_ptr<LocalStorageService> storage_;
  std::shared_ptr<LocalNotificationService> toasts_;
  std::shared_ptr<AuthBackend> auth_;
  Clock* clock_;
};

inline const Provider<std::shared_ptr<NotificationService>> notificationServiceProvider{
    QStringLiteral("notificationService"), [](Ref& ref) {
      return std::make_shared<NotificationService>(ref.watch(notificationRepositoryProvider),
                                                   ref.watch(localStorageServiceProvider),
                                                   ref.watch(localNotificationServiceProvider),
                                                   ref.watch(authBackendProvider));
    }};

// Started by the content gate and kept for the whole run: readies the toasts
// for a ready account scope and raises or clears the sync-issue notices as
// the sync status changes. Rebuilt on every change of the account session.
extern const Provider<bool> notificationBootstrapProvider;

// Picks, from each live list of the inbox, the order notices that arrived
// since the list before: unread, not listed before and created since
// `watchedSince` (a notice that only moves into the newest page is old).
class ArrivedOrderNotices {
 public:
  explicit ArrivedOrderNotices(DateTime watchedSince) : since_(std::move(watchedSince)) {}
  std::vector<AppNotification> take(const std::vector<AppNotification>& list);

 private:
  DateTime since_;
  QSet<QString> listed_;
};

// What the bootstrap does with one change of the sync status.
void handleSyncStatusChange(const std::shared_ptr<NotificationService>& service,
                            const std::optional<SyncStatusState>& previous, const SyncStatusState& next);

}  // namespace zk
