/*
 * Moves configuration values through three stores: fetch fills fetched_, activate moves that into
 * active_, and the typed reads look in active_ and then defaults_. A fetched value is therefore
 * invisible to readers until activate runs. fetch races the source against a timer through a
 * shared FetchRace, and a failed or timed-out fetch leaves the stores and the last fetch time as
 * they were. The as... converters return nullopt for a value that does not fit the type, which
 * sends read on to the next store.
 */
#include "platform/backend/remote_config/remote_config.h"

#include <QFuture>
#include <QLocale>
#include <QPromise>
#include <QTimer>

#include <qcoro/qcorofuture.h>

#include <cmath>
#include <limits>

#include "platform/errors.h"

namespace zk {

namespace {

// A fetch racing its time-out: whichever ends first settles it.
struct FetchRace {
  std::optional<ValueMap> values;
  std::exception_ptr error;
  bool timedOut = false;
  bool settled = false;
  QPromise<void> promise;

  // The first caller wins; values, error or timedOut must be set before this call, because
  // finishing the promise releases the waiting fetch.
  void settle() {
    if (settled) return;
    settled = true;
    promise.finish();
  }
};

// Nobody awaits this task, so a failure is kept in the race instead of thrown. Both pointers are
// taken by value: after a time-out the source may still be running when fetch has already
// returned.
QCoro::Task<void> runFetch(std::shared_ptr<RemoteConfigSource> source, std::shared_ptr<FetchRace> race) {
  try {
    ValueMap values = co_await source->fetch();
    if (!race->settled) race->values = std::move(values);
  } catch (...) {
    if (!race->settled) race->error = std::current_exception();
  }
  race->settle();
}

std::optional<QString> asString(const Value& v) {
  switch (v.type()) {
    case Value::Type::String: return v.toString();
    case Value::Type::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Value::Type::Int: return QString::number(v.toInt());
    case Value::Type::Double: return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    default: return std::nullopt;
  }
}

std::optional<bool> asBool(const Value& v) {
  if (v.isBool()) return v.toBool();
  if (v.isInt() && (v.toInt() == 0 || v.toInt() == 1)) return v.toInt() == 1;
  if (!v.isString()) return std::nullopt;
  const QString t = v.toString().trimmed().toLower();
  if (t == u"true" || t == u"1" || t == u"yes" || t == u"on" || t == u"t" || t == u"y") return true;
  if (t == u"false" || t == u"0" || t == u"no" || t == u"off" || t == u"f" || t == u"n") return false;
  return std::nullopt;
}

std::optional<double> asDouble(const Value& v) {
  if (v.isNumber()) return v.toDouble();
  if (!v.isString()) return std::nullopt;
  bool ok = false;
  const double d = v.toString().trimmed().toDouble(&ok);
  // The texts "nan" and "inf" parse as doubles but are refused here.
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<std::int64_t> asInt(const Value& v) {
  if (v.isInt()) return v.toInt();
  if (v.isString()) {
    bool ok = false;
    // Parsed as an integer first, since a double would lose digits: "9007199254740993" would come
    // back ending in 992.
    const qlonglong i = v.toString().trimmed().toLongLong(&ok);
    if (ok) return i;
  }
  // A whole number written as a double ("5.0") still reads as an integer.
  const auto d = asDouble(v);
  // 5.5 fails the trunc test, and so does NaN, which never equals itself. The bound stays below
  // 2^63 (about 9.22e18), so the cast cannot overflow.
  if (!d || std::trunc(*d) != *d || std::abs(*d) >= 9.2e18) return std::nullopt;
  return static_cast<std::int64_t>(*d);
}

}  // namespace

RemoteConfig::RemoteConfig(std::shared_ptr<RemoteConfigSource> source, Clock now, QObject* parent)
    : QObject(parent),
      source_(std::move(source)),
      now_(now ? std::move(now) : Clock([] { return QDateTime::currentDateTimeUtc(); })) {}

QCoro::Task<void> RemoteConfig::setConfigSettings(RemoteConfigSettings settings) {
  settings_ = settings;
  co_return;
}

QCoro::Task<void> RemoteConfig::setDefaults(ValueMap defaults) {
  defaults_ = std::move(defaults);
  co_return;
}

QCoro::Task<void> RemoteConfig::fetch() {
  const QDateTime started = now_();
  // With the default 12 hours, a fetch 43199 seconds after the last success is skipped and one at
  // 43200 goes out.
  if (lastFetch_ && lastFetch_->secsTo(started) < settings_.minimumFetchInterval.count()) co_return;

  auto race = std::make_shared<FetchRace>();
  race->promise.start();
  const QFuture<void> finished = race->promise.future();
  runFetch(source_, race);
  // A source that answers without suspending has settled the race by now, so neither timer nor
  // wait is needed.
  if (!race->settled) {
    QTimer::singleShot(settings_.fetchTimeout, this, [race] {
      if (race->settled) return;
      race->timedOut = true;
      race->settle();
    });
    co_await finished;
  }
  if (race->timedOut) {
    throw BackendException(remote_config_error::kDeadlineExceeded,
                           QStringLiteral("The remote configuration fetch timed out."),
                           remote_config_error::kComponent);
  }
  if (race->error) std::rethrow_exception(race->error);
  fetched_ = std::move(race->values);
  // Reached only on success, so a failed fetch can be retried at once. The interval counts from
  // the start of the fetch, not its end.
  lastFetch_ = started;
}

QCoro::Task<bool> RemoteConfig::activate() {
  if (!fetched_) co_return false;
  const bool changed = *fetched_ != active_;
  active_ = std::move(*fetched_);
  // Moving out of the optional leaves it engaged, so it is reset, and before the signal: a handler
  // that calls activate again gets false.
  fetched_.reset();
  if (changed) Q_EMIT activated();
  co_return changed;
}

QCoro::Task<bool> RemoteConfig::fetchAndActivate() {
  // When the interval skips the fetch, values fetched earlier but not yet activated still become
  // active here.
  co_await fetch();
  const bool changed = co_await activate();
  co_return changed;
}

// An active "abc" over a default of 10 gives 10 from getInt but "abc" from getString.
template <typename T>
T RemoteConfig::read(const QString& key, T fallback, std::optional<T> (*convert)(const Value&)) const {
  if (const Value* v = active_.find(key)) {
    if (const auto converted = convert(*v)) return *converted;
  }
  if (const Value* v = defaults_.find(key)) {
    if (const auto converted = convert(*v)) return *converted;
  }
  return fallback;
}

QString RemoteConfig::getString(const QString& key) const { return read<QString>(key, QString(), &asString); }
bool RemoteConfig::getBool(const QString& key) const { return read<bool>(key, false, &asBool); }
std::int64_t RemoteConfig::getInt(const QString& key) const { return read<std::int64_t>(key, 0, &asInt); }
double RemoteConfig::getDouble(const QString& key) const { return read<double>(key, 0.0, &asDouble); }

RemoteConfigValueSource RemoteConfig::valueSource(const QString& key) const {
  // A null active value counts as absent, as in the typed reads, where no converter accepts null.
  if (const Value* v = active_.find(key); v && !v->isNull()) return RemoteConfigValueSource::Remote;
  if (defaults_.contains(key)) return RemoteConfigValueSource::Default;
  return RemoteConfigValueSource::Static;
}

ValueMap RemoteConfig::getAll() const {
  ValueMap all = defaults_;
  for (const auto& [key, value] : active_) all.insert(key, value);
  return all;
}

}  // namespace zk
