/*
 * Turns an account deletion request into a status card. The status first selects a title,
 * description, icon and colour; the card builder then adds the detail rows, leaves out optional
 * ones that have no value, and appends the buttons that apply. Nothing is kept between calls, so a
 * changed request, connection or cancelling flag needs a newly built card.
 */
#include "features/settings/presentation/widgets/account_deletion_status_card.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/theme/theme_controller.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/ui_text.h"

namespace zk {
namespace {

// The label is translated here, but the value is shown exactly as given, so the caller must format
// it first.
QWidget* deletionDetailRow(const QString& label, const QString& value, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* name = settingsText(uiText(label), 12, QColor(0x64748B), 700, row);
  name->setFixedWidth(128);
  layout->addWidget(name, 0, Qt::AlignTop);
  auto* text = settingsText(value, 13, t.textPrimary, 400, row);
  // The untranslated label forms the object name, for example deletionDetail_Reason, so the name
  // stays the same in every language.
  text->setObjectName(QStringLiteral("deletionDetail_") + label);
  layout->addWidget(text, 1);
  return row;
}

}  // namespace

// Splits at underscores and raises the first letter of each piece, so "under_review" becomes
// "Under Review". Doubled or outer underscores add no empty words, the other letters keep their
// case, and an empty status gives an empty text.
QString accountDeletionStatusLabel(const QString& status) {
  QStringList words;
  for (const QString& piece : status.split(QLatin1Char('_'), Qt::SkipEmptyParts)) {
    words << piece.left(1).toUpper() + piece.mid(1);
  }
  return words.join(QLatin1Char(' '));
}

// Returns untranslated texts; the card builder passes them through uiText(). The pending result is
// the fallback, so a status that matches none of the four tests is also described as under review.
AccountDeletionStatusDetails accountDeletionStatusDetails(const AccountDeletionRequest& request) {
  const QColor green(0x2E7D32), amber(0xF57C00), grey(0x64748B);
  if (request.isApproved()) {
    return {QStringLiteral("Account deletion scheduled"),
            QStringLiteral("Your request has been approved. Your account is scheduled for deletion/deactivation."),
            MaterialIcons::eventAvailable, green};
  }
  if (request.isRejected()) {
    // An admin note replaces the standard explanation as the description, and the card also lists
    // it in its own row.
    return {QStringLiteral("Account deletion request rejected"),
            request.adminNote.value_or(QStringLiteral(
                "Your request was reviewed and rejected. You can submit a new request if needed.")),
            MaterialIcons::info, amber};
  }
  if (request.isCompleted()) {
    return {QStringLiteral("Account deletion completed"),
            QStringLiteral("Your account has been deactivated. Please contact support for help."),
            MaterialIcons::checkCircle, green};
  }
  if (request.isCancelled()) {
    return {QStringLiteral("Account deletion request cancelled"), QStringLiteral("This request was cancelled by you."),
            MaterialIcons::cancel, grey};
  }
  return {QStringLiteral("Account deletion request pending"), QStringLiteral("Your request is under review."),
          MaterialIcons::hourglassEmpty, amber};
}

QWidget* accountDeletionStatusCard(const AccountDeletionRequest& request, bool online, bool cancelling,
                                   std::function<void()> onCancel, std::function<void()> onContact, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  const AccountDeletionStatusDetails details = accountDeletionStatusDetails(request);
  // The widgets are made without a parent because the card that receives them is created last.
  // Their order here is the order in which they are handed over.
  std::vector<QWidget*> rows;
  auto* description = settingsText(uiText(details.description), 13, t.textSecondary, 400, nullptr);
  description->setObjectName(QStringLiteral("deletionStatusDescription"));
  rows.push_back(description);
  // Stored times are converted to the device's time zone before formatting, here and for the
  // scheduled deletion.
  rows.push_back(deletionDetailRow(QStringLiteral("Requested date"),
                                   DateTimeUtils::formatDateTime(request.requestedAt.toLocalTime()), nullptr));
  rows.push_back(deletionDetailRow(QStringLiteral("Reason"), request.reason, nullptr));
  rows.push_back(deletionDetailRow(QStringLiteral("Status"), accountDeletionStatusLabel(request.status), nullptr));
  if (request.message) rows.push_back(deletionDetailRow(QStringLiteral("Message"), *request.message, nullptr));
  if (request.scheduledDeletionAt) {
    rows.push_back(deletionDetailRow(QStringLiteral("Scheduled deletion"),
                                     DateTimeUtils::formatDateTime(request.scheduledDeletionAt->toLocalTime()), nullptr));
  }
  if (request.adminNote) rows.push_back(deletionDetailRow(QStringLiteral("Admin note"), *request.adminNote, nullptr));
  // The button row is made only if it will hold a button. A completed request with an empty
  // onContact ends with its detail rows.
  if (request.isPending() || onContact) {
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(8);
    if (request.isPending()) {
      // onCancel is handed over only when online and with no cancellation running. Otherwise the
      // button stays visible with an empty callback, so a press cannot send a second request to
      // cancel.
      auto* cancel = new AppButton(uiText("Cancel Request"), online && !cancelling ? onCancel : std::function<void()>(),
                                   MaterialIcons::cancel, AppButtonVariant::secondary, cancelling);
      cancel->setObjectName(QStringLiteral("cancelDeletionRequestButton"));
      row->addWidget(cancel);
    }
    if (onContact) {
      auto* contact = new AppButton(uiText("Contact Support"), onContact, MaterialIcons::supportAgent,
                                    AppButtonVariant::text);
      contact->setObjectName(QStringLiteral("deletionContactSupportButton"));
      row->addWidget(contact);
    }
    row->addStretch(1);
    rows.push_back(buttons);
  }
  auto* card = new SecurityInfoCard(uiText(details.title), uiText("Account deletion request"), details.icon,
                                    details.color, rows, parent);
  card->setObjectName(QStringLiteral("accountDeletionStatusCard"));
  return card;
}

}  // namespace zk
