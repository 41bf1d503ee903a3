/*
 * Builds a scrollable full-window page with one action button, which the maintenance and
 * forced-update views fill with their own texts, and a banner for announcements. The page is laid
 * out once in its constructor; afterwards setRetrying() changes the button's loading state. The
 * banner keeps the current content, the tap action and the key of the last dismissed announcement.
 * Setting or dismissing an announcement goes through refresh(), which decides from that state
 * whether to show and updates the child widgets, while paintEvent() draws the box from the same
 * colour table.
 */
#include "core/layouts/app_control_views.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/icon_badge.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/painted_looks.h"
#include "core/widgets/ui_text.h"

namespace zk {

// Nests the parts as scroll area, holder, column, so that a small window scrolls the page instead
// of cutting it off. Widgets made without a parent get their owner later: the scroll area takes
// the holder, and the column's layout hands the button to the column.
AppControlPage::AppControlPage(char16_t icon, bool orangeAccent, const QString& title,
                               const QString& message, const QString& buttonLabel,
                               char16_t buttonIcon, std::function<void()> action, bool loading,
                               QWidget* parent)
    : QWidget(parent) {
  setSurface(this, "page");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setProperty("zkTransparent", true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  outer->addWidget(scroll);

  auto* holder = new QWidget;
  auto* centre = new QVBoxLayout(holder);
  centre->setContentsMargins(24, 24, 24, 24);
  auto* column = new QWidget(holder);
  column->setMaximumWidth(440);
  column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  const double alpha = orangeAccent ? 0.14 : 0.12;
  auto* badge = new IconBadge(
      icon, 72, 36, 36,
      [orangeAccent](const AppThemeExtension& t) { return orangeAccent ? t.primaryOrange : t.primary; },
      alpha, column);
  badge->setObjectName(QStringLiteral("appControlIcon"));
  layout->addWidget(badge, 0, Qt::AlignHCenter);
  layout->addSpacing(24);

  title_ = new QLabel(uiText(title), column);
  title_->setObjectName(QStringLiteral("appControlTitle"));
  title_->setAlignment(Qt::AlignCenter);
  title_->setWordWrap(true);
  setTextStyle(title_, AppTextStyles::headlineSmall);
  title_->setStyleSheet(QStringLiteral("font-weight:800;"));
  layout->addWidget(title_);
  layout->addSpacing(12);

  // The message is shown exactly as given, also when empty.
  message_ = new QLabel(uiText(message), column);
  message_->setObjectName(QStringLiteral("appControlMessage"));
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  setTextStyle(message_, AppTextStyles::bodyMedium);
  setTextTone(message_, "secondary");
  layout->addWidget(message_);
  layout->addSpacing(24);

  button_ = new AppButton(uiText(buttonLabel), std::move(action), buttonIcon, AppButtonVariant::primary,
                          loading, true);
  button_->setObjectName(QStringLiteral("appControlAction"));
  layout->addWidget(button_);

  // The column takes the width up to its 440, centred; the button spans it whatever the texts.
  auto* across = new QHBoxLayout;
  // The 1:1000:1 stretch gives the column nearly all the width until its maximum stops it; the
  // side stretches then share the rest. In a holder 800 wide, 752 remain inside the margins, the
  // column takes 440 and each side gets 156.
  across->setContentsMargins(0, 0, 0, 0);
  across->addStretch(1);
  across->addWidget(column, 1000);
  across->addStretch(1);
  centre->addStretch();
  centre->addLayout(across);
  centre->addStretch();
  // Set last, because QScrollArea needs the widget's layout in place before it takes the widget.
  scroll->setWidget(holder);
}

// The initial retrying state goes to the button through the base constructor; later changes go
// through setRetrying().
MaintenanceModeView::MaintenanceModeView(const QString& message, std::function<void()> onRetry,
                                         bool retrying, QWidget* parent)
    : AppControlPage(MaterialIcons::construction, false, QStringLiteral("Maintenance Mode"), message,
                     QStringLiteral("Retry"), MaterialIcons::refresh, std::move(onRetry), retrying, parent) {
  setObjectName(QStringLiteral("maintenanceModeView"));
}

void MaintenanceModeView::setRetrying(bool retrying) { actionButton()->setLoading(retrying); }

// The button starts without progress, and this class adds no setter for it, unlike the maintenance
// page.
ForceUpdateView::ForceUpdateView(const QString& message, std::function<void()> onUpdate, QWidget* parent)
    : AppControlPage(MaterialIcons::systemUpdate, true, QStringLiteral("Update Required"), message,
                     QStringLiteral("Update App"), MaterialIcons::openInNew, std::move(onUpdate), false,
                     parent) {
  setObjectName(QStringLiteral("forceUpdateView"));
}

// ---- announcement banner ------------------------------------------------------

AnnouncementBannerColors AnnouncementBannerColors::forType(const QString& type) {
  // The match is exact and case-sensitive, so "Warning" or an empty type gets the info colours at
  // the end.
  if (type == QLatin1String("warning")) {
    return {QColor(0xFFF7ED), QColor(0xFFEDD5), QColor(0xF57C00), QColor(0x9A3412), MaterialIcons::warning};
  }
  if (type == QLatin1String("success")) {
    return {QColor(0xE8F5E9), QColor(0xC8E6C9), QColor(0x2E7D32), QColor(0x1B5E20),
            MaterialIcons::checkCircleOutline};
  }
  if (type == QLatin1String("error")) {
    return {QColor(0xFFEBEE), QColor(0xFFCDD2), QColor(0xD32F2F), QColor(0xB71C1C), MaterialIcons::errorOutline};
  }
  return {QColor(0xEFF6FF), QColor(0xDBEAFE), QColor(0x0D47A1), QColor(0x1E3A8A), MaterialIcons::infoOutline};
}

// Builds the child widgets without content; refresh() fills in texts, icons and colours. The
// layout margins must stay in step with the box that paintEvent() draws, or the content would no
// longer sit evenly inside it.
AppAnnouncementBanner::AppAnnouncementBanner(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("appAnnouncementBanner"));
  auto* outer = new QHBoxLayout(this);
  // 12 margin left and right, 8 above and below, then 12 of padding inside the box.
  outer->setContentsMargins(12 + 12, 8 + 12, 12 + 12, 8 + 12);
  outer->setSpacing(10);
  icon_ = new QLabel(this);
  icon_->setFixedSize(22, 22);
  outer->addWidget(icon_, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("announcementTitle"));
  title_->setWordWrap(true);
  title_->setFont(AppTheme::font(14, 800));
  body_ = new QLabel(this);
  body_->setObjectName(QStringLiteral("announcementBody"));
  body_->setWordWrap(true);
  body_->setFont(AppTheme::font(13, 600));
  texts->addWidget(title_);
  texts->addWidget(body_);
  outer->addLayout(texts, 1);
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("announcementDismiss"));
  close->setToolTip(uiText("Dismiss"));
  close->setAutoRaise(true);
  close->setFixedSize(28, 28);
  close->setCursor(Qt::PointingHandCursor);
  connect(close, &QToolButton::clicked, this, &AppAnnouncementBanner::dismiss);
  // Kept as a plain QWidget pointer; refresh() casts it back to QToolButton, so it must stay one.
  close_ = close;
  outer->addWidget(close, 0, Qt::AlignTop);
  // Explicitly hidden, so that showing the parent does not bring up an empty banner before the
  // first setAnnouncement().
  hide();
}

// Both texts are required. The key covers the texts alone: after "Sale" with body "Today" is
// dismissed as "Sale|Today", a change of type leaves it hidden, while a new body "Tomorrow" makes
// another key and shows it again.
bool AppAnnouncementBanner::shouldShow(const AnnouncementContent& c, const QString& dismissedKey) {
  if (!c.enabled || c.title.isEmpty() || c.body.isEmpty()) return false;
  return dismissedKey != c.title + QLatin1Char('|') + c.body;
}

// Replaces the tap action along with the content, so a call without onTap removes the earlier one.
// The dismissed key is left alone: setting the same announcement again does not bring it back.
void AppAnnouncementBanner::setAnnouncement(const AnnouncementContent& content, std::function<void()> onTap) {
  content_ = content;
  onTap_ = std::move(onTap);
  refresh();
}

// The key must be built the same way as in shouldShow(), or the banner would stay up after being
// dismissed. Only one key is held, so dismissing a second announcement forgets the first.
void AppAnnouncementBanner::dismiss() {
  dismissed_ = content_.title + QLatin1Char('|') + content_.body;
  refresh();
}

bool AppAnnouncementBanner::isShowing() const { return shouldShow(content_, dismissed_); }

void AppAnnouncementBanner::refresh() {
  if (!isShowing()) {
    hide();
    return;
  }
  const AnnouncementBannerColors c = AnnouncementBannerColors::forType(content_.type);
  // The pixmap is rendered for the screen's pixel ratio at the time of this call, to stay sharp on
  // scaled displays.
  icon_->setPixmap(materialIconPixmap(c.icon, 22, c.accent, devicePixelRatioF()));
  title_->setText(uiText(content_.title));
  setLabelColor(title_, QColor(c.accent.rgb()));
  body_->setText(uiText(content_.body));
  setLabelColor(body_, QColor(c.body.rgb()));
  static_cast<QToolButton*>(close_)->setIcon(materialIcon(MaterialIcons::close, 18, c.accent));
  setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
  show();
  // paintEvent() takes its colours from the content's type, and show() does nothing on a banner
  // already visible, so a changed type needs this repaint.
  update();
}

// Counts as a tap only when the left button is released inside the widget; dragging out before
// letting go cancels it.
void AppAnnouncementBanner::mouseReleaseEvent(QMouseEvent* e) {
  if (onTap_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
    // Runs a copy, because the action may call setAnnouncement() and replace onTap_ while it is
    // still executing. No member is touched after the call, so the action may also delete the
    // banner.
    auto tap = onTap_;
    tap();
    return;
  }
  QFrame::mouseReleaseEvent(e);
}

void AppAnnouncementBanner::paintEvent(QPaintEvent*) {
  const AnnouncementBannerColors c = AnnouncementBannerColors::forType(content_.type);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // The extra half pixel centres the 1-wide pen on whole pixels. At a width of 400 the outline
  // runs from 12.5 to 387.5, so its strokes fill 12 to 13 and 387 to 388 and leave the 12 margin
  // on both sides.
  path.addRoundedRect(QRectF(rect()).adjusted(12.5, 8.5, -12.5, -8.5), 12, 12);
  p.fillPath(path, c.background);
  p.setPen(QPen(c.border, 1));
  p.drawPath(path);
}

}  // namespace zk
