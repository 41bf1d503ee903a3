/*
 * Asks a yes-or-no question in a modal overlay and hands the answer back through a coroutine. A
 * button emits answered, the connected handler finishes the overlay with 1 or 0, and the waiting
 * coroutine turns that number into a bool. The logout question is the same dialog with its icon,
 * title, button label and width filled in.
 */
#include "core/widgets/logout_confirmation_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/ui_text.h"

namespace zk {

DangerConfirmDialog::DangerConfirmDialog(char16_t icon, const QString& title, const QString& message,
                                         const QString& confirmLabel, int maximumWidth, QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("dangerConfirmDialog"));
  // The colours are read once here and written into style sheets, so an open dialog keeps them if
  // the theme changes.
  const AppThemeExtension t = appThemeTokens();
  setMaximumWidth(maximumWidth);
  // Keeps the minimum from exceeding the maximum: a maximum of 380 gives a minimum of 300, one of
  // 280 gives 280.
  setMinimumWidth(std::min(maximumWidth, 300));
  // The selector names this object because QLabel is a QFrame too; a plain QFrame rule would also
  // give the labels the background and corners.
  setStyleSheet(QStringLiteral("QFrame#dangerConfirmDialog { background: %1; border-radius: 20px; }")
                    .arg(t.surface.name()));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(24, 24, 24, 20);
  col->setSpacing(12);

  auto* badge = new IconLabel(icon, 30, t.error, this);
  badge->setObjectName(QStringLiteral("dangerConfirmBadge"));
  badge->setFixedSize(64, 64);
  badge->setAlignment(Qt::AlignCenter);
  QColor tint = t.error;
  tint.setAlphaF(0.12);
  // The radius is half of the fixed 64 pixel side, which makes a circle. HexArgb writes the alpha
  // as well; the default name() drops it and the tint would turn solid.
  badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 32px;").arg(tint.name(QColor::HexArgb)));
  col->addWidget(badge, 0, Qt::AlignHCenter);

  auto* heading = new QLabel(title, this);
  heading->setObjectName(QStringLiteral("dangerConfirmTitle"));
  heading->setAlignment(Qt::AlignCenter);
  heading->setWordWrap(true);
  heading->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 700;").arg(t.textPrimary.name()));
  col->addWidget(heading);

  auto* body = new QLabel(message, this);
  body->setObjectName(QStringLiteral("dangerConfirmMessage"));
  body->setAlignment(Qt::AlignCenter);
  body->setWordWrap(true);
  body->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(t.textSecondary.name()));
  col->addWidget(body);
  col->addSpacing(6);

  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  cancel_ = new AppButton(uiText("Cancel"), [this] { Q_EMIT answered(false); }, 0, AppButtonVariant::secondary,
                          false, true);
  cancel_->setObjectName(QStringLiteral("dangerConfirmCancel"));
  confirm_ = new AppButton(confirmLabel, [this] { Q_EMIT answered(true); }, 0, AppButtonVariant::primary, false,
                           true, t.error, QColor(Qt::white));
  confirm_->setObjectName(QStringLiteral("dangerConfirmButton"));
  // Equal stretch factors share the spare width evenly between the two buttons.
  row->addWidget(cancel_, 1);
  row->addWidget(confirm_, 1);
  col->addLayout(row);
}

// The strings are taken by value, so the coroutine holds its own copies while it waits and the
// caller's may go away.
QCoro::Task<bool> showDangerConfirmDialog(QWidget* context, char16_t icon, QString title, QString message,
                                          QString confirmLabel, int maximumWidth) {
  auto* overlay = new ModalOverlay(context, ModalOverlay::Placement::center, true);
  auto* surface = new DangerConfirmDialog(icon, title, message, confirmLabel, maximumWidth);
  // Connected before the overlay opens, so that no answer is missed. The overlay is the context
  // object, so the connection ends when it is destroyed.
  QObject::connect(surface, &DangerConfirmDialog::answered, overlay,
                   [overlay](bool confirmed) { overlay->finish(confirmed ? 1 : 0); });
  overlay->setSurface(surface);
  overlay->open();
  const int result = co_await overlay->waitForResult();
  // Only 1 counts as confirmed; any other result reads as a refusal.
  co_return result == 1;
}

QCoro::Task<bool> showLogoutConfirmationDialog(QWidget* context, QString message) {
  const bool confirmed = co_await showDangerConfirmDialog(context, MaterialIcons::logout,
                                                          uiText("Logout from ZorviKavro?"), std::move(message),
                                                          uiText("Logout"), 380);
  co_return confirmed;
}

}  // namespace zk
