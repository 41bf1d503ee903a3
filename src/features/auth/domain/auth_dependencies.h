// What the sign-in feature needs of the start-up services, the local cache
// and the sync manager, kept to the few calls it makes so that each can be
// backed by the real service (or by a fake in the tests).
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/platform/device_info_service.h"
#include "core/sync/cache_lifecycle_service.h"

namespace zk {

// Why the local data of a user is cleaned up.
using SignInCleanupReason = CacheLogoutReason;
using SignInDeviceInfo = DeviceInfoSnapshot;

// The local key-value store of the signed-in account.
class AuthLocalState {
 public:
  virtual ~AuthLocalState() = default;
  virtual std::optional<QString> readString(const QString& key) const = 0;
  virtual QCoro::Task<void> saveAuthSession(QString userId, QString sessionId, QString deviceId,
                                            QString deviceType) = 0;
  virtual QCoro::Task<void> saveBusinessContext(QString businessId, QString category, QString currencyCode,
                                                QString businessName, QString businessType) = 0;
  virtual QCoro::Task<void> clearBusinessContext() = 0;
  virtual QCoro::Task<void> clearAuthData() = 0;
};

// The local clean-up and the sync manager.
class AuthCleanup {
 public:
  virtual ~AuthCleanup() = default;
  virtual QCoro::Task<void> stopSync() = 0;
  // The full clean-up of a user's local data. keepDrafts leaves the local
  // bill and order drafts (they are scoped to their user and business).
  virtual QCoro::Task<void> prepareForUserLogout(std::optional<QString> businessId, SignInCleanupReason reason,
                                                 QString userId, bool keepDrafts) = 0;
};

class SignInDeviceInfoSource {
 public:
  virtual ~SignInDeviceInfoSource() = default;
  virtual QCoro::Task<SignInDeviceInfo> loadDeviceInfo() = 0;
};

// The security notices of a new device login and of a replaced session.
class SessionSecurityNotices {
 public:
  virtual ~SessionSecurityNotices() = default;
  virtual QCoro::Task<void> notifyNewDeviceLogin(QString deviceType, QString uid) = 0;
  virtual QCoro::Task<void> notifySessionReplaced(QString deviceType, QString uid) = 0;
};

}  // namespace zk
