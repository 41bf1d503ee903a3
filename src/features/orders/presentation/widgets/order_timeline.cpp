/*
 * Draws an order's progress as four circles joined by three connectors. nodesFor() and
 * connectorsFor() derive both lists from the status and the saved times, once, in the constructor;
 * paintEvent() only reads them, so a changed order needs a new widget. Painting indexes the lists
 * with fixed bounds, so they must keep exactly four and three entries.
 */
#include "features/orders/presentation/widgets/order_timeline.h"

#include <QPainter>

#include <cmath>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"
#include "features/orders/presentation/widgets/order_ui.h"

namespace zk {

namespace {

const QColor kGreen(0x2E7D32);
const QColor kBlue(0x0D47A1);
const QColor kGrey(0x64748B);
const QColor kRed(0xD32F2F);
const QColor kLight(0xCBD5E1);

QString timeText(const std::optional<DateTime>& time) {
  if (!time) return QStringLiteral("-");
  // The separator becomes a line break, which puts date and time on two lines under the circle.
  return DateTimeUtils::formatDateTime(time->toLocal().toQDateTime()).replace(QStringLiteral(", "), QStringLiteral("\n"));
}

// A step counts as reached by its own time or by a status at or past it. A dispatched order
// without acceptedAt still passes here, and a cancelled one passes if it was accepted before.
bool acceptedReached(const Order& o) {
  return o.acceptedAt || o.status == QLatin1String("accepted") || o.status == QLatin1String("packed") ||
         o.status == QLatin1String("dispatched") || o.status == QLatin1String("delivered");
}
bool dispatchedReached(const Order& o) {
  return o.dispatchedAt || o.status == QLatin1String("dispatched") || o.status == QLatin1String("delivered");
}
bool deliveredReached(const Order& o) { return o.deliveredAt || o.status == QLatin1String("delivered"); }

}  // namespace

// The first three nodes are the same for every order; the last depends on how it ended. An order
// cancelled after acceptance gives Pending and Accepted completed, Dispatched open, and Cancelled
// completed and current.
std::vector<OrderTimeline::Node> OrderTimeline::nodesFor(const Order& o) {
  std::vector<Node> nodes;
  nodes.push_back({uiText("Pending"), kGreen, OrderIcons::check, o.status == QLatin1String("pending"), true,
                   timeText(o.createdAt)});
  // Packed has no node of its own: it makes this one current, and packedAt stands in when
  // acceptedAt is missing.
  nodes.push_back({uiText("Accepted"), kGreen, OrderIcons::check,
                   o.status == QLatin1String("accepted") || o.status == QLatin1String("packed"), acceptedReached(o),
                   timeText(o.acceptedAt ? o.acceptedAt : o.packedAt)});
  nodes.push_back({uiText("Dispatched"), kBlue, OrderIcons::shipping, o.status == QLatin1String("dispatched"),
                   dispatchedReached(o), timeText(o.dispatchedAt)});
  const std::optional<DateTime> closedAt = o.cancelledAt ? o.cancelledAt : o.rejectedAt;
  if (o.status == QLatin1String("cancelled")) {
    nodes.push_back({uiText("Cancelled"), kGrey, OrderIcons::close, true, true, timeText(closedAt)});
  } else if (o.status == QLatin1String("rejected")) {
    nodes.push_back({uiText("Rejected"), kRed, OrderIcons::close, true, true, timeText(closedAt)});
  } else {
    nodes.push_back({uiText("Delivered"), deliveredReached(o) ? kGreen : kGrey, OrderIcons::inventory,
                     o.status == QLatin1String("delivered"), deliveredReached(o), timeText(o.deliveredAt)});
  }
  return nodes;
}

// Connector i joins nodes i and i + 1.
std::vector<OrderTimeline::Connector> OrderTimeline::connectorsFor(const Order& o) {
  std::vector<Connector> c;
  c.push_back({acceptedReached(o) ? kGreen : kLight, false});
  QColor second = kLight;
  if (dispatchedReached(o))
    second = o.status == QLatin1String("rejected") ? kRed : o.status == QLatin1String("cancelled") ? kGrey : kBlue;
  c.push_back({second, false});
  // Stays light and dashed for cancelled and rejected orders too, unless a delivery time is saved.
  c.push_back(deliveredReached(o) ? Connector{kGreen, false} : Connector{kLight, true});
  return c;
}

int OrderTimeline::dashCount(double width) {
  // Checked before the cast, since converting an infinite or NaN value to int is undefined.
  if (!std::isfinite(width) || width <= 0) return 0;
  // One dash per full 7 px: a width of 100 gives 14, and a width below 7 gives none.
  return static_cast<int>(std::floor(width / 7));
}

OrderTimeline::OrderTimeline(const Order& order, QWidget* parent)
    : QWidget(parent), nodes_(nodesFor(order)), connectors_(connectorsFor(order)) {
  setObjectName(QStringLiteral("orderTimeline"));
  setMinimumHeight(132);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void OrderTimeline::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double margin = 40;
  // At a width of 400 this is 320, so the step is about 106.7 and the centres lie at 40, 146.7,
  // 253.3 and 360. Below 80 it is clamped to 0 and the circles coincide.
  const double usable = std::max(0.0, width() - 2 * margin);
  const double step = usable / 3;
  const double cy = 30;
  // The connector, behind the circles.
  for (int i = 0; i < 3; ++i) {
    const double x0 = margin + i * step;
    const double x1 = x0 + step;
    const Connector& c = connectors_[static_cast<std::size_t>(i)];
    if (!c.dashed) {
      p.fillRect(QRectF(x0, cy - 1.5, x1 - x0, 3), c.color);
      continue;
    }
    const int dashes = dashCount(x1 - x0);
    // Avoids dividing by zero below.
    if (dashes == 0) continue;
    // Spreads the remainder over the dashes: 106.7 px hold 15 of them, about 7.1 px apart, each 4
    // px long.
    const double gap = (x1 - x0) / dashes;
    for (int d = 0; d < dashes; ++d) p.fillRect(QRectF(x0 + d * gap, cy - 1.5, 4, 3), c.color);
  }
  const AppThemeExtension t = appThemeTokens();
  for (int i = 0; i < 4; ++i) {
    const Node& n = nodes_[static_cast<std::size_t>(i)];
    const double cx = margin + i * step;
    const QRectF circle(cx - 18, cy - 18, 36, 36);
    if (n.completed) {
      p.setPen(Qt::NoPen);
      p.setBrush(n.color);
    } else {
      p.setPen(QPen(kLight, 2));
      p.setBrush(t.surface);
    }
    p.drawEllipse(circle);
    paintMaterialIcon(p, circle, n.icon, n.completed ? QColor(Qt::white) : kGrey, 18);
    const QColor labelColor = n.current ? n.color : n.completed ? QColor(0x1E293B) : kGrey;
    p.setPen(labelColor);
    p.setFont(AppTheme::font(12, n.current || n.completed ? 700 : 400));
    const QRectF labelRect(cx - 40, cy + 22, 80, 18);
    // The metrics are those of the font set just above, so the font must be set before the label
    // is shortened to the 80 px of its rectangle.
    p.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop, p.fontMetrics().elidedText(n.label, Qt::ElideRight, 80));
    p.setPen(kGrey);
    p.setFont(AppTheme::font(10, 400));
    p.drawText(QRectF(cx - 48, cy + 40, 96, 32), Qt::AlignHCenter | Qt::AlignTop, n.time);
  }
}

}  // namespace zk
