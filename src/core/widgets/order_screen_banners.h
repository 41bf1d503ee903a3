// The two banners the order screens put over their content: the strip of
// the background synchronisation, and the reminder of orders that wait for
// the wholesaler. (The dashboard owns them; this is the part the order
// screens need.)
#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <optional>

#include "core/sync/sync_manager_status.h"
#include "core/widgets/clock_animation.h"
#include "platform/async/clock.h"
#include "platform/state/provider_container.h"

namespace zk {

// The strip of the background synchronisation: shows itself while syncing,
// offline, in conflict or error, or while writes are pending; otherwise it
// takes no room. A strip is known by its status and pending count: a change of
// either cross-fades to a new strip, a change of text alone keeps the strip and
// eases its colours and padding to the new ones. Every step of both runs on
// the clock it was given.
class SyncStatusBanner : public QWidget {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kTransition{220};
  // At most this window width the strip is narrow: less side padding, more lines.
  static constexpr int kWideWindow = 1024;

  // What one strip shows.
  struct Strip {
    SyncStatus status = SyncStatus::idle;
    int pendingCount = 0;
    QString text;
    char16_t icon = 0;
    QColor foreground;
    QColor background;
    bool operator==(const Strip&) const = default;
  };

  explicit SyncStatusBanner(ProviderContainer& container, QWidget* parent = nullptr, Clock& clock = defaultClock());

  // The strip shown, or being faded in; nothing while hidden or fading out.
  std::optional<Strip> strip() const;
  // How far the strip shown has faded in (1 once it stands).
  double stripOpacity() const;
  // The side padding and the line limit of the strip as painted now.
  double sidePadding() const { return look_.sidePadding; }
  int maxLines() const;
  // The text's lines as painted, the last one cut with "…" when it runs over.
  QStringList shownLines() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, 0}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The colours and padding a strip is painted with (eased between two).
  struct Look {
    QColor foreground;
    QColor background;
    double sidePadding = 16;
  };
  void showState(const SyncStatusState& state);
  void follow(std::optional<Strip> next);
  void crossFadeTo(std::optional<Strip> next);
  void easeTo(const Look& target);
  Look targetLook() const;
  bool wide() const;
  void settle();
  void windowWidthChanged();
  int stripHeight(const Strip& strip, const Look& look, int width) const;
  void paintStrip(QPainter& p, const Strip& strip, const Look& look, double opacity) const;
  void syncSpinner();

  Clock& clock_;
  std::optional<SyncStatusState> lastState_;
  std::optional<Strip> current_;
  Look look_;
  // A strip fading out above the current one, with what it was painted with.
  std::optional<Strip> leaving_;
  Look leavingLook_;
  double leavingFrom_ = 1;
  double fade_ = 1;
  ClockAnimation crossFade_;
  ClockAnimation ease_;
  TimerHandle spinnerTimer_;
  // Where the indicator was last painted: the square each of its turns repaints.
  mutable QRect spinnerArea_;
  bool wideNow_ = true;
  // Until the banner is first shown its window is not known: no easing yet.
  bool placed_ = false;
  QObject* watchedWindow_ = nullptr;
};

// "You have N pending orders waiting for action." with "View Orders", which
// opens the pending incoming orders; nothing for a count below 1.
class PendingOrderReminderBanner : public QWidget {
  Q_OBJECT
 public:
  explicit PendingOrderReminderBanner(int count, QWidget* parent = nullptr);
  int count() const { return count_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int count_;
};

}  // namespace zk
