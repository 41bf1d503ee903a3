/*
 * Builds the shell's menu as one disposable widget tree: a header, rows by section in a scroll
 * area, and the version line. A change of context, theme, language or location ends in rebuild(),
 * which makes the tree anew and keeps just the avatar. A click on a row hands its item to
 * choose(), which stores what the action needs in a PendingAction, lets the subclass close itself
 * through beforeAction(), and leaves the rest to runAction() in a later event. From there the work
 * is done by static functions holding guarded pointers, as the panel may be gone by then.
 */
#include "core/layouts/dashboard_navigation_panel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/localization/app_language_switch.h"
#include "core/constants/route_constants.h"
#include "core/layouts/business_profile_avatar.h"
#include "core/layouts/shell_context.h"
#include "core/navigation/route_back_source.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/logout_confirmation_dialog.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/painted_looks.h"
#include "core/widgets/ui_text.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/router.h"

namespace zk {

namespace {

// Keeps letters and digits only, so "Help & Support" gives "navItem_HelpSupport". It is fed the
// untranslated label, which keeps the name the same in each language; labels that differ just in
// spaces or signs would share a name.
QString objectNameFor(const QString& label) {
  QString out = QStringLiteral("navItem_");
  for (QChar c : label) {
    if (c.isLetterOrNumber()) out += c;
  }
  return out;
}

// One menu row: icon and label, highlighted when active.
class NavItemButton : public QAbstractButton {
 public:
  NavItemButton(const DashboardNavigationItem& item, bool active, QWidget* parent)
      : QAbstractButton(parent), item_(item), active_(active) {
    setObjectName(objectNameFor(item.label));
    setText(uiText(item.label));
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(40);
    setProperty("active", active);
    // Makes Qt repaint the row when the pointer enters or leaves, which the underMouse() highlight
    // in paintEvent() depends on.
    setAttribute(Qt::WA_Hover);
  }
  bool isActive() const { return active_; }
  // The unread count drawn as an orange pill at the end of the notifications entry.
  void setBadgeCount(int count) {
    badge_ = count;
    setProperty("badgeCount", count);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppThemeExtension t = appThemeTokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // In a row 264 wide this spans x 8 to 256: the icon cell starts at 18, the text at 52, and the
    // pill ends at 248.
    const QRectF r = QRectF(rect()).adjusted(8, 2, -8, -2);
    if (active_ || underMouse()) {
      QPainterPath path;
      path.addRoundedRect(r, 10, 10);
      p.fillPath(path, active_ ? withOpacity(t.primary, 0.12) : withOpacity(t.textSecondary, 0.08));
    }
    // Destructive wins over active: such an entry keeps the error colour for icon and text even
    // when it is the current one.
    const QColor fg = item_.destructive ? t.error : (active_ ? t.primary : t.textPrimary);
    paintMaterialIcon(p, QRectF(r.left() + 10, r.top(), 24, r.height()), active_ ? item_.activeIcon : item_.icon,
                      fg, 20);
    p.setPen(fg);
    p.setFont(AppTheme::font(14, active_ ? 700 : 500));
    p.drawText(QRectF(r.left() + 44, r.top(), r.width() - 48, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
               text());
    // Zero or a negative count draws no pill; 99 is written out, 100 and above become "99+".
    if (badge_ >= 1) {
      const QString label = badge_ >= 100 ? QStringLiteral("99+") : QString::number(badge_);
      const QFont font = AppTheme::font(11, 800);
      // The width follows the text but is at least 22: an advance of 6 gives 20 and so 22, an
      // advance of 20 gives 34. The right edge stays put, so the pill grows to the left.
      const qreal w = std::max<qreal>(22, QFontMetricsF(font).horizontalAdvance(label) + 14);
      const QRectF pill(r.right() - w - 8, r.center().y() - 10, w, 20);
      QPainterPath pillPath;
      pillPath.addRoundedRect(pill, 10, 10);
      p.fillPath(pillPath, QColor(0xFF5E00));
      p.setPen(Qt::white);
      p.setFont(font);
      p.drawText(pill, Qt::AlignCenter, label);
    }
  }
  QSize sizeHint() const override { return {240, 40}; }

 private:
  DashboardNavigationItem item_;
  bool active_;
  int badge_ = 0;
};

// The profile's type as stored ("retailer"), "Business" without one; in Hindi, the type's word.
QString typeLabel(const std::optional<QString>& type) {
  if (!type || type->isEmpty()) return uiText("Business");
  return uiText(*type);
}

}  // namespace

DashboardNavigationPanel::DashboardNavigationPanel(ShellContext* context, QString currentLocation, QWidget* parent)
    : QWidget(parent), context_(context), location_(std::move(currentLocation)) {
  setFixedWidth(264);
  // Its paint fills every pixel: nothing beneath it is painted first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (context_) connect(context_, &ShellContext::changed, this, &DashboardNavigationPanel::rebuild);
  connect(&ThemeController::instance(), &ThemeController::themeChanged, this, &DashboardNavigationPanel::rebuild);
  onAppLanguageChange(this, [this] { rebuild(); });
  rebuild();
}

QString DashboardNavigationPanel::versionLine() { return uiText("Version ") + appVersionText(); }

// The early return spares a rebuild that would replace the scroll area and so lose how far the
// menu was scrolled.
void DashboardNavigationPanel::setCurrentLocation(const QString& location) {
  if (location == location_) return;
  location_ = location;
  rebuild();
}

void DashboardNavigationPanel::paintEvent(QPaintEvent*) {
  const AppThemeExtension t = appThemeTokens();
  QPainter p(this);
  // The fill has to cover the whole rect: the widget is marked opaque, so Qt clears nothing first
  // and a gap would show stale pixels. The divider goes on top, along the right edge.
  p.fillRect(rect(), t.surface);
  p.setPen(t.divider);
  p.drawLine(rect().topRight(), rect().bottomRight());
}

// Reads the context's present values. Without a context there is no business type, and invoice
// templates and marketplace both count as enabled.
void DashboardNavigationPanel::rebuild() {
  const AppThemeExtension t = appThemeTokens();
  const std::optional<QString> type = context_ ? context_->businessType() : std::nullopt;
  sections_ = DashboardNavigationMenu::sections(type, context_ ? context_->invoiceTemplatesEnabled() : true,
                                                context_ ? context_->marketplaceEnabled() : true);
  // Hidden so that the old tree takes no room in the layout while it waits for deletion. Deleting
  // it here at once would also destroy the avatar, which is a child of the old header until it is
  // moved below.
  if (content_) {
    content_->hide();
    content_->deleteLater();
  }
  content_ = new QWidget(this);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 16, 0, 12);
  column->setSpacing(0);

  // Header: the business's avatar, name and type.
  auto* header = new QWidget(content_);
  header->setObjectName(QStringLiteral("navHeader"));
  auto* hl = new QHBoxLayout(header);
  hl->setContentsMargins(18, 4, 18, 12);
  hl->setSpacing(12);
  const QString stored = context_ ? context_->businessName().trimmed() : QString();
  const QString name = stored.isEmpty() ? uiText("Your Business") : stored;
  // Made without a cache, since the next line supplies it for a new avatar and a kept one alike.
  if (!avatar_) avatar_ = new BusinessProfileAvatar(nullptr, header);
  avatar_->setImageCache(context_ ? context_->imageCache() : nullptr);
  avatar_->setBusiness(context_ ? context_->businessLogoUrl() : QString(), name);
  // One avatar across rebuilds, so the logo is not fetched and faded in again on every change.
  hl->addWidget(avatar_, 0, Qt::AlignTop);
  // Adding a kept avatar to the new header's layout changes its parent, and Qt hides a widget
  // whose parent changes, so it has to be shown again.
  avatar_->show();
  auto* names = new QVBoxLayout;
  names->setSpacing(3);
  auto* nameLabel = new QLabel(header);
  nameLabel->setObjectName(QStringLiteral("navBusinessName"));
  setLabelLook(nameLabel, t.textPrimary, 15, 700);
  // Measured with the label's own font, so this has to follow setLabelLook(); a name wider than
  // 170 pixels ends in an ellipsis.
  nameLabel->setText(QFontMetrics(nameLabel->font()).elidedText(name, Qt::ElideRight, 170));
  names->addWidget(nameLabel);
  auto* typeText = new QLabel(uiText(typeLabel(type)), header);
  typeText->setObjectName(QStringLiteral("navBusinessType"));
  setLabelLook(typeText, t.textSecondary, 12, 500);
  names->addWidget(typeText);
  auto* chip = new QWidget(header);
  chip->setObjectName(QStringLiteral("navBusinessCodeChip"));
  paintRoundedBackground(chip, {withOpacity(t.primary, 0.10), {}, 0, 8, {}});
  auto* chipRow = new QHBoxLayout(chip);
  chipRow->setContentsMargins(6, 2, 8, 2);
  chipRow->setSpacing(4);
  auto* chipIcon = new QLabel(chip);
  chipIcon->setPixmap(materialIconPixmap(MaterialIcons::storefront, 12, t.primary, devicePixelRatioF()));
  chipRow->addWidget(chipIcon);
  auto* code = new QLabel(businessCodeText(context_ ? context_->businessId() : std::nullopt), chip);
  code->setObjectName(QStringLiteral("navBusinessCode"));
  setLabelLook(code, t.primary, 11, 700);
  chipRow->addWidget(code);
  names->addWidget(chip, 0, Qt::AlignLeft);
  hl->addLayout(names, 1);
  column->addWidget(header);

  auto* scroll = new QScrollArea(content_);
  scroll->setProperty("zkTransparent", true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* list = new QWidget;
  auto* ll = new QVBoxLayout(list);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->setSpacing(0);
  // Each section, the first too, opens with a divider, which thus also parts the menu from the
  // header.
  for (size_t s = 0; s < sections_.size(); ++s) {
    auto* divider = new QFrame(list);
    divider->setFixedHeight(1);
    paintRoundedBackground(divider, {t.divider, {}, 0, 0, QMargins(16, 0, 16, 0)});
    ll->addSpacing(6);
    ll->addWidget(divider);
    ll->addSpacing(6);
    for (const DashboardNavigationItem& item : sections_[s]) {
      const bool active = NavigationRouteMatcher::isItemActive(item.path, location_);
      auto* button = new NavItemButton(item, active, list);
      if (item.path && *item.path == RouteConstants::notifications && context_)
        button->setBadgeCount(context_->unreadNotificationCount());
      // The item is captured by value because the next rebuild() replaces sections_, while this
      // button lives on until its deferred deletion.
      connect(button, &QAbstractButton::clicked, this, [this, item] { choose(item); });
      ll->addWidget(button);
    }
  }
  ll->addStretch();
  // The list has no parent until here, where the scroll area takes ownership of it.
  scroll->setWidget(list);
  column->addWidget(scroll, 1);

  auto* version = new QLabel(versionLine(), content_);
  version->setObjectName(QStringLiteral("navVersion"));
  version->setAlignment(Qt::AlignCenter);
  setLabelLook(version, t.textSecondary, 12, 500);
  setLabelBox(version, QMargins(0, 8, 0, 0));
  column->addWidget(version);
  layout()->addWidget(content_);
}

void DashboardNavigationPanel::choose(const DashboardNavigationItem& item) {
  // Everything the action needs is taken now: the drawer closes itself first and is gone by the
  // time the action runs, after this event (the action may replace the shell itself).
  PendingAction action;
  action.item = item;
  action.router = routing::Router::of(this);
  action.context = context_;
  action.dialogParent = window();
  // The marketplace management route alone goes through RouteBackSource, which is given the panel
  // and so has to be called before the drawer closes. Other items use their path unchanged, and an
  // item without a path leaves the target empty.
  if (item.action == DashboardNavigationAction::route && item.path && *item.path == RouteConstants::manageMarketplace) {
    action.target = RouteBackSource::withSource(this, *item.path);
  } else if (item.path) {
    action.target = *item.path;
  }
  // No member is touched after this call, since the drawer's callback may lead to the panel's
  // deletion.
  beforeAction();
  // The timer is not tied to the panel, whose deletion would cancel it, but to the router, or to
  // the context if there is no router. If that object dies first the action is dropped; with
  // neither, nothing is scheduled.
  QObject* anchor = action.router ? static_cast<QObject*>(action.router.data())
                                  : static_cast<QObject*>(action.context.data());
  if (!anchor) return;
  QTimer::singleShot(0, anchor, [action] { runAction(action); });
}

// The pointers may have become null between the click and now, so the navigation and share cases
// test theirs first; confirmLogout() does its own checks.
void DashboardNavigationPanel::runAction(const PendingAction& action) {
  routing::Router* router = action.router;
  switch (action.item.action) {
    case DashboardNavigationAction::route:
      if (router && !action.target.isEmpty()) router->go(action.target);
      return;
    case DashboardNavigationAction::helpSupport:
      if (router && !action.target.isEmpty()) router->push(action.target);
      return;
    case DashboardNavigationAction::shareZorviKavro:
      if (action.context) action.context->shareApp();
      return;
    case DashboardNavigationAction::logout:
      fireAndForget(confirmLogout(action.dialogParent, action.context, action.router), QStringLiteral("Logout"));
      return;
  }
}

// The guarded pointers are taken by value: they live in the coroutine's frame and turn null if
// their object dies while it is suspended. That is why the context is tested again after the
// dialog has been answered.
QCoro::Task<void> DashboardNavigationPanel::confirmLogout(QPointer<QWidget> parent, QPointer<ShellContext> context,
                                                          QPointer<routing::Router> router) {
  if (!context) co_return;
  QCoro::Task<bool> asking = context->hasLocalDrafts();
  const bool drafts = co_await asking;
  const QString message = drafts ? QStringLiteral("You have local drafts. They will be deleted from this device on logout.")
                                 : QStringLiteral("You will be signed out from this device.\nYou can login again anytime.");
  QCoro::Task<bool> confirming = showLogoutConfirmationDialog(parent, uiText(message));
  const bool yes = co_await confirming;
  if (!yes || !context) co_return;
  context->logout(QStringLiteral("user_logout"));
  if (router) router->go(RouteConstants::login);
}

DashboardSidebar::DashboardSidebar(ShellContext* context, QString currentLocation, QWidget* parent)
    : DashboardNavigationPanel(context, std::move(currentLocation), parent) {
  setObjectName(QStringLiteral("dashboardSidebar"));
}

DashboardDrawer::DashboardDrawer(ShellContext* context, QString currentLocation, std::function<void()> close,
                                 QWidget* parent)
    : DashboardNavigationPanel(context, std::move(currentLocation), parent), close_(std::move(close)) {
  setObjectName(QStringLiteral("dashboardDrawer"));
}

// Runs inside choose(), before the action is scheduled. Without a callback the drawer does nothing
// here and the action still follows.
void DashboardDrawer::beforeAction() {
  if (close_) close_();
}

}  // namespace zk
