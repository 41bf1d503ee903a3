// A name as long as its form takes, and what of a screen it pushes past the edge: for the screens
// checked at the widths a shop's window is used at.
#pragma once

#include <QAbstractScrollArea>
#include <QLatin1Char>
#include <QPoint>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace zk::test {

// `start` repeated, between words, to exactly `length` characters.
inline QString longName(const QString& start, int length = 120) {
  QString name = start;
  while (name.size() < length) name += QStringLiteral(" ") + start;
  return name.left(length).trimmed().leftJustified(length, QLatin1Char('x'));
}

// What stands past the right edge of `box` (a window, or a part of one): the outermost shown
// widgets there, as "Class#name (right edge)", and every scroll area that scrolls sideways.
// `exempt` (optional) names the widgets for which standing past the edge is how they work
// (a row of cards that scrolls sideways).
inline QStringList pastTheEdge(QWidget* box, const std::function<bool(const QWidget*)>& exempt = {}) {
  QStringList out;
  const int edge = box->width();
  const auto right = [&](const QWidget* w) { return w->mapTo(box, QPoint(w->width(), 0)).x(); };
  for (QWidget* w : box->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(box) || w->isWindow() || (exempt && exempt(w))) continue;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && area->horizontalScrollBar()->maximum() > 0) {
      out << QStringLiteral("%1#%2 scrolls sideways").arg(w->metaObject()->className(), w->objectName());
      continue;
    }
    if (right(w) <= edge + 1) continue;
    const QWidget* parent = w->parentWidget();
    if (parent && parent != box && right(parent) > edge + 1) continue;
    out << QStringLiteral("%1#%2 (%3)").arg(w->metaObject()->className(), w->objectName()).arg(right(w));
  }
  return out;
}

}  // namespace zk::test
