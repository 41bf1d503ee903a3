// The application's local settings store: the one box "local_state" of the
// embedded key-value store, in the sub-folder "zorvikavro" of the documents
// folder. Readers never wait (before the box is open they answer as for a
// missing key); writers first make sure the store is open.
#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "platform/async/shared_call.h"
#include "platform/localdb/box.h"
#include "platform/localdb/durability.h"

namespace zk {

namespace LocalStorageKeys {
inline const QString currentUserId = QStringLiteral("currentUserId");
inline const QString currentSessionId = QStringLiteral("currentSessionId");
inline const QString currentDeviceId = QStringLiteral("currentDeviceId");
inline const QString currentDeviceType = QStringLiteral("currentDeviceType");
inline const QString currentFcmToken = QStringLiteral("currentFcmToken");
inline const QString currentFcmTokenId = QStringLiteral("currentFcmTokenId");
inline const QString activeBusinessId = QStringLiteral("activeBusinessId");
inline const QString activeBusinessName = QStringLiteral("activeBusinessName");
inline const QString businessCategory = QStringLiteral("businessCategory");
inline const QString businessType = QStringLiteral("businessType");
inline const QString businessCurrencyCode = QStringLiteral("businessCurrencyCode");
inline const QString appControlConfig = QStringLiteral("appControlConfig");
inline const QString appLanguageCode = QStringLiteral("app_language_code");
inline const QString appearanceSettings = QStringLiteral("appearanceSettings");
inline const QString thermalPrinterSettings = QStringLiteral("thermalPrinterSettings");
inline const QString defaultInvoiceTemplateId = QStringLiteral("defaultInvoiceTemplateId");
inline const QString videoTutorialBookmarks = QStringLiteral("video_tutorial_bookmarks");
inline const QString crossPlatformPromoPrefix = QStringLiteral("cross_platform_promo");

// Builders of the user- and business-scoped keys: the prefix followed by the
// id. An empty id is refused (AppException "invalid-storage-key"), so no two
// accounts ever share a key by accident.
QString invoiceTemplateDefault(const QString& businessId);
QString dashboardSummary(const QString& businessId);
QString dashboardStats(const QString& businessId);
QString lowStockAlerted(const QString& businessId);
QString notificationCache(const QString& userId);
QString notificationUnreadCount(const QString& userId);
QString notificationActionQueue(const QString& userId);
QString notificationSettingsUser(const QString& userId);
QString notificationSettingsLegacy(const QString& userId);
QString customerSyncCheckpoint(const QString& userId, const QString& businessId);
QString thermalPdfSignature(const QString& businessId, const QString& billId);
}  // namespace LocalStorageKeys

class LocalStorageService {
 public:
  static inline const QString kBoxName = QStringLiteral("local_state");
  static inline const QString kFolderName = QStringLiteral("zorvikavro");

  // documentsFolder: the user's documents folder (the standard one when
  // empty); the store lives in its sub-folder "zorvikavro".
  explicit LocalStorageService(QString documentsFolder = {});

  // The one store of the process.
  static std::shared_ptr<LocalStorageService> instance();

  // Opens the box once; concurrent callers share the one opening. Errors of
  // the folder or the store propagate.
  QCoro::Task<void> initialize();
  bool isInitialized() const;
  QString storeFolder() const;

  std::optional<QString> readString(const QString& key) const;
  // A value that is null or blank after trimming deletes the key; any other
  // value is stored exactly as given.
  QCoro::Task<void> writeString(QString key, std::optional<QString> value);
  // The same for a value the program can make again from the shop's store (a
  // cache of its figures, written at every showing): the write does not wait
  // for the disk, so a power cut may take it back and the next showing makes
  // it again. Settings, drafts and queued writes use writeString.
  QCoro::Task<void> writeCacheString(QString key, std::optional<QString> value);
  bool readBool(const QString& key) const;
  QCoro::Task<void> writeBool(QString key, bool value);
  QStringList readStringList() const;
  QCoro::Task<void> writeStringList(QStringList values);
  QCoro::Task<void> deleteKeysWithPrefixes(QStringList prefixes);

  QCoro::Task<void> saveAuthSession(QString userId, QString sessionId, QString deviceId, QString deviceType);
  QCoro::Task<void> saveBusinessContext(QString businessId, QString businessCategory, QString currencyCode,
                                        QString businessName, QString businessType);
  QCoro::Task<void> clearBusinessContext();
  QCoro::Task<void> clearAuthData();

  std::optional<QString> currentUserId() const { return readString(LocalStorageKeys::currentUserId); }
  std::optional<QString> currentSessionId() const { return readString(LocalStorageKeys::currentSessionId); }
  std::optional<QString> currentDeviceId() const { return readString(LocalStorageKeys::currentDeviceId); }
  std::optional<QString> currentDeviceType() const { return readString(LocalStorageKeys::currentDeviceType); }
  std::optional<QString> currentFcmToken() const { return readString(LocalStorageKeys::currentFcmToken); }
  std::optional<QString> activeBusinessId() const { return readString(LocalStorageKeys::activeBusinessId); }
  std::optional<QString> activeBusinessName() const { return readString(LocalStorageKeys::activeBusinessName); }
  std::optional<QString> businessCategory() const { return readString(LocalStorageKeys::businessCategory); }
  std::optional<QString> businessType() const { return readString(LocalStorageKeys::businessType); }
  // Never empty: "INR" unless "USD" is stored.
  QString businessCurrencyCode() const;
  bool hasActiveSession() const;

  // The open box, for the few components that watch or walk it; null before
  // initialisation.
  std::shared_ptr<localdb::Box> box() const { return box_; }

 private:
  QCoro::Task<void> openStore();
  // A blank value deletes the key.
  void putString(const QString& key, const std::optional<QString>& value, localdb::Durability durability);

  QString documentsFolder_;
  std::shared_ptr<localdb::Box> box_;
  std::optional<QString> supportFolder_;
  std::shared_ptr<SharedCall<void>> opening_ = std::make_shared<SharedCall<void>>();
};

}  // namespace zk
