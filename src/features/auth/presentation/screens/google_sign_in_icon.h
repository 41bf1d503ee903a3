// The four-colour "G" of the Google sign-in button, drawn with the painter
// so that it stays sharp at any size and needs no image file.
#pragma once

#include <QWidget>

class QPainter;
class QRectF;

namespace zk {

class GoogleSignInIcon : public QWidget {
  Q_OBJECT
 public:
  explicit GoogleSignInIcon(int size = 24, QWidget* parent = nullptr);

  // Paints the mark into the largest square centred in rect.
  static void paint(QPainter& p, const QRectF& rect);

 protected:
  void paintEvent(QPaintEvent*) override;
};

}  // namespace zk
