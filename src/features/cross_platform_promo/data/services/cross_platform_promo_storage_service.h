// The promotion's bookkeeping in the local key-value store: the device's
// dashboard openings and, per promotion, the showings, the last showing, the
// last "Maybe Later" and the two answer flags. Readers never fail; writers
// swallow their errors.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/services/local_storage_service.h"
#include "shared/models/date_time.h"

namespace zk {

class CrossPlatformPromoStorageService {
 public:
  static inline const QString dashboardOpenCountKey = QStringLiteral("cross_platform_promo_dashboard_open_count");
  static inline const QString impressionCountBase = QStringLiteral("cross_platform_promo_impression_count");
  static inline const QString lastShownAtBase = QStringLiteral("cross_platform_promo_last_shown_at");
  static inline const QString lastMaybeLaterAtBase = QStringLiteral("cross_platform_promo_last_maybe_later_at");
  static inline const QString primaryClickedBase = QStringLiteral("cross_platform_promo_primary_clicked");
  static inline const QString dontShowAgainBase = QStringLiteral("cross_platform_promo_dont_show_again");

  explicit CrossPlatformPromoStorageService(std::shared_ptr<LocalStorageService> storage);

  static QString promoKey(const QString& base, const QString& promoId) { return base + QLatin1Char('_') + promoId; }
  // Local wall-clock time without a zone: 2025-03-04T09:05:07.123, with three
  // more digits when the microseconds are not zero.
  static QString formatDateTime(const DateTime& time);
  static std::optional<DateTime> parseDateTime(const QString& text);

  int getDashboardOpenCount() const;
  QCoro::Task<void> incrementDashboardOpenCount();
  int getImpressionCount(const QString& promoId) const;
  QCoro::Task<void> incrementImpressionCount(QString promoId);
  std::optional<DateTime> getLastShownAt(const QString& promoId) const;
  QCoro::Task<void> setLastShownAt(QString promoId, DateTime time);
  std::optional<DateTime> getLastMaybeLaterAt(const QString& promoId) const;
  QCoro::Task<void> setLastMaybeLaterAt(QString promoId, DateTime time);
  bool getPrimaryClicked(const QString& promoId) const;
  QCoro::Task<void> setPrimaryClicked(QString promoId);
  bool getDontShowAgain(const QString& promoId) const;
  QCoro::Task<void> setDontShowAgain(QString promoId);

 private:
  int readCount(const QString& key) const;
  QCoro::Task<void> increment(QString key);
  std::optional<DateTime> readTime(const QString& key) const;
  QCoro::Task<void> writeText(QString key, QString value);
  bool readFlag(const QString& key) const;
  QCoro::Task<void> writeFlag(QString key);

  std::shared_ptr<LocalStorageService> storage_;
};

}  // namespace zk
