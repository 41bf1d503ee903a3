// A drawing pad for a signature: strokes drawn with the mouse or a pen, exported as PNG.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QWidget>

namespace zk {

class SignaturePad : public QWidget {
  Q_OBJECT
 public:
  using Stroke = QList<QPointF>;

  explicit SignaturePad(QWidget* parent = nullptr);

  bool hasStrokes() const { return !strokes_.isEmpty(); }
  const QList<Stroke>& strokes() const { return strokes_; }
  void setStrokes(QList<Stroke> strokes);
  void undo();
  void clear();

  static constexpr double kStrokeWidth = 2.8;

  // The strokes as a PNG on white, cropped to them with half a stroke of margin on each side;
  // empty without strokes.
  static QByteArray exportPng(const QList<Stroke>& strokes);
  QByteArray toPng() const { return exportPng(strokes_); }

 Q_SIGNALS:
  void strokesChanged();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void tabletEvent(QTabletEvent* e) override;

 private:
  static void paintStrokes(QPainter& p, const QList<Stroke>& strokes);
  QList<Stroke> strokes_;
  bool drawing_ = false;
};

}  // namespace zk
