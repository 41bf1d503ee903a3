// One line of text that takes no more room than it is given: drawn at its own size when it fits,
// scaled down to fit the width when it does not, and, below a smallest size, cut with "…" at that
// size, the whole text then in its tooltip. A name as long as its form accepts never widens the
// layout it stands in.
#pragma once

#include <QLabel>

namespace zk {

class FittedTextLabel : public QLabel {
  Q_OBJECT
 public:
  // `pixelSize` and `weight` are the theme's font the text is drawn in when it fits;
  // `smallestPixelSize` the size below which it is cut instead of scaled.
  FittedTextLabel(const QString& text, int pixelSize, int weight, int smallestPixelSize, QWidget* parent = nullptr);

  // The pixel size the text is drawn at for the current width, and whether it is cut.
  int drawnPixelSize() const;
  bool isCut() const;
  // What is drawn: the text, or its cut form.
  QString drawnText() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont fontAt(int pixelSize) const;
  int available() const;
  void updateToolTip();

  int pixelSize_;
  int smallest_;
};

}  // namespace zk
