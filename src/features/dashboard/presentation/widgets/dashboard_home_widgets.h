// The sections of the home dashboard: the welcome banner, the four summary
// cards, the quick actions and the recent invoices or orders panel. Each
// follows its providers and rebuilds its content when they change.
#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

#include "features/dashboard/presentation/providers/dashboard_providers.h"
#include "platform/state/provider_container.h"

class QGraphicsEffect;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace zk {

class FittedTextLabel;

// The set of cards the summary shows, by the live and cached statistics.
enum class SummaryCardsSet { live, cached, placeholder, cachedError, error };
QString summaryCardsKey(SummaryCardsSet set);
SummaryCardsSet summaryCardsSetFor(const AsyncValue<DashboardStats>& live,
                                   const std::optional<DashboardStats>& cached);
// The rounded change text of a card: "13%" for 12.5, "25%" for -25.4.
QString summaryChangeText(double percent, bool hidden);

// The soft shadow of the dashboard's cards: Qt's drop shadow (blur 16, 3 down) in `color`, blurred
// once for each size of the card.
QGraphicsEffect* cardShadowEffect(const QColor& color);

// "Today, 09:05 AM", "Yesterday, 11:50 PM" or "12 Mar, 04:00 PM", in local time.
QString formatRecentActivityTime(const DateTime& instant, const QDateTime& now);

class WelcomeBannerWidget : public QFrame {
  Q_OBJECT
 public:
  explicit WelcomeBannerWidget(ProviderContainer& container, QWidget* parent = nullptr);

 private:
  void rebuild();
  ProviderContainer& container_;
  FittedTextLabel* name_;
  QLabel* type_;
};

// What one summary card shows besides its look.
struct SummaryCardContent {
  QString value;
  QString tooltip;
  double change = 0;
  bool hideChange = false;
  friend bool operator==(const SummaryCardContent&, const SummaryCardContent&) = default;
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
  // The set's key, the figures and the theme the cards were made for.
  struct Shown {
    QString key;
    std::array<SummaryCardContent, 4> cards;
    QColor surface;
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  void rebuild();
  ProviderContainer& container_;
  QString key_;
  QScrollArea* scroll_;
  QWidget* row_ = nullptr;
  std::array<QWidget*, 4> cards_{};
  std::optional<Shown> shown_;
  int shownWidth_ = 0;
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
  // What the rows show: the state's key and the documents listed.
  struct Shown {
    QString key;
    std::vector<Bill> bills;
    std::vector<Order> orders;
    QString businessId;
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  void rebuild();
  ProviderContainer& container_;
  Kind kind_;
  QString key_;
  QVBoxLayout* body_;
  std::optional<Shown> shown_;
  // The rows shown, in order, when the panel lists documents.
  std::vector<QWidget*> rows_;
};

// A card with a spinner and "Loading recent activity..." while the business
// type is not known.
class RecentSectionLoadingPlaceholder : public QWidget {
  Q_OBJECT
 public:
  explicit RecentSectionLoadingPlaceholder(QWidget* parent = nullptr);
  QFrame* card() const { return card_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QFrame* card_;
  QWidget* spinnerSlot_;
  QWidget* spinnerPatch_;
};

}  // namespace zk
