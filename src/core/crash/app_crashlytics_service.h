// The wrapper in front of crash reporting. It decides what may leave the
// device: errors shrink to their type and code, texts lose long numbers and
// e-mail addresses and are cut short. On the desktop it declares itself
// unavailable at start-up and reports to the debug log only, while still
// keeping the diagnostic keys. Nothing here throws.
#pragma once

#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

namespace zk {

// What a crash-reporting platform would receive.
class CrashReportingClient {
 public:
  virtual ~CrashReportingClient() = default;
  virtual QCoro::Task<void> setCollectionEnabled(bool enabled) = 0;
  virtual QCoro::Task<void> recordError(QString type, std::optional<QString> code, QString stack,
                                        std::optional<QString> reason, bool fatal) = 0;
  virtual QCoro::Task<void> setCustomKey(QString key, QString value) = 0;
  virtual QCoro::Task<void> setUserIdentifier(QString userId) = 0;
};

struct CrashReportError {
  QString type;
  std::optional<QString> code;
  QString toString() const;
};

class AppCrashlyticsService {
 public:
  // platformSupported is false on the desktop: init() then only logs.
  explicit AppCrashlyticsService(std::shared_ptr<CrashReportingClient> client = nullptr,
                                 bool platformSupported = false);
  static std::shared_ptr<AppCrashlyticsService> instance();

  QCoro::Task<void> init();
  QCoro::Task<void> setEnabled(bool enabled);
  QCoro::Task<void> recordError(std::exception_ptr error, QString stack, QString reason, bool fatal = false);
  QCoro::Task<void> setRuntimeDiagnostics(QString appVersion);
  QCoro::Task<void> setAuthProcessingStep(QString step);
  QCoro::Task<void> setCustomKeys(QString businessId, QString businessType, QString platform);
  QCoro::Task<void> setUserId(std::optional<QString> userId);

  bool isEnabled() const { return enabled_; }
  bool isAvailable() const { return available_; }
  const QMap<QString, QString>& customKeys() const { return customKeys_; }

  static std::optional<QString> safeText(const std::optional<QString>& text);
  static CrashReportError safeError(std::exception_ptr error);

 private:
  bool isLive() const { return enabled_ && available_ && client_; }
  QCoro::Task<void> storeDiagnostic(QString key, QString value);
  QCoro::Task<void> setKey(QString key, QString value);

  std::shared_ptr<CrashReportingClient> client_;
  bool platformSupported_;
  bool initStarted_ = false;
  bool available_ = false;
  bool enabled_ = true;
  QMap<QString, QString> customKeys_;
};

}  // namespace zk
