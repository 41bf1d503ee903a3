/*
 * Asks whether to leave the app and carries out the exit. confirmExit shows the dialog in an
 * overlay and turns the pressed button into a bool; it closes nothing itself. exitApp is a
 * separate step that runs the installed exit action or the default one, at most once while the
 * process-wide flag is set. The illustration and the dialog paint themselves, the dialog with the
 * colours of the current theme.
 */
#include "core/navigation/exit_app_handler.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cstdlib>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/ui_text.h"

namespace zk {

namespace {

// Shared by the whole process and never cleared by the exit itself, so isExiting stays true from
// the first exitApp call on.
bool g_exiting = false;

// Holds the replacement for the default exit. It is handed out by reference so that setExitAction
// can assign to it, and it is created on first use, which avoids any dependence on static
// initialisation order.
std::function<void()>& exitAction() {
  static std::function<void()> action;
  return action;
}

void defaultExit() {
  // The list is returned by value, so hiding windows does not disturb the loop. The windows vanish
  // at once, before the event loop has ended.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isWindow() && w->isVisible()) w->hide();
  }
  // Leaving the event loop lets the program destroy its window.
  QCoreApplication::quit();
}

// A four-pointed sparkle centred at c.
void sparkle(QPainter& p, QPointF c, double r, const QColor& color) {
  QPainterPath path;
  path.moveTo(c.x(), c.y() - r);
  // Each curve uses the centre as its control point, which bends the sides inward between the four
  // tips. The last curve ends where the path began, so the shape is closed.
  path.quadTo(c, QPointF(c.x() + r, c.y()));
  path.quadTo(c, QPointF(c.x(), c.y() + r));
  path.quadTo(c, QPointF(c.x() - r, c.y()));
  path.quadTo(c, QPointF(c.x(), c.y() - r));
  p.fillPath(path, color);
}

}  // namespace

ExitIllustration::ExitIllustration(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("exitIllustration"));
  setFixedSize(140, 140);
}

void ExitIllustration::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor blue(0xFF0D47A1);
  const QColor orange(0xFFFF6F00);
  // With the fixed size of 140 the centre is (70, 70), and the other coordinates are offsets from
  // it. The door frame, for example, spans x 50 to 84 and y 40 to 100.
  const QPointF c(width() / 2.0, height() / 2.0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFFEDF2FD));
  p.drawEllipse(c, 48, 48);
  // Door frame.
  const QRectF frame(c.x() - 20, c.y() - 30, 34, 60);
  p.setPen(QPen(blue, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawRect(frame);
  // The open door panel, hinged on the left.
  QPainterPath door;
  door.moveTo(frame.left(), frame.top());
  // The free edge sits 8 lower at the top and 4 lower at the bottom than the hinge edge, which
  // makes the panel look swung open.
  door.lineTo(frame.left() + 18, frame.top() + 8);
  door.lineTo(frame.left() + 18, frame.bottom() + 4);
  door.lineTo(frame.left(), frame.bottom());
  door.closeSubpath();
  p.setPen(Qt::NoPen);
  p.fillPath(door, blue);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(frame.left() + 14, c.y() + 4), 2.2, 2.2);
  // The arrow leaving through the door.
  p.setPen(QPen(orange, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The shaft runs from x 68 to 104, crossing the frame's right edge at 84, and both strokes of
  // the head meet at its end. It is drawn after the door so that it lies on top.
  const double y = c.y() + 2;
  p.drawLine(QPointF(c.x() - 2, y), QPointF(c.x() + 34, y));
  p.drawLine(QPointF(c.x() + 24, y - 10), QPointF(c.x() + 34, y));
  p.drawLine(QPointF(c.x() + 24, y + 10), QPointF(c.x() + 34, y));
  sparkle(p, QPointF(c.x() + 34, c.y() - 30), 7, blue);
  sparkle(p, QPointF(c.x() - 36, c.y() - 22), 5, orange);
  sparkle(p, QPointF(c.x() + 30, c.y() + 32), 5, orange);
}

ExitConfirmationDialog::ExitConfirmationDialog(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("exitConfirmationDialog"));
  // Leaves the corners outside the rounded surface see-through; paintEvent fills the rest.
  setAttribute(Qt::WA_TranslucentBackground);
  // At most 340 wide; a narrower window gets a narrower question.
  setMaximumWidth(340);
  // The theme is read once here, so labels and buttons keep these colours while the dialog is
  // open, whereas paintEvent reads the surface colour anew on each paint.
  const AppThemeExtension t = appThemeTokens();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 28, 24, 24);
  layout->setSpacing(0);
  layout->addWidget(new ExitIllustration(this), 0, Qt::AlignHCenter);
  layout->addSpacing(24);

  auto* title = new QLabel(uiText("Do You Want To Exit ZorviKavro?"), this);
  title->setObjectName(QStringLiteral("exitTitle"));
  title->setWordWrap(true);
  title->setAlignment(Qt::AlignCenter);
  title->setFont(AppTheme::font(21, 700));
  title->setStyleSheet(QStringLiteral("color:%1;").arg(t.textPrimary.name()));
  layout->addWidget(title);
  layout->addSpacing(12);

  // One text with its line break: the two lines are one row of the copy table.
  auto* message = new QLabel(uiText("Are you sure you want to close the app?\nYour session will stay signed in so "
                                    "you can continue when you open it again."),
                             this);
  message->setObjectName(QStringLiteral("exitMessage"));
  message->setWordWrap(true);
  message->setAlignment(Qt::AlignCenter);
  message->setFont(AppTheme::font(15, 400));
  message->setStyleSheet(QStringLiteral("color:%1;").arg(t.textSecondary.name()));
  layout->addWidget(message);
  layout->addSpacing(28);

  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  // The buttons only report the answer; closing the overlay is left to the connection made in
  // confirmExit.
  auto* cancel = new AppButton(uiText("Cancel"), [this] { Q_EMIT answered(false); }, 0,
                               AppButtonVariant::secondary);
  cancel->setObjectName(QStringLiteral("exitCancelButton"));
  cancel->setColors(std::nullopt, t.textPrimary);
  cancel->setBorder(t.border, 1.2);
  cancel->setCaptionPixelSize(16);
  auto* exit = new AppButton(uiText("Exit"), [this] { Q_EMIT answered(true); },
                             MaterialIcons::logout, AppButtonVariant::primary, false, false,
                             t.primary, QColor(Qt::white));
  exit->setObjectName(QStringLiteral("exitConfirmButton"));
  exit->setCaptionPixelSize(16);
  for (AppButton* b : {cancel, exit}) {
    b->setCornerRadius(12);
    // Two buttons share 292 px: the longer Hindi captions need the room of the usual padding.
    b->setHorizontalPadding(12);
    // At the full width of 340 the margins leave 292, and the gap of 12 leaves 280. The equal
    // stretch then gives each button 140, whatever the length of its caption.
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(b, 1);
  }
  layout->addLayout(row);

  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(24);
  shadow->setOffset(0, 6);
  shadow->setColor(t.shadow);
  // The widget takes ownership of the effect, and a widget holds only one at a time, so setting
  // another would delete this shadow.
  setGraphicsEffect(shadow);
}

void ExitConfirmationDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // The inset of half a pixel keeps the smoothed edge inside the widget, where it is not clipped.
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 28, 28);
  p.fillPath(path, appThemeTokens().surface);
}

QCoro::Task<bool> ExitAppHandler::confirmExit(QWidget* context) {
  // Without a widget to show the question on, the answer is no and the app stays open.
  if (!context) co_return false;
  auto* overlay = new ModalOverlay(context, ModalOverlay::Placement::center, true);
  overlay->setObjectName(QStringLiteral("exitConfirmationOverlay"));
  auto* dialog = new ExitConfirmationDialog;
  // The overlay is the connection's context object, so the handler is disconnected once the
  // overlay is destroyed.
  QObject::connect(dialog, &ExitConfirmationDialog::answered, overlay,
                   [overlay](bool exit) { overlay->finish(exit ? 1 : 0); });
  overlay->setSurface(dialog);
  overlay->open();
  const int result = co_await overlay->waitForResult();
  // Only the Exit button's 1 confirms; any other result means staying. Nothing after the wait
  // touches the context widget, which may be gone by then.
  co_return result == 1;
}

QCoro::Task<void> ExitAppHandler::exitApp() {
  if (g_exiting) co_return;
  // Set before the action runs, so a second request made while windows are being hidden returns
  // without effect.
  g_exiting = true;
  try {
    // An installed action replaces the default completely, including the hiding of windows and the
    // call to quit.
    if (exitAction()) {
      exitAction()();
    } else {
      defaultExit();
    }
  } catch (...) {
    // A window that cannot be hidden or destroyed must not keep the process alive.
    std::exit(0);
  }
  co_return;
}

bool ExitAppHandler::isExiting() { return g_exiting; }

void ExitAppHandler::setExitAction(std::function<void()> action) {
  // Passing an empty function brings the default exit back.
  exitAction() = std::move(action);
}

// Clears only the flag; an installed exit action stays in place until setExitAction is called
// again.
void ExitAppHandler::resetForTesting() { g_exiting = false; }

}  // namespace zk
