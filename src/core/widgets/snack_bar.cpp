/*
 * Builds a message bar as a child of a window, keeps it centred near the bottom edge, and lets it
 * delete itself. showSnackBar finds the window and creates the bar there, so the window owns it.
 * Without an action a timer ends it; with one it waits for the button or a press on the bar.
 */
#include "core/widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "core/theme/app_theme.h"
#include "core/widgets/ui_text.h"

namespace zk {

SnackBar::SnackBar(const QString& message, const QColor& background,
                   std::optional<SnackBarAction> action, QWidget* window)
    : QFrame(window), message_(message) {
  setObjectName(QStringLiteral("snackBar"));
  // HexArgb keeps the background's alpha, so a translucent colour stays translucent.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("QFrame#snackBar{background:%1; border-radius:12px;}"
                               "QLabel{color:white; background:transparent;}"
                               "QPushButton{background:transparent; color:white; font-weight:700;"
                               "min-height:0; padding:4px 8px;}")
                    .arg(background.name(QColor::HexArgb)));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 12, 8, 12);
  // In the active copy language, as the error and empty views show theirs:
  // a failure's sentence (the shared server's, say) arrives in English.
  auto* text = new QLabel(uiText(message), this);
  text->setObjectName(QStringLiteral("snackBarMessage"));
  text->setFont(AppTheme::font(14, 400));
  text->setWordWrap(true);
  row->addWidget(text, 1);
  if (action) {
    auto* b = new QPushButton(uiText(action->label), this);
    b->setObjectName(QStringLiteral("snackBarAction"));
    auto fn = action->onPressed;
    // The action runs before the bar goes. deleteLater matters because the clicked button is a
    // child of the bar and is still emitting its signal.
    connect(b, &QPushButton::clicked, this, [this, fn] {
      if (fn) fn();
      deleteLater();
    });
    row->addWidget(b);
  } else {
    // With the bar as context, the timer does nothing if a press has already destroyed it.
    QTimer::singleShot(4000, this, &QObject::deleteLater);
  }
  // The bar is in no layout, so it watches the window's resizes to place itself again.
  window->installEventFilter(this);
  place();
  show();
  raise();
}

void SnackBar::place() {
  QWidget* w = parentWidget();
  if (!w) return;
  // A 1000 pixel window gives width 560 at x 220; a 400 pixel one gives 368 at x 16.
  const int width = std::min(560, w->width() - 32);
  // Wrapped text needs more height as the bar narrows, so height follows from the width.
  const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
  setGeometry((w->width() - width) / 2, w->height() - height - 24, width, height);
}

bool SnackBar::eventFilter(QObject* watched, QEvent* e) {
  if (watched == parentWidget() && e->type() == QEvent::Resize) place();
  return QFrame::eventFilter(watched, e);
}

void SnackBar::mousePressEvent(QMouseEvent*) { deleteLater(); }

bool showSnackBar(QWidget* context, const QString& message, const QColor& background,
                  std::optional<SnackBarAction> action) {
  QWidget* window = context ? context->window() : nullptr;
  if (!window) return false;
  new SnackBar(message, background, std::move(action), window);
  return true;
}

}  // namespace zk
