#include "core/crash/app_crashlytics_service.h"
#include "platform/error_text.h"

#include <QDebug>
#include <QRegularExpression>

#include <typeinfo>

#include "platform/errors.h"
#include "shared/models/app_exception.h"

#include <cxxabi.h>

namespace zk {

namespace {
QString typeNameOf(const std::type_info& info) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
  QString name = status == 0 && demangled ? QString::fromUtf8(demangled) : QString::fromUtf8(info.name());
  std::free(demangled);
  const int colon = name.lastIndexOf(QStringLiteral("::"));
  return colon >= 0 ? name.mid(colon + 2) : name;
}

}  // namespace

QString CrashReportError::toString() const {
  if (code && !code->trimmed().isEmpty()) return type + QStringLiteral("(") + *code + QStringLiteral(")");
  return type;
}

AppCrashlyticsService::AppCrashlyticsService(std::shared_ptr<CrashReportingClient> client, bool platformSupported)
    : client_(std::move(client)), platformSupported_(platformSupported) {}

std::shared_ptr<AppCrashlyticsService> AppCrashlyticsService::instance() {
  static const auto shared = std::make_shared<AppCrashlyticsService>();
  return shared;
}

std::optional<QString> AppCrashlyticsService::safeText(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  QString value = text->trimmed();
  if (value.isEmpty()) return std::nullopt;
  static const QRegularExpression longNumber(QStringLiteral("\\b\\d{10,}\\b"));
  static const QRegularExpression email(QStringLiteral("[\\w.+\\-]+@[\\w\\-]+\\.[\\w.\\-]+"));
  value.replace(longNumber, QStringLiteral("[number]"));
  value.replace(email, QStringLiteral("[email]"));
  return value.left(120);
}

CrashReportError AppCrashlyticsService::safeError(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const AppException& e) {
    return {QStringLiteral("AppException"), e.code()};
  } catch (const BackendException& e) {
    return {QStringLiteral("FirebaseException"), e.code()};
  } catch (const PlatformException& e) {
    return {QStringLiteral("PlatformException"), e.code()};
  } catch (const std::exception& e) {
    return {typeNameOf(typeid(e)), std::nullopt};
  } catch (...) {
  }
  return {QStringLiteral("Object"), std::nullopt};
}

QCoro::Task<void> AppCrashlyticsService::init() {
  if (initStarted_) co_return;
  initStarted_ = true;
  if (!platformSupported_) {
    available_ = false;
    qDebug().noquote() << "Crashlytics disabled: unsupported platform.";
    co_return;
  }
  available_ = client_ != nullptr;
}

QCoro::Task<void> AppCrashlyticsService::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (!available_ || !client_) co_return;
  try {
    co_await client_->setCollectionEnabled(enabled);
  } catch (...) {
    qDebug().noquote() << "Crashlytics enable toggle failed: " + errorText(std::current_exception());
  }
}

QCoro::Task<void> AppCrashlyticsService::recordError(std::exception_ptr error, QString stack, QString reason,
                                                     bool fatal) {
  const CrashReportError safe = safeError(error);
  if (!isLive()) {
    qDebug().noquote() << "Crashlytics no-op error: " + safe.toString();
    co_return;
  }
  try {
    co_await client_->recordError(safe.type, safe.code, stack, safeText(reason), fatal);
  } catch (...) {
    qDebug().noquote() << "Crashlytics recordError failed: " + errorText(std::current_exception());
  }
}

QCoro::Task<void> AppCrashlyticsService::storeDiagnostic(QString key, QString value) {
  const auto safe = safeText(value);
  if (!safe) co_return;
  customKeys_.insert(key, *safe);
  if (isLive()) co_await setKey(key, *safe);
}

QCoro::Task<void> AppCrashlyticsService::setKey(QString key, QString value) {
  const auto safe = safeText(value);
  if (!safe) co_return;
  try {
    co_await client_->setCustomKey(key, *safe);
  } catch (...) {
    qDebug().noquote() << "Crashlytics key failed: " + key + " " + errorText(std::current_exception());
  }
}

QCoro::Task<void> AppCrashlyticsService::setRuntimeDiagnostics(QString appVersion) {
  co_await storeDiagnostic(QStringLiteral("app_version_build"), appVersion);
}

QCoro::Task<void> AppCrashlyticsService::setAuthProcessingStep(QString step) {
  co_await storeDiagnostic(QStringLiteral("auth_processing_step"), step);
}

QCoro::Task<void> AppCrashlyticsService::setCustomKeys(QString businessId, QString businessType, QString platform) {
  if (!isLive()) co_return;
  co_await setKey(QStringLiteral("business_id"), businessId);
  co_await setKey(QStringLiteral("business_type"), businessType);
  co_await setKey(QStringLiteral("platform"), platform);
}

QCoro::Task<void> AppCrashlyticsService::setUserId(std::optional<QString> userId) {
  if (!isLive()) co_return;
  try {
    co_await client_->setUserIdentifier(userId ? userId->trimmed() : QString());
  } catch (...) {
    qDebug().noquote() << "Crashlytics setUserId failed: " + errorText(std::current_exception());
  }
}

}  // namespace zk
