/*
 * Converts a notification between its stored map and its typed form, and gives it the text a list
 * shows. Reading and writing use the same fifteen keys, so a new field has to be added to both,
 * and to the debug text if it should appear there. The type check and the time text are worked out
 * from the fields at each call, with nothing cached.
 */
#include "shared/models/app_notification.h"

#include <QLocale>
#include <QStringList>

#include "shared/models/clock_time.h"
#include "shared/models/document_fields.h"

namespace zk {

using namespace fields;

AppNotification AppNotification::fromJson(const ValueMap& m) {
  AppNotification n;
  n.notificationId = requiredText(m, "notificationId");
  n.uid = optionalText(m, "uid");
  n.type = requiredText(m, "type");
  n.title = requiredText(m, "title");
  n.body = requiredText(m, "body");
  n.data_ = mapOr(m, "data");
  n.isRead = boolOr(m, "isRead", false);
  n.createdAt = requiredTime(m, "createdAt");
  n.businessId = textOr(m, "businessId", QString());
  n.orderId = optionalText(m, "orderId");
  n.targetScreen = optionalText(m, "targetScreen");
  // A missing priority becomes 2, the normal level; a number outside 1 to 4 is not rejected here.
  n.priority = intOr(m, "priority", 2);
  n.senderBusinessId = optionalText(m, "senderBusinessId");
  n.receiverBusinessId = optionalText(m, "receiverBusinessId");
  n.campaignId = optionalText(m, "campaignId");
  return n;
}

ValueMap AppNotification::toJson() const {
  return ValueMap{
      {"notificationId", notificationId},
      {"uid", toValue(uid)},
      {"type", type},
      {"title", title},
      {"body", body},
      {"data", Value(data_)},
      {"isRead", isRead},
      {"createdAt", toValue(createdAt)},
      {"businessId", businessId},
      {"orderId", toValue(orderId)},
      {"targetScreen", toValue(targetScreen)},
      {"priority", priority},
      {"senderBusinessId", toValue(senderBusinessId)},
      {"receiverBusinessId", toValue(receiverBusinessId)},
      {"campaignId", toValue(campaignId)},
  };
}

// The comparison is case-sensitive and covers whole strings, so a new order type counts as one
// only once it is added to this list.
bool AppNotification::isOrderNotification() const {
  static const QStringList orderTypes = {
      "new_order",       "new_marketplace_order", "order_accepted",  "order_rejected",
      "order_dispatched", "order_delivered",      "order_cancelled", "order_pending_reminder"};
  return orderTypes.contains(type);
}

QString AppNotification::formattedTime(const DateTime& now, const QLocale& locale, const QString& yesterdayWord) const {
  // Both times are made local before their dates are taken, because the choice below compares
  // calendar days and not elapsed hours. At 00:30 on 2 May, a notification created at 23:50 on 1
  // May is forty minutes old and still counts as yesterday.
  const QDateTime created = createdAt.toLocal().toQDateTime();
  const QDate today = now.toLocal().date();
  const QDate yesterday = today.addDays(-1);
  const QString clock = ClockTime::formatTime(created);
  const QDate day = created.date();
  if (day == today) return clock;
  if (day == yesterday) return yesterdayWord + QStringLiteral(", ") + clock;
  // Any other day lands here, including one later than today, and no year is shown. With English
  // month names, 5 March at five past nine in the morning gives "5 Mar, 09:05 am". The month and
  // clock go in through one arg call, so a percent sign in either is not taken for a placeholder.
  return QStringLiteral("%1 %2, %3")
      .arg(day.day())
      .arg(locale.monthName(day.month(), QLocale::ShortFormat), clock);
}

QString AppNotification::toString() const {
  return TextForm("AppNotification")
      .field("notificationId", notificationId)
      .field("uid", uid)
      .field("type", type)
      .field("title", title)
      .field("body", body)
      .field("data", data_)
      .field("isRead", isRead)
      .field("createdAt", createdAt)
      .field("businessId", businessId)
      .field("orderId", orderId)
      .field("targetScreen", targetScreen)
      .field("priority", priority)
      .field("senderBusinessId", senderBusinessId)
      .field("receiverBusinessId", receiverBusinessId)
      .field("campaignId", campaignId)
      .str();
}

}  // namespace zk
