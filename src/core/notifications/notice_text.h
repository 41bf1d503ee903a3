// The title and body of a notification in the language shown. The security and account notices
// are stored with English texts; in Hindi they are written from their type and the device they
// name, so a stored notification never changes.
#pragma once

#include <QString>

#include "shared/models/app_notification.h"

namespace zk {

struct NoticeText {
  QString title;
  QString body;
};

NoticeText noticeText(const AppNotification& notification);

}  // namespace zk
