// Qt Positioning behind the program's position source.
#include <QGeoPositionInfoSource>

#include <qcoro/qcorosignal.h>

#include "platform/modules/module_loader.h"
#include "platform/positioning/position_source.h"

namespace zk {

namespace {

// An invalid reading or coordinate becomes nullopt, so callers never get a fix with unusable
// numbers; only latitude and longitude are carried over.
std::optional<PositionFix> fixOf(const QGeoPositionInfo& info) {
  if (!info.isValid() || !info.coordinate().isValid()) return std::nullopt;
  return PositionFix{info.coordinate().latitude(), info.coordinate().longitude()};
}

class QtPositionSource final : public PositionSource {
 public:
  explicit QtPositionSource(QGeoPositionInfoSource* source) : source_(source) {}

  PositionSourceError error() const override {
    switch (source_->error()) {
      case QGeoPositionInfoSource::NoError: return PositionSourceError::none;
      case QGeoPositionInfoSource::AccessError: return PositionSourceError::access;
      case QGeoPositionInfoSource::ClosedError: return PositionSourceError::closed;
      // Everything else ends up here, including an update that timed out.
      default: return PositionSourceError::other;
    }
  }

  std::optional<PositionFix> lastKnownPosition(bool fromSatellitesOnly) const override {
    return fixOf(source_->lastKnownPosition(fromSatellitesOnly));
  }

  QCoro::Task<std::optional<PositionFix>> requestFix(std::chrono::milliseconds limit) override {
    source_->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    source_->requestUpdate(static_cast<int>(limit.count()));
    // The wait outlasts the source's own timeout by a second, so an update arriving right at the
    // limit still counts: a limit of 10000 ms waits up to 11000 ms. Only positionUpdated ends it
    // early; an error reported by the source does not.
    const std::chrono::milliseconds wait(limit.count() + 1000);
    auto update = co_await qCoro(source_.get(), &QGeoPositionInfoSource::positionUpdated, wait);
    if (!update) co_return std::nullopt;
    co_return fixOf(*update);
  }

 private:
  std::unique_ptr<QGeoPositionInfoSource> source_;
};

class PositioningModuleImpl final : public PositioningModule {
 public:
  std::unique_ptr<PositionSource> createDefaultSource() override {
    // Created without a QObject parent, so the unique_ptr in QtPositionSource is its sole owner.
    QGeoPositionInfoSource* source = QGeoPositionInfoSource::createDefaultSource(nullptr);
    // Null is passed on here because QtPositionSource dereferences its source unchecked.
    if (!source) return nullptr;
    return std::make_unique<QtPositionSource>(source);
  }
};

}  // namespace

}  // namespace zk

ZK_DEFINE_MODULE(positioning, zk::PositioningModuleImpl)
