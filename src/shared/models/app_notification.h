// One notification addressed to one user:
// users/{uid}/notifications/{notificationId}.
#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

#include "platform/value/value.h"
#include "shared/models/date_time.h"

namespace zk {

class AppNotification {
 public:
  QString notificationId;
  std::optional<QString> uid;
  QString type;
  QString title;
  QString body;
  bool isRead = false;
  DateTime createdAt;
  QString businessId;  // empty for account-level notifications
  std::optional<QString> orderId;
  std::optional<QString> targetScreen;
  std::int64_t priority = 2;  // 1 low, 2 normal, 3 high, 4 critical
  std::optional<QString> senderBusinessId;
  std::optional<QString> receiverBusinessId;
  std::optional<QString> campaignId;

  AppNotification() = default;
  explicit AppNotification(ValueMap data) : data_(std::move(data)) {}

  // The details of the notification, read-only.
  const ValueMap& data() const { return data_; }
  void setData(ValueMap data) { data_ = std::move(data); }

  // Throws ModelReadError for a missing required field or a wrong kind.
  static AppNotification fromJson(const ValueMap& map);
  // All 15 keys in field order (data after body), nulls included.
  ValueMap toJson() const;

  // One of the eight order notification types, exactly.
  bool isOrderNotification() const;
  // The creation time for the list, in local time: "hh:mm a" today,
  // "Yesterday, hh:mm a" yesterday, "d MMM, hh:mm a" before; `now` comes
  // from the clock. The time is ClockTime::formatTime's ("09:05 am" in
  // either language) and the month names are those of `names`; screens pass
  // the locale and the word for yesterday of the chosen language.
  QString formattedTime(const DateTime& now, const QLocale& names = QLocale(),
                        const QString& yesterday = QStringLiteral("Yesterday")) const;

  QString toString() const;
  friend bool operator==(const AppNotification&, const AppNotification&) = default;

 private:
  ValueMap data_;
};

}  // namespace zk
