/*
 * Builds two account notices: a centred card with support and logout buttons, and a banner with an
 * optional date line. Both assemble their child widgets once, in the constructor, and take their
 * actions as callbacks. Contact Support builds a mail link and hands it to a link opener shared by
 * all views; if that fails, a snack bar shows the address instead. The texts are translated at
 * construction and are not refreshed here afterwards.
 */
#include "core/layouts/account_deleted_view.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/icon_badge.h"
#include "core/services/link_launcher.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"

namespace zk {

namespace {

// Returns a reference to one static function object, so setLinkOpener() can assign through it and
// every view uses the replacement from then on. The default is created on first use.
std::function<bool(const QUrl&)>& linkOpener() {
  static std::function<bool(const QUrl&)> opener = [](const QUrl& url) { return DesktopLinkLauncher().open(url); };
  return opener;
}

}  // namespace

AccountDeletedView::AccountDeletedView(std::function<void()> onLogout, QString title, QString message,
                                       QString supportEmail, QWidget* parent)
    : QWidget(parent), onLogout_(std::move(onLogout)), title_(std::move(title)), supportEmail_(std::move(supportEmail)) {
  setObjectName(QStringLiteral("accountDeletedView"));
  // A plain QWidget subclass does not paint a style sheet background without this attribute, so
  // the page colour set below would not appear.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#accountDeletedView{background:#F8FAFC;}"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(24, 24, 24, 24);
  auto* card = new QFrame(this);
  card->setObjectName(QStringLiteral("accountDeletedCard"));
  card->setMaximumWidth(460);
  // The id selector keeps the border and white fill on the card itself, and the second rule keeps
  // its labels free of a border and fill of their own. Labels with their own style sheet, such as
  // the support line, still set their colours.
  card->setStyleSheet(QStringLiteral("#accountDeletedCard{background:white;border:1px solid #E2E8F0;border-radius:20px;}"
                                     "#accountDeletedCard QLabel{border:none;background:transparent;}"));
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(28, 28, 28, 28);
  layout->setSpacing(0);
  auto* badge = new IconBadge(MaterialIcons::personOff, 72, 36, 36,
                              [](const AppThemeExtension&) { return QColor(0xD32F2F); }, 0.12, card);
  layout->addWidget(badge, 0, Qt::AlignHCenter);
  layout->addSpacing(20);
  // Uses title_ and not the parameter, which was moved from in the initialiser list. The same
  // holds for supportEmail_ further down; message is not stored, so its parameter is still intact.
  auto* heading = new QLabel(uiText(title_), card);
  heading->setObjectName(QStringLiteral("accountDeletedTitle"));
  heading->setAlignment(Qt::AlignCenter);
  heading->setWordWrap(true);
  heading->setFont(AppTheme::font(22, 800));
  heading->setStyleSheet(QStringLiteral("color:#0F172A;"));
  layout->addWidget(heading);
  layout->addSpacing(10);
  auto* body = new QLabel(uiText(message), card);
  body->setObjectName(QStringLiteral("accountDeletedMessage"));
  body->setAlignment(Qt::AlignCenter);
  body->setWordWrap(true);
  body->setFont(AppTheme::font(14, 400));
  body->setStyleSheet(QStringLiteral("color:#475569;"));
  layout->addWidget(body);
  layout->addSpacing(18);
  auto* support = new QLabel(uiText("Support: ") + supportEmail_, card);
  support->setObjectName(QStringLiteral("accountDeletedSupport"));
  support->setAlignment(Qt::AlignCenter);
  // Lets the user select and copy the address with the mouse, which helps when no mail program
  // opens.
  support->setTextInteractionFlags(Qt::TextSelectableByMouse);
  support->setFont(AppTheme::font(13, 600));
  support->setStyleSheet(QStringLiteral("color:#0D47A1;background:#EFF6FF;border-radius:10px;padding:10px;"));
  layout->addWidget(support);
  layout->addSpacing(20);
  // The button is created without a parent; adding it to the card's layout makes the card its
  // parent, and so its owner. The same goes for the logout button.
  auto* contact = new AppButton(uiText("Contact Support"), [this] { contactSupport(); }, MaterialIcons::supportAgent,
                                AppButtonVariant::primary, false, true);
  contact->setObjectName(QStringLiteral("contactSupportButton"));
  layout->addWidget(contact);
  layout->addSpacing(10);
  auto* logout = new AppButton(uiText("Logout"), [this] {
    // An empty callback is allowed: the button then does nothing, where calling it would throw
    // std::bad_function_call.
    if (onLogout_) onLogout_();
  }, MaterialIcons::logout, AppButtonVariant::secondary, false, true);
  logout->setObjectName(QStringLiteral("accountDeletedLogoutButton"));
  layout->addWidget(logout);
  // Equal stretches above and below keep the card in the vertical middle of the page.
  outer->addStretch();
  outer->addWidget(card, 0, Qt::AlignHCenter);
  outer->addStretch();
}

// Setting scheme, path and query separately leaves the escaping to QUrl, so the spaces in the
// subject do not break the link.
QUrl AccountDeletedView::supportMailLink() const {
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(supportEmail_);
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("subject"), QStringLiteral("ZorviKavro account support"));
  url.setQuery(query);
  return url;
}

void AccountDeletedView::contactSupport() {
  // The opener is replaceable code that may run an event loop, during which this view could be
  // deleted. The guarded pointer becomes null in that case, and the check below keeps the snack
  // bar from using a dead object.
  QPointer<AccountDeletedView> self(this);
  bool opened = false;
  try {
    // A false result and an exception count the same, as not opened. This also covers an empty
    // opener, whose call throws.
    opened = linkOpener()(supportMailLink());
  } catch (...) {
    opened = false;
  }
  if (!opened && self) {
    showSnackBar(this, uiText("Email support at ") + supportEmail_, appColorScheme().snackBarBackground);
  }
}

// Replaces the opener for the whole process, not for one view, so a test that sets it affects
// later views until it is set again.
void AccountDeletedView::setLinkOpener(std::function<bool(const QUrl&)> opener) {
  linkOpener() = std::move(opener);
}

// Lays out a badge on the left and a column of texts on the right; the column has the stretch
// factor and takes the remaining width.
AccountDeletionScheduledBanner::AccountDeletionScheduledBanner(std::optional<QDateTime> scheduledAt,
                                                               std::function<void()> onViewRequest,
                                                               QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("accountDeletionScheduledBanner"));
  setStyleSheet(QStringLiteral("#accountDeletionScheduledBanner{background:#FFF7ED;border:1px solid #FFEDD5;"
                               "border-radius:14px;} #accountDeletionScheduledBanner QLabel{border:none;"
                               "background:transparent;}"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 14, 14, 14);
  row->setSpacing(12);
  auto* badge = new IconBadge(MaterialIcons::calendarMonth, 40, 22, 12,
                              [](const AppThemeExtension&) { return QColor(0xF57C00); }, 0.14, this);
  row->addWidget(badge, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  column->setSpacing(4);
  auto* title = new QLabel(uiText("Account deletion scheduled"), this);
  title->setObjectName(QStringLiteral("deletionBannerTitle"));
  title->setFont(AppTheme::font(15, 700));
  title->setStyleSheet(QStringLiteral("color:#9A3412;"));
  column->addWidget(title);
  auto* text = new QLabel(
      uiText("Your account is scheduled for deletion/deactivation. Contact support if you need help."), this);
  text->setWordWrap(true);
  text->setFont(AppTheme::font(13, 500));
  text->setStyleSheet(QStringLiteral("color:#7C2D12;"));
  column->addWidget(text);
  // The date label is created only when there is something to show, so without a date the column
  // has no empty row or extra spacing.
  const QString line = scheduledLine(scheduledAt);
  if (!line.isEmpty()) {
    auto* date = new QLabel(line, this);
    date->setObjectName(QStringLiteral("deletionBannerDate"));
    date->setFont(AppTheme::font(13, 600));
    date->setStyleSheet(QStringLiteral("color:#9A3412;"));
    column->addWidget(date);
  }
  // The callback is moved into the button and the banner keeps no copy of it.
  auto* view = new AppButton(uiText("View Request"), std::move(onViewRequest), MaterialIcons::arrowForward,
                             AppButtonVariant::text, false, false, std::nullopt, QColor(0xF57C00));
  view->setObjectName(QStringLiteral("viewDeletionRequestButton"));
  column->addWidget(view, 0, Qt::AlignLeft);
  row->addLayout(column, 1);
}

// An invalid QDateTime is treated like a missing one. A valid one is converted to local time
// first, so a date given in UTC may show a different hour or even day.
QString AccountDeletionScheduledBanner::scheduledLine(const std::optional<QDateTime>& scheduledAt) {
  if (!scheduledAt || !scheduledAt->isValid()) return {};
  return uiText("Scheduled date: ") + DateTimeUtils::formatDateTime(scheduledAt->toLocalTime());
}

}  // namespace zk
