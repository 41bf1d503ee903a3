// The vector decorations the previews cannot build from boxes and text: the corner ribbon and the
// crowned emblem of the royal design, and the dashed divider of the receipt.
#pragma once

#include <QColor>
#include <QSizeF>

class QPainter;

namespace zk {

struct TopRightRibbonPainter {
  QColor gold;
  QColor navy;
  void paint(QPainter& p, const QSizeF& size) const;
  bool shouldRepaint(const TopRightRibbonPainter&) const { return false; }
};

struct RoyalEmblemPainter {
  QColor gold;
  QColor navy;
  void paint(QPainter& p, const QSizeF& size) const;
  bool shouldRepaint(const RoyalEmblemPainter&) const { return false; }
};

struct DashedLinePainter {
  QColor color;
  // Dashes 5 long starting every 9 along the top edge; the last one is drawn whole.
  void paint(QPainter& p, const QSizeF& size) const;
  bool shouldRepaint(const DashedLinePainter& old) const { return old.color != color; }
  // The dash starts for a width: 0, 9, 18, ... while below it.
  static int dashCount(double width);
};

}  // namespace zk
