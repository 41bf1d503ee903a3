// The sync preferences of the business and the hub's single push switch,
// kept apart from the other settings documents.
#include "features/settings/data/services/settings_firestore_service.h"

namespace zk {

namespace {

// A switch that does not hold a boolean (older clients wrote numbers and
// texts) reads as on rather than failing the whole screen.
SyncSettings syncSettingsFromStored(const ValueMap& data) {
  ValueMap booleansOnly;
  for (const char* key : {"showSyncStatus", "autoSyncOnAppOpen"}) {
    const Value& stored = data.value(QString::fromLatin1(key));
    if (stored.isBool()) booleansOnly.insert(QString::fromLatin1(key), stored);
  }
  return SyncSettings::fromJson(booleansOnly);
}

}  // namespace

QCoro::Task<void> SettingsFirestoreService::savePushEnabled(bool enabled) {
  NotificationSettings stamped;
  stamped.updatedAt = nowUtc();
  const ValueMap change{{"pushEnabled", enabled}, {"updatedAt", stamped.toJson().value(QStringLiteral("updatedAt"))}};
  const backend::DocumentReference ref = store_->doc(QStringLiteral("users/%1/settings/notifications").arg(uid_));
  QCoro::Task<void> write = ref.set(change, backend::SetOptions::mergeAll());
  co_await write;
}

backend::ListenerRegistration SettingsFirestoreService::watchSyncSettings(std::function<void(const SyncSettings&)> onNext,
                                                                          backend::ErrorListener onError) {
  return settingsDoc(QStringLiteral("sync")).onSnapshot(
      [onNext = std::move(onNext)](const backend::DocumentSnapshot& snapshot) {
        onNext(snapshot.exists ? syncSettingsFromStored(snapshot.data) : SyncSettings{});
      },
      std::move(onError));
}

QCoro::Task<void> SettingsFirestoreService::saveSyncSettings(SyncSettings settings) {
  const backend::DocumentReference ref = settingsDoc(QStringLiteral("sync"));
  QCoro::Task<void> write = ref.set(settings.toJson(), backend::SetOptions::mergeAll());
  co_await write;
}

}  // namespace zk
