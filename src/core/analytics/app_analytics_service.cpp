/*
 * Filters what the application reports before it reaches an AnalyticsClient, and swallows the
 * client's failures after logging them. A call passes the isLive check, then the cleaning in
 * AnalyticsParameters where it applies, then goes to the client. available_ starts false and is
 * set by init, so whatever is reported before init is dropped; enabled_ starts true and follows
 * setEnabled.
 */
#include "core/analytics/app_analytics_service.h"

#include <QDebug>

namespace zk {

namespace {
// Rethrows the stored exception, since its type can only be inspected in a catch clause. A null
// pointer or an exception outside std::exception gives "unknown error".
QString errorText(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QStringLiteral("unknown error");
}
}  // namespace

std::optional<QString> AnalyticsParameters::cleanText(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString value = text->trimmed();
  if (value.isEmpty()) return std::nullopt;
  // Cut after trimming, so leading blanks do not use up the 80 characters.
  return value.left(80);
}

// Each character outside the allowed set becomes one underscore, so the length is kept until the
// final cut: " Login-Success! " gives "login_success_". A blank name comes out empty, which
// logEvent treats as nothing to send.
QString AnalyticsParameters::cleanEventName(const QString& name) {
  QString cleaned = name.trimmed().toLower().replace(QLatin1Char('-'), QLatin1Char('_'));
  for (QChar& c : cleaned) {
    const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                         (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
    if (!allowed) c = QLatin1Char('_');
  }
  return cleaned.left(40);
}

ValueMap AnalyticsParameters::sanitize(const std::optional<ValueMap>& parameters) {
  ValueMap result;
  if (!parameters || parameters->isEmpty()) return result;
  static const QStringList allowed{QStringLiteral("business_type"), QStringLiteral("category"),
                                   QStringLiteral("screen_name")};
  // Walks the permitted keys and not the input, so an unknown key cannot slip through. Keys must
  // match exactly, and a value that is not a boolean, number or text is skipped.
  for (const QString& key : allowed) {
    const Value* value = parameters->find(key);
    if (!value) continue;
    if (value->isBool() || value->isNumber()) {
      result.insert(key, *value);
    } else if (value->isString()) {
      if (auto text = cleanText(value->toString())) result.insert(key, Value(*text));
    }
  }
  return result;
}

AppAnalyticsService::AppAnalyticsService(std::shared_ptr<AnalyticsClient> client, bool platformSupported)
    : client_(std::move(client)), platformSupported_(platformSupported) {}

std::shared_ptr<AppAnalyticsService> AppAnalyticsService::instance() {
  // Built with the constructor's defaults, no client and an unsupported platform, so init leaves
  // this shared instance unavailable.
  static const auto shared = std::make_shared<AppAnalyticsService>();
  return shared;
}

QCoro::Task<void> AppAnalyticsService::init() {
  // Only the first call decides availability; later calls return without changing it.
  if (initStarted_) co_return;
  initStarted_ = true;
  if (!platformSupported_) {
    available_ = false;
    qDebug().noquote() << "Analytics disabled: unsupported platform.";
    co_return;
  }
  available_ = client_ != nullptr;
}

QCoro::Task<void> AppAnalyticsService::setEnabled(bool enabled) {
  // Stored before the client is asked, so the choice already governs isLive when the service is
  // unavailable or the client call fails.
  enabled_ = enabled;
  if (!available_ || !client_) co_return;
  try {
    co_await client_->setCollectionEnabled(enabled);
  } catch (...) {
    qDebug().noquote() << "Analytics enable toggle failed: " + errorText(std::current_exception());
  }
}

QCoro::Task<void> AppAnalyticsService::logEvent(QString name, std::optional<ValueMap> parameters) {
  if (!isLive()) co_return;
  const QString cleaned = AnalyticsParameters::cleanEventName(name);
  if (cleaned.isEmpty()) co_return;
  ValueMap safe = AnalyticsParameters::sanitize(parameters);
  try {
    // An empty map is sent as no parameters at all.
    co_await client_->logEvent(cleaned, safe.isEmpty() ? std::nullopt : std::optional<ValueMap>(safe));
  } catch (...) {
    qDebug().noquote() << "Analytics event failed: " + name + " " + errorText(std::current_exception());
  }
}

QCoro::Task<void> AppAnalyticsService::logScreenView(QString screenName) {
  if (!isLive()) co_return;
  // Screen names are cleaned as text, so they keep their case and spaces, unlike event names.
  const auto cleaned = AnalyticsParameters::cleanText(screenName);
  if (!cleaned) co_return;
  try {
    co_await client_->logScreenView(*cleaned);
  } catch (...) {
    qDebug().noquote() << "Analytics screen view failed: " + errorText(std::current_exception());
  }
}

QCoro::Task<void> AppAnalyticsService::setUserId(std::optional<QString> userId) {
  if (!isLive()) co_return;
  try {
    co_await client_->setUserId(userId);
  } catch (...) {
    qDebug().noquote() << "Analytics setUserId failed: " + errorText(std::current_exception());
  }
}

// Uses client_ without a check, so it must be called only after isLive has held, as
// setUserProperties does.
QCoro::Task<void> AppAnalyticsService::setUserProperty(QString name, std::optional<QString> value) {
  try {
    co_await client_->setUserProperty(name, value);
  } catch (...) {
    qDebug().noquote() << "Analytics user property failed: " + name + " " + errorText(std::current_exception());
  }
}

QCoro::Task<void> AppAnalyticsService::setUserProperties(std::optional<QString> businessType,
                                                        std::optional<QString> category) {
  if (!isLive()) co_return;
  const std::optional<QString> cleanType = AnalyticsParameters::cleanText(businessType);
  const std::optional<QString> cleanCategory = AnalyticsParameters::cleanText(category);
  // Each call catches its own failure, so an error on the first property does not stop the second.
  // A blank value is passed on as none.
  co_await setUserProperty(QStringLiteral("business_type"), cleanType);
  co_await setUserProperty(QStringLiteral("category"), cleanCategory);
}

}  // namespace zk
