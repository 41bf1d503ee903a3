// The sections of the home dashboard: the welcome banner, the four summary
// cards, the quick actions and the recent invoices or orders panel. Each
// follows its providers and rebuilds its content when they change.
#pragma once

#include <QFrame>
#include <QString>
#include <QWidget>

#include <optional>

#include "features/dashboard/presentation/providers/dashboard_providers.h"
#include "platform/state/provider_container.h"

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace zk {

// The set of cards the summary shows, by the live and cached statistics.
enum class SummaryCardsSet { live, cached, placeholder, cachedError, error };
QString summaryCardsKey(SummaryCardsSet set);
SummaryCardsSet summaryCardsSetFor(const AsyncValue<DashboardStats>& live,
                                   const std::optional<DashboardStats>& cached);
// The rounded change text of a card: "13%" for 12.5, "25%" for -25.4.
QString summaryChangeText(double percent, bool hidden);

// "Today, 09:05 AM", "Yesterday, 11:50 PM" or "12 Mar, 04:00 PM", in local time.
QString formatRecentActivityTime(const DateTime& instant, const QDateTime& now);

class WelcomeBannerWidget : public QFrame {
  Q_OBJECT
 public:
  explicit WelcomeBannerWidget(ProviderContainer& container, QWidget* parent = nullptr);

 private:
  void rebuild();
  ProviderContainer& container_;
  QLabel* name_;
  QLabel* type_;
};

class SummaryCardsWidget : public QWidget {
  Q_OBJECT
 public:
  explicit SummaryCardsWidget(ProviderContainer& container, QWidget* parent = nullptr);
  // The key of the card set shown ("summary-cards-live", ...).
  QString currentKey() const { return key_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  ProviderContainer& container_;
  QString key_;
  QScrollArea* scroll_;
  QWidget* row_ = nullptr;
};

class QuickActionsWidget : public QFrame {
  Q_OBJECT
 public:
  explicit QuickActionsWidget(ProviderContainer& container, QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutTiles();
  ProviderContainer& container_;
  QWidget* holder_;
  QScrollArea* scroll_;
  std::vector<QWidget*> tiles_;
};

// The latest invoices (retailer) or orders (wholesaler).
class RecentActivityPanel : public QFrame {
  Q_OBJECT
 public:
  enum class Kind { invoices, orders };
  RecentActivityPanel(ProviderContainer& container, Kind kind, QWidget* parent = nullptr);
  QString currentKey() const { return key_; }

 private:
  void rebuild();
  ProviderContainer& container_;
  Kind kind_;
  QString key_;
  QVBoxLayout* body_;
};

// A card with a spinner and "Loading recent activity..." while the business
// type is not known.
class RecentSectionLoadingPlaceholder : public QFrame {
  Q_OBJECT
 public:
  explicit RecentSectionLoadingPlaceholder(QWidget* parent = nullptr);
};

}  // namespace zk
