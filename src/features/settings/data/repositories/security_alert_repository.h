// The security alert switches with their defaults, and the account
// provider's security page.
#pragma once

#include <functional>
#include <memory>

#include "core/services/link_launcher.h"
#include "features/settings/data/services/security_alert_firestore_service.h"
#include "features/settings/domain/entities/security_alert_settings.h"
#include "platform/async/clock.h"

namespace zk {

// What callers use to watch, read and change a user's alert switches without knowing how they are
// stored.
class SecurityAlertRepository {
 public:
  virtual ~SecurityAlertRepository() = default;
  // The implementation below calls onNext with default settings when the user has none stored, so
  // a receiver needs no case for a missing document.
  virtual backend::ListenerRegistration watchSettings(const QString& uid,
                                                      std::function<void(const SecurityAlertSettings&)> onNext,
                                                      backend::ErrorListener onError) = 0;
  // Despite the name, the implementation creates nothing in the store: it returns defaults when no
  // settings are found.
  virtual QCoro::Task<SecurityAlertSettings> getOrCreateSettings(QString uid) = 0;
  // Sends all three switches together, so the argument must hold the wanted value of each and not
  // just the changed one.
  virtual QCoro::Task<void> updateSettings(SecurityAlertSettings settings) = 0;
  // This and the two setters below read the current settings first, so a caller needs to know only
  // the switch being changed.
  virtual QCoro::Task<void> updateNewDeviceLoginAlert(bool value, QString uid) = 0;
  virtual QCoro::Task<void> updateSessionRemovedAlert(bool value, QString uid) = 0;
  virtual QCoro::Task<void> updateAccountActivityAlert(bool value, QString uid) = 0;
};

class SecurityAlertRepositoryImpl : public SecurityAlertRepository {
 public:
  // The clock is not owned and must outlive the repository; null selects the default clock.
  explicit SecurityAlertRepositoryImpl(std::shared_ptr<SecurityAlertFirestoreService> service, Clock* clock = nullptr)
      : service_(std::move(service)), clock_(clock) {}

  backend::ListenerRegistration watchSettings(const QString& uid,
                                              std::function<void(const SecurityAlertSettings&)> onNext,
                                              backend::ErrorListener onError) override;
  QCoro::Task<SecurityAlertSettings> getOrCreateSettings(QString uid) override;
  QCoro::Task<void> updateSettings(SecurityAlertSettings settings) override;
  QCoro::Task<void> updateNewDeviceLoginAlert(bool value, QString uid) override;
  QCoro::Task<void> updateSessionRemovedAlert(bool value, QString uid) override;
  QCoro::Task<void> updateAccountActivityAlert(bool value, QString uid) override;

  // Static, so the watch listener can convert documents without holding on to the repository.
  static SecurityAlertSettings fromData(const QString& uid, const ValueMap& data);

 private:
  // The shared path of the three single-switch setters: change edits the settings in place between
  // the read and the write.
  QCoro::Task<void> updateOne(QString uid, std::function<void(SecurityAlertSettings&)> change);
  Clock& clock() const { return clock_ ? *clock_ : defaultClock(); }

  std::shared_ptr<SecurityAlertFirestoreService> service_;
  Clock* clock_;
};

// Opens the account provider's security page: in an outside application, else
// in the platform's default way; "Could not open Google Account settings."
// ("url-launch-failed") when neither works.
QCoro::Task<void> openGoogleSecurityPage(std::shared_ptr<LinkLauncher> launcher);

}  // namespace zk
