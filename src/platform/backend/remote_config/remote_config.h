// Remote configuration: built-in defaults, fetched values that become active
// only when activated, and typed reads that fall back to the defaults. Errors
// of fetch are BackendException with the component "firebase_remote_config".
#pragma once

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/backend/remote_config/remote_config_source.h"
#include "platform/value/value.h"

namespace zk {

namespace remote_config_error {
inline const QString kComponent = QStringLiteral("firebase_remote_config");
inline const QString kDeadlineExceeded = QStringLiteral("deadline-exceeded");
inline const QString kFetchFailed = QStringLiteral("internal");
}  // namespace remote_config_error

struct RemoteConfigSettings {
  std::chrono::milliseconds fetchTimeout{std::chrono::seconds(60)};
  std::chrono::seconds minimumFetchInterval{std::chrono::hours(12)};
};

enum class RemoteConfigValueSource { Static, Default, Remote };

class RemoteConfig : public QObject {
  Q_OBJECT
 public:
  using Clock = std::function<QDateTime()>;

  explicit RemoteConfig(std::shared_ptr<RemoteConfigSource> source, Clock now = {}, QObject* parent = nullptr);

  QCoro::Task<void> setConfigSettings(RemoteConfigSettings settings);
  RemoteConfigSettings settings() const { return settings_; }
  QCoro::Task<void> setDefaults(ValueMap defaults);

  // Fetches from the source unless the last successful fetch is younger than
  // the minimum fetch interval (then the values fetched then are kept).
  // Throws "deadline-exceeded" after the fetch time-out, or the source's error.
  QCoro::Task<void> fetch();
  // Makes the fetched values active; true when that changed them.
  QCoro::Task<bool> activate();
  QCoro::Task<bool> fetchAndActivate();

  // Typed reads: the active remote value when it reads as that type, else the
  // default when it does, else the static value ("", false, 0, 0.0). Texts
  // read as booleans when they are "true"/"false", "1"/"0", "yes"/"no",
  // "on"/"off" (any case) and as numbers when they are numbers.
  QString getString(const QString& key) const;
  bool getBool(const QString& key) const;
  std::int64_t getInt(const QString& key) const;
  double getDouble(const QString& key) const;
  RemoteConfigValueSource valueSource(const QString& key) const;
  // Every key with a default or an active value, and its value.
  ValueMap getAll() const;

  std::optional<QDateTime> lastFetchTime() const { return lastFetch_; }

 Q_SIGNALS:
  // Emitted when activation changed the active values.
  void activated();

 private:
  template <typename T>
  T read(const QString& key, T fallback, std::optional<T> (*convert)(const Value&)) const;

  std::shared_ptr<RemoteConfigSource> source_;
  Clock now_;
  RemoteConfigSettings settings_;
  ValueMap defaults_;
  ValueMap active_;
  std::optional<ValueMap> fetched_;
  std::optional<QDateTime> lastFetch_;
};

}  // namespace zk
