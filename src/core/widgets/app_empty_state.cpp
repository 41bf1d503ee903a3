/*
 * Builds the centred, scrolling views shown when a screen has nothing to list or a load has
 * failed. MessageStateView does the whole layout, while the derived constructors choose the badge,
 * the width limit and the optional button and hand them over ready made. ErrorRetryView also
 * retries on a signal from ServerReturns, without a click.
 */
#include "core/widgets/app_empty_state.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/widgets/app_button.h"
#include "core/widgets/icon_badge.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"
#include "platform/backend/remote/server_reachability.h"

namespace zk {

// The badge is used unchecked and must not be null. The button may be null, and then neither it
// nor the gap above it is laid out.
MessageStateView::MessageStateView(IconBadge* badge, const QString& title, const QString& message,
                                   int maxWidth, AppButton* button, QWidget* parent)
    : QScrollArea(parent), badge_(badge), button_(button) {
  // The host fills the viewport, so the stretches above and below the column have spare height to
  // share and so centre it. In a short window they shrink to nothing and the area scrolls.
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setProperty("zkTransparent", true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* host = new QWidget;
  host->setObjectName(QStringLiteral("messageStateHost"));
  auto* outer = new QVBoxLayout(host);
  outer->setContentsMargins(24, 24, 24, 24);
  outer->addStretch();
  auto* column = new QWidget(host);
  column->setMaximumWidth(maxWidth);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  badge_->setParent(column);
  badge_->setObjectName(QStringLiteral("stateIcon"));
  layout->addWidget(badge_, 0, Qt::AlignHCenter);
  layout->addSpacing(16);
  title_ = new QLabel(uiText(title), column);
  title_->setObjectName(QStringLiteral("stateTitle"));
  setTextStyle(title_, AppTextStyles::titleLarge);
  title_->setAlignment(Qt::AlignCenter);
  title_->setWordWrap(true);
  layout->addWidget(title_);
  layout->addSpacing(8);
  message_ = new QLabel(uiText(message), column);
  message_->setObjectName(QStringLiteral("stateMessage"));
  setTextStyle(message_, AppTextStyles::bodyMedium);
  setTextTone(message_, "secondary");
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  layout->addWidget(message_);
  if (button_) {
    layout->addSpacing(24);
    button_->setParent(column);
    layout->addWidget(button_, 0, Qt::AlignHCenter);
  }
  // The column takes the width it is given, up to its maximum, centred.
  column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // The column outweighs the side stretches 100 to 1 but stops at maxWidth, and the stretches
  // split what is left. With 1020 pixels inside the margins and a limit of 420, each side gets
  // 300.
  auto* centre = new QHBoxLayout;
  centre->addStretch(1);
  centre->addWidget(column, 100);
  centre->addStretch(1);
  outer->addLayout(centre);
  outer->addStretch();
  setWidget(host);
}

namespace {

// Only the presence of the label is tested, so one that is present but empty still gives a button.
AppButton* makeActionButton(const std::optional<QString>& label, std::function<void()> onAction) {
  if (!label || !onAction) return nullptr;
  auto* b = new AppButton(uiText(*label), std::move(onAction));
  b->setObjectName(QStringLiteral("emptyStateAction"));
  return b;
}

AppButton* retryButton(std::function<void()> onRetry) {
  if (!onRetry) return nullptr;
  auto* b = new AppButton(uiText("Try Again"), std::move(onRetry), MaterialIcons::refresh);
  b->setObjectName(QStringLiteral("tryAgainButton"));
  return b;
}

}  // namespace

AppEmptyState::AppEmptyState(const QString& title, const QString& message, char16_t icon,
                             std::optional<QString> actionLabel, std::function<void()> onAction,
                             QWidget* parent)
    : MessageStateView(new IconBadge(icon, 72, 34, 12,
                                     [](const AppThemeExtension& t) { return t.primary; }, 0.12),
                       title, message, 420, makeActionButton(actionLabel, std::move(onAction)), parent) {
  setObjectName(QStringLiteral("appEmptyState"));
}

// The callback is copied into the button, not moved, because the constructor body still tests and
// captures it.
ErrorRetryView::ErrorRetryView(const QString& title, const QString& message,
                               std::function<void()> onRetry, QWidget* parent)
    : MessageStateView(new IconBadge(MaterialIcons::errorOutline, 64, 34, 12,
                                     [](const AppThemeExtension& t) { return t.error; }, 0.10),
                       title, message, 440, retryButton(onRetry), parent) {
  setObjectName(QStringLiteral("errorRetryView"));
  // A load that failed while the shared server was away is tried again by
  // itself once the server works again, as "Try Again" would.
  if (onRetry) {
    connect(&backend::ServerReturns::instance(), &backend::ServerReturns::workingAgain, this, [this, onRetry] {
      // Deferred to the event loop, so the retry runs after the signal has been delivered and may
      // replace this view. If the view is destroyed first, the pending call is dropped.
      QTimer::singleShot(0, this, onRetry);
    });
  }
}

AppErrorView::AppErrorView(const QString& message, std::function<void()> onRetry, QWidget* parent)
    : ErrorRetryView(QStringLiteral("Something went wrong"), message, std::move(onRetry), parent) {
  // Runs after the base constructor, so this name replaces errorRetryView.
  setObjectName(QStringLiteral("appErrorView"));
}

}  // namespace zk
