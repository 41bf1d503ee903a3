// The two banners the order screens put over their content: the strip of
// the background synchronisation, and the reminder of orders that wait for
// the wholesaler. (The dashboard owns them; this is the part the order
// screens need.)
#pragma once

#include <QLabel>
#include <QWidget>

#include "platform/state/provider_container.h"

namespace zk {

// Shows itself while syncing, offline, in conflict or error, or while writes
// are pending; otherwise it takes no room.
class SyncStatusBanner : public QWidget {
  Q_OBJECT
 public:
  explicit SyncStatusBanner(ProviderContainer& container, QWidget* parent = nullptr);
  QLabel* textLabel() const { return text_; }

 private:
  QLabel* icon_;
  QLabel* text_;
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
