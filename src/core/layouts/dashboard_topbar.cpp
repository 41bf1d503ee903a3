/*
 * Draws a fixed-height bar whose content is a single row widget, discarded and made again by
 * rebuild() when the context, theme, language or location changes. The bar updates nothing in the
 * row in place: counts, colours and texts are read at build time, and a BadgeButton keeps its
 * count for life. Clicks leave through the menu callback or RouteBackSource. rebuild() also
 * schedules the emptying of a cart that belongs to another scope, which waits until the rebuild
 * has ended.
 */
#include "core/layouts/dashboard_topbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

#include "core/localization/app_language_switch.h"
#include "core/constants/route_constants.h"
#include "core/layouts/shell_context.h"
#include "core/navigation/app_back_route_policy.h"
#include "core/navigation/back_press.h"
#include "core/navigation/dashboard_navigation_menu.h"
#include "core/navigation/route_back_source.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "platform/routing/router.h"

namespace zk {

namespace {

constexpr char16_t kSearchIcon = 0xe8b6;

class BadgeButton : public QToolButton {
 public:
  // `ringedInCard`: the badge's border in the bar's colour (the cart), else white (the bell).
  BadgeButton(char16_t icon, int count, const QString& tooltip, bool ringedInCard, QWidget* parent)
      : QToolButton(parent), icon_(icon), count_(count), ringedInCard_(ringedInCard) {
    setToolTip(tooltip);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(42, 42);
    setProperty("badgeCount", count);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    // The base class draws the button's own frame and hover look first. No icon is set on the
    // button, so icon and badge are painted here on top.
    QToolButton::paintEvent(e);
    const AppThemeExtension t = appThemeTokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Centred: in the 42-pixel button, (42 - 31) / 2 leaves 5.5 on each side.
    const QRectF icon((width() - 31) / 2.0, (height() - 31) / 2.0, 31, 31);
    paintMaterialIcon(p, icon, icon_, t.textPrimary, 31);
    if (count_ > 0) {
      // An orange-red pill at the top-right corner, over the icon's corner.
      const QString label = count_ >= 100 ? QStringLiteral("99+") : QString::number(count_);
      const QFont font = AppTheme::font(12, 800);
      // At least 24 wide, more with longer text: an advance of 8 gives 20 and so 24, one of 24
      // gives 36. The badge is anchored to the right edge, so it grows over the icon.
      const qreal w = std::max<qreal>(24, QFontMetricsF(font).horizontalAdvance(label) + 12);
      const QRectF badge(width() - w, 0, w, 24);
      p.setPen(QPen(ringedInCard_ ? t.surface : QColor(Qt::white), 2));
      p.setBrush(QColor(0xFF4A0A));
      // The 2-pixel pen is centred on the outline, so the shape is drawn 1 pixel inside the badge
      // to keep its border from being cut off at the button's edge. That leaves a height of 22,
      // which radius 11 turns into round ends.
      p.drawRoundedRect(badge.adjusted(1, 1, -1, -1), 11, 11);
      p.setPen(Qt::white);
      p.setFont(font);
      p.drawText(badge, Qt::AlignCenter, label);
    }
  }

 private:
  char16_t icon_;
  int count_;
  bool ringedInCard_;
};

}  // namespace

DashboardTopbar::DashboardTopbar(ShellContext* context, QString currentLocation, std::function<void()> onMenu,
                                 bool showMenuButton, QWidget* parent)
    : QWidget(parent),
      context_(context),
      location_(std::move(currentLocation)),
      onMenu_(std::move(onMenu)),
      showMenu_(showMenuButton) {
  setObjectName(QStringLiteral("dashboardTopbar"));
  // Its paint fills every pixel: nothing beneath it is painted first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedHeight(60);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (context_) connect(context_, &ShellContext::changed, this, &DashboardTopbar::rebuild);
  connect(&ThemeController::instance(), &ThemeController::themeChanged, this, &DashboardTopbar::rebuild);
  onAppLanguageChange(this, [this] { rebuild(); });
  rebuild();
}

bool DashboardTopbar::showsBackButton() const { return !AppBackRoutePolicy::isDashboardLocation(location_); }

// A missing business type does not equal "retailer", so it shows no cart. rebuild() also leaves
// the cart out on the notifications page, which this result does not reflect.
bool DashboardTopbar::showsCart() const {
  return context_ && context_->businessType() == QStringLiteral("retailer") && context_->marketplaceEnabled();
}

void DashboardTopbar::setCurrentLocation(const QString& location) {
  if (location == location_) return;
  location_ = location;
  rebuild();
}

void DashboardTopbar::paintEvent(QPaintEvent*) {
  const AppThemeExtension t = appThemeTokens();
  QPainter p(this);
  p.fillRect(rect(), t.surface);
  p.setPen(t.divider);
  p.drawLine(rect().bottomLeft(), rect().bottomRight());
}

void DashboardTopbar::rebuild() {
  const AppThemeExtension t = appThemeTokens();
  if (row_) {
    // Out of sight at once; deleted once control is back in the event loop.
    row_->hide();
    // The rebuild may have been set off by a click on a button in this very row, through a change
    // of location, so that button must survive until its signal has returned.
    row_->deleteLater();
  }
  row_ = new QWidget(this);
  auto* row = new QHBoxLayout(row_);
  row->setContentsMargins(12, 0, 16, 0);
  row->setSpacing(6);
  if (showsBackButton()) row->addWidget(new AppRouteBackButton(RouteConstants::dashboard, t.textPrimary, {}, row_));
  if (showMenu_) {
    auto* menu = new QToolButton(row_);
    menu->setObjectName(QStringLiteral("openNavigationButton"));
    menu->setToolTip(uiText("Open navigation"));
    menu->setAutoRaise(true);
    menu->setFixedSize(40, 40);
    menu->setIconSize(QSize(24, 24));
    menu->setIcon(materialIcon(MaterialIcons::menu, 24, t.textPrimary));
    connect(menu, &QToolButton::clicked, this, [this] {
      if (onMenu_) onMenu_();
    });
    row->addWidget(menu);
  }
  auto* logo = new QLabel(row_);
  logo->setObjectName(QStringLiteral("topbarLogo"));
  logo->setTextFormat(Qt::RichText);
  // The colours are written into the markup, so a theme change shows here only through a rebuild.
  logo->setText(QStringLiteral("<span style='color:%1;font-weight:800;'>Zorvi</span>"
                               "<span style='color:%2;font-weight:800;'>Kavro</span>")
                    .arg(t.primary.name(), t.primaryOrange.name()));
  logo->setFont(AppTheme::font(20, 800));
  row->addSpacing(4);
  row->addWidget(logo);
  row->addStretch();

  // This one flag adds the search button, leaves the bell unconnected and drops the cart.
  const bool onNotifications = shellPathFromLocation(location_) == RouteConstants::notifications;
  if (onNotifications) {
    auto* search = new QToolButton(row_);
    search->setObjectName(QStringLiteral("topbarSearch"));
    search->setToolTip(uiText("Search"));
    search->setAutoRaise(true);
    search->setFixedSize(40, 40);
    search->setIconSize(QSize(24, 24));
    search->setIcon(materialIcon(kSearchIcon, 24, t.textPrimary));
    connect(search, &QToolButton::clicked, this, [this] {
      showSnackBar(this, uiText("Search through your notifications using the categories below."),
                   appColorScheme().snackBarBackground);
    });
    row->addWidget(search);
  }
  // Without a context the count is 0, which draws no badge.
  auto* bell = new BadgeButton(MaterialIcons::notificationsNone, context_ ? context_->unreadNotificationCount() : 0,
                               uiText("Notifications"), false, row_);
  bell->setObjectName(QStringLiteral("topbarNotifications"));
  // On the notifications page itself the bell does nothing.
  if (!onNotifications) {
    connect(bell, &QToolButton::clicked, this,
            [this] { RouteBackSource::pushWithSource(this, RouteConstants::notifications); });
  }
  row->addWidget(bell);
  if (!onNotifications && showsCart()) {
    auto* cart = new BadgeButton(MaterialIcons::shoppingCart, context_ ? context_->cartItemCount() : 0, uiText("Cart"),
                                 true, row_);
    cart->setObjectName(QStringLiteral("topbarCart"));
    connect(cart, &QToolButton::clicked, this, [this] { RouteBackSource::pushWithSource(this, RouteConstants::marketplaceCart); });
    row->addSpacing(10);
    row->addWidget(cart);
  }
  // A cart of another user or business is emptied once this build is shown.
  if (context_ && context_->cartBelongsElsewhere()) {
    // Left to the event loop because rebuild() may itself be running from the context's changed
    // signal, and clearing the cart here could set off another rebuild inside this one. The timer
    // is tied to the bar and is dropped with it.
    QPointer<ShellContext> context = context_;
    QTimer::singleShot(0, this, [context] {
      // Several rebuilds in a row each queue a timer, so the condition is tested again when one
      // fires, as is the context, which may be gone.
      if (context && context->cartBelongsElsewhere()) context->clearCartForScopeChange();
    });
  }
  layout()->addWidget(row_);
}

}  // namespace zk
