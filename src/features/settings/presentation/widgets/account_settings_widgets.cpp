/*
 * Builds the rows, section boxes and cards of the account settings screens, and holds the small
 * helpers for dialogs, links and layout clean-up that go with them. A screen describes a row in a
 * SettingsTileLook, settingsTile turns it into a SettingsTapFrame, and settingsSection or
 * SecurityInfoCard takes over the rows it is given by reparenting them, so a row belongs to its
 * box from then on. Colours are read from the current theme while a widget is built and written
 * into its style sheet, so an existing widget keeps them until it is built again.
 */
#include "features/settings/presentation/widgets/account_settings_widgets.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "core/connectivity/connectivity_state.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/logout_confirmation_dialog.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"

namespace zk {

SettingsTapFrame::SettingsTapFrame(std::function<void()> onTap, QWidget* parent) : QFrame(parent) {
  setOnTap(std::move(onTap));
}

void SettingsTapFrame::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  // The hand cursor depends only on there being an action, not on the enabled state, which is why
  // settingsTile passes an empty action for a disabled row.
  setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SettingsTapFrame::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->pos()) && isTappable()) {
    // The action runs from a local copy because it may call setOnTap or delete this frame, which
    // would destroy the function while it is running. The return right after it keeps the frame
    // from being touched again.
    auto action = onTap_;
    action();
    return;
  }
  QFrame::mouseReleaseEvent(e);
}

QLabel* settingsText(const QString& text, int pixelSize, const QColor& color, int weight, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Plain text keeps angle brackets in a name or message from being read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3; background: transparent;")
                           .arg(color.name())
                           .arg(pixelSize)
                           .arg(weight));
  return label;
}

QLabel* chevronLabel(QWidget* parent, std::optional<QColor> color) {
  return new IconLabel(MaterialIcons::chevronRight, 22, color.value_or(appThemeTokens().textSecondary), parent);
}

SettingsTapFrame* settingsTile(const SettingsTileLook& tileLook, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* tile = new SettingsTapFrame(tileLook.enabled ? tileLook.onTap : std::function<void()>(), parent);
  tile->setObjectName(tileLook.objectName);
  tile->setEnabled(tileLook.enabled);
  // A style sheet selector writes the namespace separator as two dashes, so this matches
  // zk::SettingsTapFrame and not the labels inside it.
  tile->setStyleSheet(QStringLiteral("zk--SettingsTapFrame { background: transparent; }"));
  auto* row = new QHBoxLayout(tile);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(12);
  const QColor iconColor = tileLook.iconColor.value_or(t.primary);
  // A leading widget wins over the icon and becomes a child of the tile. With neither, the texts
  // start at the left margin.
  if (tileLook.leading) {
    tileLook.leading->setParent(tile);
    row->addWidget(tileLook.leading, 0, Qt::AlignVCenter);
  } else if (tileLook.icon) {
    auto* icon = new IconLabel(tileLook.icon, 20, iconColor, tile);
    icon->setFixedSize(38, 38);
    icon->setAlignment(Qt::AlignCenter);
    QColor tint = iconColor;
    // The tint is 14% of the icon colour on a dark background (lightness below 128) and 12% on a
    // light one. It has to be written as HexArgb, since the plain name() drops the alpha.
    tint.setAlphaF(t.background.lightness() < 128 ? 0.14 : 0.12);
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(tint.name(QColor::HexArgb)));
    row->addWidget(icon, 0, Qt::AlignVCenter);
  }
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = settingsText(tileLook.title, 14, tileLook.titleColor.value_or(t.textPrimary), 600, tile);
  title->setObjectName(tileLook.objectName + QStringLiteral("Title"));
  texts->addWidget(title);
  if (!tileLook.subtitle.isEmpty()) {
    auto* subtitle = settingsText(tileLook.subtitle, 12, t.textSecondary, 400, tile);
    subtitle->setObjectName(tileLook.objectName + QStringLiteral("Subtitle"));
    texts->addWidget(subtitle);
  }
  row->addLayout(texts, 1);
  if (tileLook.trailing) {
    tileLook.trailing->setParent(tile);
    row->addWidget(tileLook.trailing, 0, Qt::AlignVCenter);
  } else if (tileLook.onTap) {
    // The chevron depends on the requested action and not on the enabled state, so a disabled row
    // that has an action still shows it.
    row->addWidget(chevronLabel(tile, tileLook.titleColor), 0, Qt::AlignVCenter);
  }
  // Room for a subtitle that wraps to a second line in a narrow column.
  if (!tileLook.subtitle.isEmpty()) tile->setMinimumHeight(72);
  return tile;
}

QWidget* settingsSection(const QString& objectName, const QString& title, const std::vector<QWidget*>& rows,
                         QWidget* parent, std::optional<QColor> background, std::optional<QColor> border) {
  const AppThemeExtension t = appThemeTokens();
  auto* section = new QWidget(parent);
  section->setObjectName(objectName);
  auto* col = new QVBoxLayout(section);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);
  if (!title.isEmpty()) {
    auto* heading = settingsText(title, 16, t.textPrimary, 700, section);
    heading->setObjectName(objectName + QStringLiteral("Title"));
    col->addWidget(heading);
  }
  auto* box = new QFrame(section);
  box->setObjectName(objectName + QStringLiteral("Box"));
  const QColor borderColor = border.value_or(t.border);
  // Selecting by object name keeps the border and radius off the QFrames inside the box, such as
  // the rows and dividers. The name must therefore be valid as a style sheet id.
  box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }")
                         .arg(box->objectName(), background.value_or(t.surface).name(QColor::HexArgb),
                              borderColor.name(QColor::HexArgb)));
  auto* shadow = new QGraphicsDropShadowEffect(box);
  shadow->setBlurRadius(14);
  shadow->setOffset(0, 2);
  shadow->setColor(QColor(0, 0, 0, 18));
  box->setGraphicsEffect(shadow);
  auto* boxCol = new QVBoxLayout(box);
  // The one-pixel margin keeps the rows from covering the border.
  boxCol->setContentsMargins(1, 1, 1, 1);
  boxCol->setSpacing(0);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A divider goes before each row but the first: three rows give two lines, a single row gives
    // none.
    if (i > 0) {
      auto* line = new QFrame(box);
      line->setFixedHeight(1);
      line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(borderColor.name(QColor::HexArgb)));
      boxCol->addWidget(line);
    }
    rows[i]->setParent(box);
    boxCol->addWidget(rows[i]);
  }
  col->addWidget(box);
  return section;
}

SecurityInfoCard::SecurityInfoCard(const QString& title, const QString& subtitle, char16_t icon, const QColor& color,
                                   const std::vector<QWidget*>& rows, QWidget* parent)
    : QFrame(parent) {
  const AppThemeExtension t = appThemeTokens();
  setObjectName(QStringLiteral("securityInfoCard"));
  setStyleSheet(QStringLiteral("zk--SecurityInfoCard { background: %1; border: 1px solid %2; border-radius: 16px; }")
                    .arg(t.surface.name(), t.border.name()));
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(18);
  shadow->setOffset(0, 3);
  shadow->setColor(QColor(0, 0, 0, 24));
  setGraphicsEffect(shadow);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  auto* badge = new IconLabel(icon, 22, color, this);
  badge->setFixedSize(44, 44);
  badge->setAlignment(Qt::AlignCenter);
  QColor tint = color;
  tint.setAlphaF(0.10);
  badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(tint.name(QColor::HexArgb)));
  head->addWidget(badge, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* heading = settingsText(title, 15, t.textPrimary, 700, this);
  heading->setObjectName(QStringLiteral("securityInfoCardTitle"));
  texts->addWidget(heading);
  texts->addWidget(settingsText(subtitle, 12, t.textSecondary, 400, this));
  head->addLayout(texts, 1);
  col->addLayout(head);
  for (QWidget* row : rows) {
    // The card takes ownership of the rows, so a caller must not delete them or share them with
    // another box.
    row->setParent(this);
    col->addWidget(row);
  }
}

QCoro::Task<bool> showLogoutDevicesDialog(QWidget* context, QString title, QString message, QString confirmLabel) {
  // The strings are taken by value so that they live in the coroutine frame and not in temporaries
  // of the caller. The context is a bare pointer and is not kept alive here.
  const bool confirmed = co_await showDangerConfirmDialog(context, MaterialIcons::powerSettingsNew, std::move(title),
                                                          std::move(message), std::move(confirmLabel), 340);
  co_return confirmed;
}

void showSettingsSnack(QWidget* context, const QString& message) {
  showSnackBar(context, message, appColorScheme().snackBarBackground);
}

std::optional<QString> launchSettingsLink(LinkLauncher& launcher, const QUrl& url) {
  bool threw = false;
  try {
    if (launcher.open(url, LinkLaunchMode::externalApplication)) return std::nullopt;
  } catch (...) {
    // A throw is only noted here, so the platform's default mode still gets its turn.
    threw = true;
  }
  try {
    if (launcher.open(url, LinkLaunchMode::platformDefault)) return std::nullopt;
    // An earlier throw outweighs a later refusal: throw then refusal gives "Error launching link",
    // two refusals give "Could not open link".
    return threw ? uiText("Error launching link") : uiText("Could not open link");
  } catch (...) {
    return uiText("Error launching link");
  }
}

bool isOnlineForSettings(const ConnectivityState& state) {
  // A reported internet connection is not enough by itself: with an unstable status the answer is
  // still false.
  return state.hasInternet && state.status != ConnectivityStatus::offline && state.status != ConnectivityStatus::unstable;
}

void clearSettingsLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Hiding takes the widget off the screen at once, while deleteLater leaves it alive until
      // control returns to the event loop, so a click handler of that same widget can clear the
      // layout it sits in.
      w->hide();
      w->deleteLater();
    }
    // A nested layout is its own layout item, so it is emptied first and then freed by the delete
    // below. For a widget, that delete frees only the item around it.
    if (QLayout* l = item->layout()) clearSettingsLayout(l);
    delete item;
  }
}

}  // namespace zk
