/*
 * Reads and writes the settings box and keeps the active currency of CurrencyUtils in step with
 * the stored one. Most writers await initialize, which leads through the shared call opening_ to
 * openStore, and only then touch box_. Readers use box_ directly and give an empty or default
 * answer while it is null. Session and business values are written and removed in groups, whose
 * keys come from the helper functions ahead of the class's methods.
 */
#include "core/services/local_storage_service.h"

#include <QDir>
#include <QStandardPaths>

#include "core/utils/currency_utils.h"
#include "platform/localdb/key_value_store.h"
#include "shared/models/app_exception.h"
#include "shared/models/business_currency.h"
#include "shared/models/value_text.h"

namespace zk {

namespace LocalStorageKeys {
namespace {
// Trimming serves only the blank test; the id goes into the key as given. "dashboard_stats_" with
// "b1" gives "dashboard_stats_b1", while " b1" would make a different key.
QString scoped(const QString& prefix, const QString& id) {
  if (id.trimmed().isEmpty())
    throw AppException(QStringLiteral("A storage key needs an id."), QStringLiteral("invalid-storage-key"));
  return prefix + id;
}
}  // namespace

QString invoiceTemplateDefault(const QString& businessId) {
  return scoped(QStringLiteral("invoice_template_default_"), businessId);
}
QString dashboardSummary(const QString& businessId) { return scoped(QStringLiteral("dashboard_summary_"), businessId); }
QString dashboardStats(const QString& businessId) { return scoped(QStringLiteral("dashboard_stats_"), businessId); }
QString lowStockAlerted(const QString& businessId) { return scoped(QStringLiteral("low_stock_alerted_"), businessId); }
QString notificationCache(const QString& userId) { return scoped(QStringLiteral("notification_cache_"), userId); }
QString notificationUnreadCount(const QString& userId) {
  return scoped(QStringLiteral("notification_unread_count_"), userId);
}
QString notificationActionQueue(const QString& userId) {
  return scoped(QStringLiteral("notification_action_queue_"), userId);
}
QString notificationSettingsUser(const QString& userId) {
  return scoped(QStringLiteral("notification_settings_user_"), userId);
}
// This prefix also begins every notificationSettingsUser key, so deleting by the prefix
// "notification_settings_" would remove both kinds.
QString notificationSettingsLegacy(const QString& userId) {
  return scoped(QStringLiteral("notification_settings_"), userId);
}
// Each id passes through scoped on its own, so a blank one of either kind throws. User u1 and
// business b1 give "customer_sync_checkpoint_user_u1_business_b1".
QString customerSyncCheckpoint(const QString& userId, const QString& businessId) {
  return scoped(QStringLiteral("customer_sync_checkpoint_user_"), userId) +
         scoped(QStringLiteral("_business_"), businessId);
}
QString thermalPdfSignature(const QString& businessId, const QString& billId) {
  return scoped(QStringLiteral("thermalPdfSignature."), businessId) + scoped(QStringLiteral("."), billId);
}
}  // namespace LocalStorageKeys

namespace {
// Holds the business keys as well as the session keys, so clearAuthData also drops the chosen
// business. A new key that belongs to the signed-in user has to be added here to be removed with
// the rest.
const QStringList& authKeys() {
  static const QStringList keys{
      LocalStorageKeys::currentUserId,       LocalStorageKeys::currentSessionId,
      LocalStorageKeys::currentDeviceId,     LocalStorageKeys::currentDeviceType,
      LocalStorageKeys::currentFcmToken,     LocalStorageKeys::currentFcmTokenId,
      LocalStorageKeys::activeBusinessId,    LocalStorageKeys::activeBusinessName,
      LocalStorageKeys::businessCategory,    LocalStorageKeys::businessType,
      LocalStorageKeys::businessCurrencyCode};
  return keys;
}

// Built outside the coroutines: GCC cannot put an initializer list into a
// coroutine frame.
QStringList businessKeys() {
  return {LocalStorageKeys::activeBusinessId, LocalStorageKeys::activeBusinessName, LocalStorageKeys::businessCategory,
          LocalStorageKeys::businessType, LocalStorageKeys::businessCurrencyCode};
}
ValueMap sessionEntries(const QString& userId, const QString& sessionId, const QString& deviceId,
                        const QString& deviceType) {
  return ValueMap{{LocalStorageKeys::currentUserId, Value(userId)},
                  {LocalStorageKeys::currentSessionId, Value(sessionId)},
                  {LocalStorageKeys::currentDeviceId, Value(deviceId)},
                  {LocalStorageKeys::currentDeviceType, Value(deviceType)}};
}
// The business name is absent on purpose of the blank rule: saveBusinessContext writes it through
// writeString, which deletes the key for a blank name, whereas these entries are stored even when
// empty.
ValueMap businessEntries(const QString& businessId, const QString& category, const QString& type,
                         const QString& currency) {
  return ValueMap{{LocalStorageKeys::activeBusinessId, Value(businessId)},
                  {LocalStorageKeys::businessCategory, Value(category)},
                  {LocalStorageKeys::businessType, Value(type)},
                  {LocalStorageKeys::businessCurrencyCode, Value(currency)}};
}
}  // namespace

LocalStorageService::LocalStorageService(QString documentsFolder) : documentsFolder_(std::move(documentsFolder)) {}

// The static is made on the first call, with the standard documents folder, and later calls return
// the same object.
std::shared_ptr<LocalStorageService> LocalStorageService::instance() {
  static const auto shared = std::make_shared<LocalStorageService>();
  return shared;
}

bool LocalStorageService::isInitialized() const { return supportFolder_.has_value() && box_ != nullptr; }

QString LocalStorageService::storeFolder() const {
  const QString documents = documentsFolder_.isEmpty()
                                ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                : documentsFolder_;
  return QDir(documents).filePath(kFolderName);
}

// Returns at once when the store is open, so each writer can await it cheaply. Otherwise the
// coroutine holds its own reference to the shared call while it waits. The opening works on this
// object's members, so the service has to stay alive until it ends.
QCoro::Task<void> LocalStorageService::initialize() {
  if (isInitialized()) co_return;
  auto opening = opening_;
  co_await opening->run([this] { return openStore(); });
}

// The members are set only after openAsync has succeeded. If it throws, box_ and supportFolder_
// stay unset and isInitialized still answers false.
QCoro::Task<void> LocalStorageService::openStore() {
  if (isInitialized()) co_return;
  const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  auto store = co_await localdb::KeyValueStore::openAsync(storeFolder());
  box_ = store->openBox(kBoxName);
  supportFolder_ = support;
  // Must follow the assignment of box_: businessCurrencyCode reads through it, and would answer
  // the default currency while it is null.
  CurrencyUtils::setActiveCurrencyCode(businessCurrencyCode());
}

// A stored value that is not a string is turned into text by valueText, which may itself yield
// nothing, so an empty answer does not prove that the key is missing.
std::optional<QString> LocalStorageService::readString(const QString& key) const {
  if (!box_) return std::nullopt;
  const auto stored = box_->get(key);
  if (!stored) return std::nullopt;
  if (stored->isString()) return stored->toString();
  return valueText(*stored);
}

QCoro::Task<void> LocalStorageService::writeString(QString key, std::optional<QString> value) {
  co_await initialize();
  putString(key, value, localdb::Durability::Flushed);
}

QCoro::Task<void> LocalStorageService::writeCacheString(QString key, std::optional<QString> value) {
  co_await initialize();
  putString(key, value, localdb::Durability::Unflushed);
}

// Needs an open box, so callers await initialize first. Trimming only decides between deleting and
// storing: "  " deletes the key, while " a " is stored with its spaces. The durability applies to
// storing alone.
void LocalStorageService::putString(const QString& key, const std::optional<QString>& value,
                                    localdb::Durability durability) {
  if (!value || value->trimmed().isEmpty()) {
    box_->remove(key);
  } else {
    box_->put(key, Value(*value), durability);
  }
}

// Accepts a real boolean or the text "true" in any letter case. Everything else reads as false,
// including a stored number 1 or the text "1".
bool LocalStorageService::readBool(const QString& key) const {
  if (!box_) return false;
  const auto stored = box_->get(key);
  if (!stored) return false;
  if (stored->isBool()) return stored->toBool();
  if (stored->isString()) return stored->toString().toLower() == QStringLiteral("true");
  return false;
}

QCoro::Task<void> LocalStorageService::writeBool(QString key, bool value) {
  co_await initialize();
  box_->put(key, Value(value));
}

// Takes no key, because it serves the tutorial bookmarks alone. Repeated texts are dropped and the
// first one keeps its place; an element without a text form becomes an empty string.
QStringList LocalStorageService::readStringList() const {
  QStringList result;
  if (!box_) return result;
  const auto stored = box_->get(LocalStorageKeys::videoTutorialBookmarks);
  if (!stored || !stored->isList()) return result;
  for (const Value& element : stored->asList()) {
    const QString text = element.isString() ? element.toString() : valueText(element).value_or(QString());
    if (!result.contains(text)) result.append(text);
  }
  return result;
}

// Replaces the whole list, keeping the first of equal values: a, b, a is stored as a, b. An empty
// list is stored as an empty list and does not delete the key.
QCoro::Task<void> LocalStorageService::writeStringList(QStringList values) {
  co_await initialize();
  ValueList list;
  QStringList seen;
  for (const QString& v : values) {
    if (seen.contains(v)) continue;
    seen.append(v);
    list.push_back(Value(v));
  }
  box_->put(LocalStorageKeys::videoTutorialBookmarks, Value(std::move(list)));
}

QCoro::Task<void> LocalStorageService::deleteKeysWithPrefixes(QStringList prefixes) {
  if (!box_ || prefixes.isEmpty()) co_return;
  box_->removeByPrefixes(prefixes);
}

// The four values go in with one putAll and skip the blank rule of writeString, so an empty string
// is stored as it is.
QCoro::Task<void> LocalStorageService::saveAuthSession(QString userId, QString sessionId, QString deviceId,
                                                       QString deviceType) {
  co_await initialize();
  box_->putAll(sessionEntries(userId, sessionId, deviceId, deviceType));
}

// The currency is normalized once, so CurrencyUtils and the box receive the same code. The name is
// written last and by itself: a blank one deletes the key, which keeps the previous business's
// name from staying beside the new id.
QCoro::Task<void> LocalStorageService::saveBusinessContext(QString businessId, QString businessCategory,
                                                           QString currencyCode, QString businessName,
                                                           QString businessType) {
  co_await initialize();
  const QString currency = BusinessCurrencyCodes::normalize(currencyCode);
  CurrencyUtils::setActiveCurrencyCode(currency);
  box_->putAll(businessEntries(businessId, businessCategory, businessType, currency));
  co_await writeString(LocalStorageKeys::activeBusinessName, businessName.trimmed());
}

QCoro::Task<void> LocalStorageService::clearBusinessContext() {
  co_await initialize();
  box_->removeAll(businessKeys());
  // With the currency key gone, businessCurrencyCode falls back to the same code, so the active
  // currency and the store still agree.
  CurrencyUtils::setActiveCurrencyCode(BusinessCurrencyCodes::inr);
}

// Removes the session, the business context and every key that starts with the promo prefix. Other
// settings, such as language and printer, and the caches scoped by user or business stay in the
// box.
QCoro::Task<void> LocalStorageService::clearAuthData() {
  co_await initialize();
  box_->removeAll(authKeys());
  CurrencyUtils::setActiveCurrencyCode(BusinessCurrencyCodes::inr);
  box_->removeByPrefixes(QStringList(LocalStorageKeys::crossPlatformPromoPrefix));
}

// A missing key goes to normalize as an empty string, which is how the default currency comes
// about.
QString LocalStorageService::businessCurrencyCode() const {
  return BusinessCurrencyCodes::normalize(readString(LocalStorageKeys::businessCurrencyCode).value_or(QString()));
}

// Tests only that all four keys give a value; what the values contain is not examined.
bool LocalStorageService::hasActiveSession() const {
  return currentUserId() && currentSessionId() && currentDeviceId() && currentDeviceType();
}

}  // namespace zk
