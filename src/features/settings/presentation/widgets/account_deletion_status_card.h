// The status of an account deletion request: what it means, its details and,
// while it is pending, the way to cancel it.
#pragma once

#include <QColor>
#include <QString>

#include <functional>

#include "features/settings/domain/entities/account_deletion_request.h"
#include "features/settings/presentation/widgets/account_settings_widgets.h"

namespace zk {

struct AccountDeletionStatusDetails {
  QString title;
  QString description;
  char16_t icon;
  QColor color;
};

AccountDeletionStatusDetails accountDeletionStatusDetails(const AccountDeletionRequest& request);
// "cancelled_by_user" -> "Cancelled By User".
QString accountDeletionStatusLabel(const QString& status);

// `onContact` may be empty (then no "Contact Support").
QWidget* accountDeletionStatusCard(const AccountDeletionRequest& request, bool online, bool cancelling,
                                   std::function<void()> onCancel, std::function<void()> onContact, QWidget* parent);

}  // namespace zk
