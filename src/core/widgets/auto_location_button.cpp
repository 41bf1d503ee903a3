/*
 * Paints a small icon and caption that look like an action but answer a press with a tooltip
 * giving the reason it is off. The loading flag is fixed at construction and selects both the
 * caption and the icon, and the size hint is measured with the same font that the painting uses.
 */
#include "core/widgets/auto_location_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "core/theme/app_theme.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"

namespace zk {

namespace {
const QColor kSlate(0x94, 0xA3, 0xB8);
QFont captionFont() {
  QFont f = AppTheme::font(12, 700);
  // Points are 1/72 inch and logical pixels 1/96, so 11.5 pixels become 8.625 points.
  f.setPointSizeF(11.5 * 72.0 / 96.0);  // 11.5 logical pixels
  return f;
}
}  // namespace

AutoLocationButton::AutoLocationButton(bool isLoading, std::function<void()> onPressed,
                                       QWidget* parent)
    : QWidget(parent), loading_(isLoading), onPressed_(std::move(onPressed)) {
  setObjectName(QStringLiteral("autoLocationButton"));
  setToolTip(disabledTip());
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString AutoLocationButton::disabledTip(const ThisMachine& machine) {
  if (machine.system == QLatin1String("Windows"))
    return uiText("Auto location is disabled on Windows. Enter address manually.");
  return uiText("Auto location is disabled on %1. Enter address manually.").arg(machine.system);
}

QString AutoLocationButton::caption() const {
  return loading_ ? uiText("Fetching Location...") : uiText("Auto Detect Location");
}

QSize AutoLocationButton::sizeHint() const {
  const QFontMetrics fm(captionFont());
  // Must agree with paintEvent, where the caption starts at x = 22. The fixed parts add up to 24,
  // which leaves 2 pixels to the right of the text.
  return {14 + 6 + fm.horizontalAdvance(caption()) + 4, std::max(20, fm.height() + 4)};
}

void AutoLocationButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF iconRect(2, (height() - 14) / 2.0, 14, 14);
  if (loading_) {
    CircularProgress::paintArc(p, iconRect, 2, kSlate, 0.3);
  } else {
    paintMaterialIcon(p, iconRect, MaterialIcons::myLocation, kSlate, 14);
  }
  p.setFont(captionFont());
  p.setPen(kSlate);
  p.drawText(QRectF(22, 0, width() - 22, height()), Qt::AlignVCenter | Qt::AlignLeft, caption());
}

void AutoLocationButton::mousePressEvent(QMouseEvent* e) {
  // Never runs the action: a tap only shows why.
  QToolTip::showText(e->globalPosition().toPoint(), toolTip(), this);
  // Accepting the press keeps it from travelling on to the parent widget.
  e->accept();
}

}  // namespace zk
