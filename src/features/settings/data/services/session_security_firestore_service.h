// The user's device sessions in users/{uid}/sessions: the live list of the
// active ones and the remote sign-outs that mark them inactive. Each
// installation's session monitor signs itself out once its own document is no
// longer active, so these marks are the whole remote sign-out.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/async/clock.h"
#include "platform/backend/auth/auth_backend.h"
#include "platform/backend/document_store.h"
#include "platform/value/value.h"

namespace zk {

struct SessionDocument {
  QString id;
  ValueMap data;
  friend bool operator==(const SessionDocument&, const SessionDocument&) = default;
};

class SessionSecurityFirestoreService {
 public:
  static inline const QString kLogoutOtherDevices = QStringLiteral("logout_other_devices");
  static inline const QString kLogoutAllDevices = QStringLiteral("logout_all_devices");

  // auth: the backend's sign-in, told to end the sessions it handed out
  // (a shared server's, which the marks alone do not reach); none for a test.
  explicit SessionSecurityFirestoreService(std::shared_ptr<backend::DocumentStore> store, Clock* clock = nullptr,
                                           std::shared_ptr<AuthBackend> auth = nullptr)
      : store_(std::move(store)), clock_(clock), auth_(std::move(auth)) {}

  // Every snapshot of the active sessions, in display order.
  backend::ListenerRegistration watchActiveSessions(const QString& uid,
                                                    std::function<void(const std::vector<SessionDocument>&)> onNext,
                                                    backend::ErrorListener onError);
  // Marks every active session but the current one inactive; answers how many
  // were marked (0: nothing was written). Both sign-outs also end the
  // backend's sessions of other devices.
  QCoro::Task<int> logoutOtherDevices(QString currentSessionId, QString uid);
  // Marks every active session inactive, this installation's included.
  QCoro::Task<int> logoutAllDevices(QString uid);

  // Android first, then Windows, then the rest; within one kind the most
  // recently active first, sessions without a time last.
  static void sortSessions(std::vector<SessionDocument>& sessions);
  static int deviceTypeOrder(const Value& deviceType);

 private:
  backend::CollectionReference sessionsRef(const QString& uid) const;
  QCoro::Task<int> markInactive(QString uid, QString skipSessionId, QString reason);
  Clock& clock() const { return clock_ ? *clock_ : defaultClock(); }

  std::shared_ptr<backend::DocumentStore> store_;
  Clock* clock_;
  std::shared_ptr<AuthBackend> auth_;
};

}  // namespace zk
