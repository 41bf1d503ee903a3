// Where a notification leads: the structured data of order and low-stock
// notices first, else its target text when that is an in-application path
// of a known shape. Pure functions; none means "nowhere to go".
#pragma once

#include <QString>

#include <optional>

#include "shared/models/app_notification.h"

namespace zk {

std::optional<QString> notificationRouteFor(const AppNotification& notification);
std::optional<QString> safeNotificationRoute(const std::optional<QString>& target);

}  // namespace zk
