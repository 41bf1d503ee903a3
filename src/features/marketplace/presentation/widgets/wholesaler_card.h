// One approved wholesaler in the marketplace list: logo or initials, name,
// place, category, product count, distance, approval and an "Open Shop"
// button. A tap anywhere runs the owner's action.
#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "shared/models/marketplace_business.h"

namespace zk {

class NetworkImageCache;

class WholesalerCard : public QFrame {
  Q_OBJECT
 public:
  WholesalerCard(const MarketplaceBusiness& business, std::shared_ptr<NetworkImageCache> images,
                 std::function<void()> onTap, QWidget* parent = nullptr);

  // City and state, trimmed, joined by ", "; "Location unavailable" when both are blank.
  static QString locationLabel(const QString& city, const QString& state);
  // "850 m" under 1 km, else one decimal and " km"; none without a distance.
  static std::optional<QString> distanceText(const std::optional<double>& distanceKm);
  // "W" for an empty name; up to three letters from the words.
  static QString initials(const QString& businessName);
  static char16_t categoryIcon(const QString& category);
  static QColor categoryColor(const QString& category);
  // The stored rating with one decimal; none without one (nothing is made up).
  static std::optional<QString> ratingText(const std::optional<double>& rating);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> onTap_;
};

}  // namespace zk
