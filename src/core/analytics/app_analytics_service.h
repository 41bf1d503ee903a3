// The wrapper in front of analytics: event names are normalised, and only a
// fixed set of short parameters passes. On the desktop it declares itself
// unavailable at start-up and sends nothing. Nothing here throws.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "platform/value/value.h"

namespace zk {

class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;
  virtual QCoro::Task<void> setCollectionEnabled(bool enabled) = 0;
  virtual QCoro::Task<void> logEvent(QString name, std::optional<ValueMap> parameters) = 0;
  virtual QCoro::Task<void> logScreenView(QString screenName) = 0;
  virtual QCoro::Task<void> setUserId(std::optional<QString> userId) = 0;
  virtual QCoro::Task<void> setUserProperty(QString name, std::optional<QString> value) = 0;
};

class AnalyticsParameters {
 public:
  // Keeps "business_type", "category" and "screen_name" only: booleans and
  // numbers as they are, texts cleaned (and dropped when empty).
  static ValueMap sanitize(const std::optional<ValueMap>& parameters);
  // Trimmed and cut to 80 characters; none when empty.
  static std::optional<QString> cleanText(const std::optional<QString>& text);
  // Lower-case a-z, 0-9 and "_", at most 40 characters.
  static QString cleanEventName(const QString& name);
};

class AppAnalyticsService {
 public:
  explicit AppAnalyticsService(std::shared_ptr<AnalyticsClient> client = nullptr, bool platformSupported = false);
  static std::shared_ptr<AppAnalyticsService> instance();

  QCoro::Task<void> init();
  QCoro::Task<void> setEnabled(bool enabled);
  QCoro::Task<void> logEvent(QString name, std::optional<ValueMap> parameters = std::nullopt);
  QCoro::Task<void> logScreenView(QString screenName);
  QCoro::Task<void> setUserId(std::optional<QString> userId);
  QCoro::Task<void> setUserProperties(std::optional<QString> businessType, std::optional<QString> category);

  QCoro::Task<void> logLoginSuccess() { return logEvent(QStringLiteral("login_success")); }
  QCoro::Task<void> logProductCreated() { return logEvent(QStringLiteral("product_created")); }
  QCoro::Task<void> logInvoiceCreated() { return logEvent(QStringLiteral("invoice_created")); }
  QCoro::Task<void> logMarketplaceOpened() { return logEvent(QStringLiteral("marketplace_opened")); }
  QCoro::Task<void> logOrderPlaced() { return logEvent(QStringLiteral("marketplace_order_placed")); }

  bool isEnabled() const { return enabled_; }
  bool isAvailable() const { return available_; }

 private:
  bool isLive() const { return enabled_ && available_ && client_; }
  QCoro::Task<void> setUserProperty(QString name, std::optional<QString> value);

  std::shared_ptr<AnalyticsClient> client_;
  bool platformSupported_;
  bool initStarted_ = false;
  bool available_ = false;
  bool enabled_ = true;
};

}  // namespace zk
