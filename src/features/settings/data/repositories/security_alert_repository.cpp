/*
 * Translates between stored security alert documents and SecurityAlertSettings, and opens the
 * Google security page. Watching and reading share fromData and use the defaults when no document
 * exists. Changing one switch goes through updateOne, which reads the settings, edits them and
 * hands all the switches to updateSettings, so a first change also stores the defaults of the
 * others.
 */
#include "features/settings/data/repositories/security_alert_repository.h"

#include <QUrl>

#include <exception>

#include "core/constants/external_links.h"
#include "features/settings/domain/entities/security_value_readers.h"
#include "shared/models/app_exception.h"

namespace zk {

SecurityAlertSettings SecurityAlertRepositoryImpl::fromData(const QString& uid, const ValueMap& data) {
  SecurityAlertSettings out;
  // A document without a readable uid takes the one it was looked up by.
  out.uid = security_values::text(data.value(QStringLiteral("uid"))).value_or(uid);
  out.newDeviceLoginAlert = security_values::alertSwitch(data.value(QStringLiteral("newDeviceLoginAlert")));
  out.sessionRemovedAlert = security_values::alertSwitch(data.value(QStringLiteral("sessionRemovedAlert")));
  out.accountActivityAlert = security_values::alertSwitch(data.value(QStringLiteral("accountActivityAlert")));
  out.updatedAt = security_values::instant(data.value(QStringLiteral("updatedAt")));
  return out;
}

backend::ListenerRegistration SecurityAlertRepositoryImpl::watchSettings(
    const QString& uid, std::function<void(const SecurityAlertSettings&)> onNext, backend::ErrorListener onError) {
  // The listener runs after this call has returned, so it keeps a copy of uid instead of the
  // reference. It does not capture the repository and can be called after that is gone.
  return service_->watchSettingsData(
      uid,
      [uid, onNext = std::move(onNext)](const std::optional<ValueMap>& data) {
        onNext(data ? fromData(uid, *data) : SecurityAlertSettings::defaultFor(uid));
      },
      std::move(onError));
}

QCoro::Task<SecurityAlertSettings> SecurityAlertRepositoryImpl::getOrCreateSettings(QString uid) {
  const std::optional<ValueMap> data = co_await service_->getSettingsData(uid);
  // The defaults are returned without being written; a document is stored only once an update is
  // made.
  co_return data ? fromData(uid, *data) : SecurityAlertSettings::defaultFor(uid);
}

QCoro::Task<void> SecurityAlertRepositoryImpl::updateSettings(SecurityAlertSettings settings) {
  // The record's own updatedAt is ignored and the current clock time is sent in its place.
  ValueMap data{{"uid", settings.uid},
                {"newDeviceLoginAlert", settings.newDeviceLoginAlert},
                {"sessionRemovedAlert", settings.sessionRemovedAlert},
                {"accountActivityAlert", settings.accountActivityAlert},
                {"updatedAt", clock().nowTimestamp()}};
  co_await service_->setSettingsData(std::move(data), settings.uid);
}

QCoro::Task<void> SecurityAlertRepositoryImpl::updateOne(QString uid,
                                                         std::function<void(SecurityAlertSettings&)> change) {
  SecurityAlertSettings settings = co_await getOrCreateSettings(uid);
  change(settings);
  co_await updateSettings(std::move(settings));
}

QCoro::Task<void> SecurityAlertRepositoryImpl::updateNewDeviceLoginAlert(bool value, QString uid) {
  std::function<void(SecurityAlertSettings&)> change = [value](SecurityAlertSettings& s) { s.newDeviceLoginAlert = value; };
  co_await updateOne(std::move(uid), std::move(change));
}

QCoro::Task<void> SecurityAlertRepositoryImpl::updateSessionRemovedAlert(bool value, QString uid) {
  std::function<void(SecurityAlertSettings&)> change = [value](SecurityAlertSettings& s) { s.sessionRemovedAlert = value; };
  co_await updateOne(std::move(uid), std::move(change));
}

QCoro::Task<void> SecurityAlertRepositoryImpl::updateAccountActivityAlert(bool value, QString uid) {
  std::function<void(SecurityAlertSettings&)> change = [value](SecurityAlertSettings& s) { s.accountActivityAlert = value; };
  co_await updateOne(std::move(uid), std::move(change));
}

QCoro::Task<void> openGoogleSecurityPage(std::shared_ptr<LinkLauncher> launcher) {
  static const QUrl kPage(ExternalLinks::googleAccountSecurity);
  const QString message = QStringLiteral("Could not open Google Account settings.");
  const QString code = QStringLiteral("url-launch-failed");
  try {
    // A false result moves on to the platform's default way, but an exception leaves the block at
    // once and skips that second attempt.
    if (launcher && launcher->open(kPage, LinkLaunchMode::externalApplication)) co_return;
    if (launcher && launcher->open(kPage, LinkLaunchMode::platformDefault)) co_return;
  } catch (const AppException&) {
    // An AppException already has its own message and code, so it passes unchanged; other
    // exceptions are wrapped below with the original attached.
    throw;
  } catch (...) {
    throw AppException(message, code, std::current_exception());
  }
  // Reached when both attempts returned false or when there is no launcher.
  throw AppException(message, code);
}

}  // namespace zk
