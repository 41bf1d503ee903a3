/*
 * Fills a page with a notice that a feature is unavailable: a centred card in a scroll area, with
 * a drawing, a title, a message and two buttons. Both buttons raise the card's leaveRequested
 * signal, and the view answers it in leave(), which goes back when the router can pop and
 * otherwise opens the fallback route. A back request that did not pop ends at the same route
 * through onPopInvoked(). The buttons, drawing, badge, card and page background are painted by
 * hand, so their sizes and coordinates depend on one another.
 */
#include "core/widgets/feature_disabled_view.h"

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"

namespace zk {

namespace {

const QColor kAccent(0xF0, 0x5A, 0x24);
const QColor kDarkSlate(0x1E, 0x29, 0x3B);
const QColor kGrey(0x64, 0x74, 0x8B);

// A painted button: the close circle or the gradient "Okay, Got It".
class PaintedButton : public QAbstractButton {
 public:
  enum class Kind { close, okay };
  // The close kind is a fixed square so that its ellipse comes out as a circle. The okay kind
  // fixes only its height and takes its width from the layout.
  PaintedButton(Kind kind, QWidget* parent) : QAbstractButton(parent), kind_(kind) {
    setCursor(Qt::PointingHandCursor);
    if (kind == Kind::close) {
      setFixedSize(38, 38);
    } else {
      setFixedHeight(52);
      setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      setText(uiText("Okay, Got It"));
    }
  }

 protected:
  // QAbstractButton draws nothing itself, so both looks are painted here in full. Only the okay
  // kind changes while it is pressed.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind_ == Kind::close) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xFF, 0xF0, 0xE6));
      p.drawEllipse(QRectF(rect()));
      paintMaterialIcon(p, QRectF(rect()), MaterialIcons::close, kAccent, 20);
      return;
    }
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xFF, 0x7A, 0x00));
    g.setColorAt(1, kAccent);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 16, 16);
    p.fillPath(path, g);
    if (isDown()) p.fillPath(path, QColor(0, 0, 0, 25));
    const QFont f = AppTheme::font(16, 700);
    const QFontMetrics fm(f);
    const int tw = fm.horizontalAdvance(text());
    // Icon, gap, text, gap, icon. With a text 100 wide the total is 152, so on a button 372 wide
    // the first icon starts at 110, the text at 136 and the second icon at 244, which leaves 110
    // on the right as well.
    const double total = 18 + 8 + tw + 8 + 18;
    double x = (width() - total) / 2;
    paintMaterialIcon(p, QRectF(x, (height() - 18) / 2.0, 18, 18), MaterialIcons::autoAwesome,
                      Qt::white, 18);
    // Steps over the 18-pixel icon and its 8-pixel gap; both figures are also part of the total
    // above.
    x += 26;
    p.setFont(f);
    p.setPen(Qt::white);
    // The advance is a whole number of pixels, so one more is allowed for rounding.
    p.drawText(QRectF(x, 0, tw + 1, height()), Qt::AlignVCenter, text());
    x += tw + 8;
    paintMaterialIcon(p, QRectF(x, (height() - 18) / 2.0, 18, 18), MaterialIcons::autoAwesome,
                      Qt::white, 18);
  }

 private:
  Kind kind_;
};

// The road-barrier drawing; nothing in it moves.
class Illustration : public QWidget {
 public:
  // The drawing uses absolute coordinates and does not scale, so the size has to stay fixed.
  explicit Illustration(QWidget* parent) : QWidget(parent) { setFixedSize(280, 180); }

 protected:
  // Shapes are painted back to front, so changing their order changes what covers what. Filled
  // shapes count on the pen being off; each part that turns it on turns it off again.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor orange(0xFF, 0x7A, 0x00);
    const QColor dark(0x33, 0x41, 0x55);
    p.setPen(Qt::NoPen);
    // Peach blob.
    p.setBrush(QColor(0xFF, 0xE8, 0xD9));
    QPainterPath blob;
    blob.moveTo(60, 100);
    blob.cubicTo(50, 40, 130, 15, 180, 30);
    blob.cubicTo(240, 45, 250, 110, 215, 140);
    blob.cubicTo(175, 170, 75, 165, 60, 100);
    p.drawPath(blob);
    // Ground shadow.
    p.setBrush(QColor(0xE5, 0xD5, 0xC8, 140));
    p.drawEllipse(QRectF(70, 150, 140, 14));
    // Sparkles and crosses.
    auto sparkle = [&p](QPointF c, double r, QColor col) {
      QPainterPath s;
      s.moveTo(c.x(), c.y() - r);
      s.quadTo(c.x(), c.y(), c.x() + r, c.y());
      s.quadTo(c.x(), c.y(), c.x(), c.y() + r);
      s.quadTo(c.x(), c.y(), c.x() - r, c.y());
      s.quadTo(c.x(), c.y(), c.x(), c.y() - r);
      p.setBrush(col);
      p.drawPath(s);
    };
    sparkle({40, 40}, 7, orange);
    sparkle({245, 35}, 5, QColor(0xFF, 0xB3, 0x80));
    sparkle({255, 120}, 6, orange);
    p.setPen(QPen(QColor(0xFF, 0xB3, 0x80), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(28, 110), QPointF(36, 118));
    p.drawLine(QPointF(36, 110), QPointF(28, 118));
    p.drawLine(QPointF(220, 18), QPointF(226, 24));
    p.drawLine(QPointF(226, 18), QPointF(220, 24));
    p.setPen(Qt::NoPen);
    // Posts with feet.
    p.setBrush(dark);
    p.drawRoundedRect(QRectF(98, 70, 8, 82), 3, 3);
    p.drawRoundedRect(QRectF(174, 70, 8, 82), 3, 3);
    p.drawRoundedRect(QRectF(88, 148, 28, 6), 3, 3);
    p.drawRoundedRect(QRectF(164, 148, 28, 6), 3, 3);
    // Lamps.
    p.setBrush(orange);
    p.drawEllipse(QRectF(94, 52, 16, 16));
    p.drawEllipse(QRectF(170, 52, 16, 16));
    p.setBrush(QColor(0xFF, 0xE0, 0xB2));
    p.drawEllipse(QRectF(99, 56, 6, 6));
    p.drawEllipse(QRectF(175, 56, 6, 6));
    // The striped board.
    const QRectF board(76, 78, 128, 34);
    QPainterPath boardPath;
    boardPath.addRoundedRect(board, 6, 6);
    p.fillPath(boardPath, Qt::white);
    // The clip keeps the slanted stripes inside the rounded board. It must be undone before the
    // later shapes, or the cone and the cog, which lie outside the board, would vanish.
    p.save();
    p.setClipPath(boardPath);
    p.setBrush(orange);
    // Each stripe is 12 wide and leans right by 34, the board's height, so it runs at 45 degrees.
    // Starting 40 left of the board, the first covers 36 to 48 at the bottom and 70 to 82 at the
    // top, which fills the upper left corner. x runs from 36 to 204 in steps of 24.
    for (double x = board.left() - 40; x < board.right() + 20; x += 24) {
      QPolygonF stripe;
      stripe << QPointF(x, board.bottom()) << QPointF(x + 12, board.bottom())
             << QPointF(x + 12 + 34, board.top()) << QPointF(x + 34, board.top());
      p.drawPolygon(stripe);
    }
    p.restore();
    // The outline comes after the stripes so that they do not cover its inner half.
    p.setPen(QPen(dark, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(boardPath);
    p.setPen(Qt::NoPen);
    // The badge with an exclamation mark.
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(140, 95), 17, 17);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(137.5, 84, 5, 14), 2.5, 2.5);
    p.drawEllipse(QPointF(140, 103.5), 2.8, 2.8);
    // The cone on the left.
    QPolygonF cone;
    cone << QPointF(52, 152) << QPointF(62, 112) << QPointF(70, 112) << QPointF(80, 152);
    p.setBrush(orange);
    p.drawPolygon(cone);
    p.setBrush(Qt::white);
    // The band spans 58 to 74, exactly the cone's width at the band's top edge, y = 128.
    p.drawRect(QRectF(58, 128, 16, 5));
    p.setBrush(dark);
    p.drawRoundedRect(QRectF(46, 150, 40, 6), 2, 2);
    // The cog on the right.
    p.save();
    // Moving the origin to the cog's centre makes each rotation turn the next tooth around it;
    // eight turns of 45 degrees close the circle. The teeth reach in to radius 9, and the disc of
    // radius 11 drawn afterwards hides their inner ends.
    p.translate(228, 140);
    p.setBrush(orange);
    for (int i = 0; i < 8; ++i) {
      p.drawRoundedRect(QRectF(-3, -17, 6, 8), 1.5, 1.5);
      p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 11, 11);
    p.setBrush(QColor(0xFF, 0xE8, 0xD9));
    p.drawEllipse(QPointF(0, 0), 4.5, 4.5);
    p.restore();
  }
};

// The clock badge of the note box: a 38-pixel circle with a 2.5-wide orange ring.
class ClockBadge : public QWidget {
 public:
  explicit ClockBadge(QWidget* parent) : QWidget(parent) { setFixedSize(38, 38); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kAccent, 2.5));
    p.setBrush(Qt::white);
    // The pen is centred on the outline, so an inset of half its 2.5 width keeps the whole ring
    // inside the widget.
    p.drawEllipse(QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25));
    paintMaterialIcon(p, QRectF(rect()), MaterialIcons::schedule, kAccent, 20);
  }
};

// Makes a wrapping label whose font is set directly and whose colour comes from the style sheet.
// QColor::name() gives no alpha, so a translucent colour would turn opaque.
QLabel* label(const QString& text, int size, int weight, const QColor& color, QWidget* parent,
              const char* name) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setFont(AppTheme::font(size, weight));
  l->setStyleSheet(QStringLiteral("color:%1; background:transparent;").arg(color.name()));
  l->setWordWrap(true);
  return l;
}

}  // namespace

// Tells whether the closing "Please try again later." line must be added. The test is
// case-sensitive and runs on the message as passed in, before uiText: a message holding "try again
// later" gives false, while an empty one gives true.
bool FeatureDisabledViewCard::showsTryAgainLine(const QString& message) {
  return !message.contains(QLatin1String("try again later"));
}

// The card does not navigate; it only raises leaveRequested and leaves the destination to its
// owner.
FeatureDisabledViewCard::FeatureDisabledViewCard(const QString& title, const QString& highlight,
                                                 const QString& message,
                                                 const QString& fallbackRoute, QWidget* parent)
    : QFrame(parent) {
  Q_UNUSED(fallbackRoute);
  setObjectName(QStringLiteral("featureDisabledCard"));
  setMaximumWidth(420);
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(40);
  shadow->setOffset(0, 12);
  // The same red, green and blue as kAccent, written out again for the alpha of 40, so a change to
  // the accent has to be made here too.
  shadow->setColor(QColor(0xF0, 0x5A, 0x24, 40));
  setGraphicsEffect(shadow);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 16, 24, 28);
  // With no default spacing, the gaps are just the ones added explicitly between the parts.
  layout->setSpacing(0);
  auto* close = new PaintedButton(PaintedButton::Kind::close, this);
  close->setObjectName(QStringLiteral("featureDisabledClose"));
  close->setToolTip(uiText("Close"));
  connect(close, &QAbstractButton::clicked, this, &FeatureDisabledViewCard::leaveRequested);
  layout->addWidget(close, 0, Qt::AlignRight);
  layout->addWidget(new Illustration(this), 0, Qt::AlignHCenter);
  layout->addSpacing(12);

  auto* t = label(uiText(title), 26, 800, kDarkSlate, this, "featureDisabledTitle");
  t->setAlignment(Qt::AlignCenter);
  layout->addWidget(t);
  auto* h = label(uiText(highlight), 28, 800, kAccent, this, "featureDisabledHighlight");
  h->setAlignment(Qt::AlignCenter);
  layout->addWidget(h);
  layout->addSpacing(12);
  QString body = uiText(message);
  if (showsTryAgainLine(message)) body += QLatin1Char('\n') + uiText("Please try again later.");
  auto* m = label(body, 14, 500, kGrey, this, "featureDisabledMessage");
  m->setAlignment(Qt::AlignCenter);
  layout->addWidget(m);
  layout->addSpacing(20);

  auto* note = new QFrame(this);
  note->setObjectName(QStringLiteral("featureDisabledNote"));
  // The selector names this frame, so the labels and badge inside do not pick up its background
  // and rounding.
  note->setStyleSheet(QStringLiteral("QFrame#featureDisabledNote{background:#FFF4ED; border-radius:16px;}"));
  auto* noteRow = new QHBoxLayout(note);
  noteRow->setContentsMargins(14, 12, 14, 12);
  noteRow->setSpacing(12);
  noteRow->addWidget(new ClockBadge(note));
  auto* noteText = new QVBoxLayout;
  noteText->setSpacing(2);
  noteText->addWidget(label(uiText("We appreciate your patience!"), 14, 700, kDarkSlate, note,
                            "featureDisabledNoteTitle"));
  noteText->addWidget(label(uiText("Thank you for understanding."), 13, 400, kGrey, note,
                            "featureDisabledNoteText"));
  noteRow->addLayout(noteText, 1);
  layout->addWidget(note);
  layout->addSpacing(20);

  auto* okay = new PaintedButton(PaintedButton::Kind::okay, this);
  okay->setObjectName(QStringLiteral("featureDisabledOkay"));
  connect(okay, &QAbstractButton::clicked, this, &FeatureDisabledViewCard::leaveRequested);
  layout->addWidget(okay);
}

// Replaces QFrame's own painting. The corners outside the radius stay unpainted, so the page shows
// there and the shadow follows the rounded shape.
void FeatureDisabledViewCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(rect()), 32, 32);
}

FeatureDisabledView::FeatureDisabledView(const QString& title, const QString& highlight,
                                         const QString& message, const QString& fallbackRoute,
                                         QWidget* parent)
    : PopScope(parent), fallbackRoute_(fallbackRoute) {
  setObjectName(QStringLiteral("featureDisabledView"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // The scroll area, its viewport and the host are all see-through, because the page colour and
  // dots are painted by the view beneath them.
  scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
  scroll->viewport()->setAutoFillBackground(false);
  auto* host = new QWidget;
  host->setObjectName(QStringLiteral("featureDisabledHost"));
  host->setStyleSheet(QStringLiteral("QWidget#featureDisabledHost{background:transparent;}"));
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(20, 24, 20, 24);
  // This stretch and its twin below the card centre it vertically. When the card is taller than
  // the page they shrink to nothing and the page scrolls.
  column->addStretch();
  auto* card = new FeatureDisabledViewCard(title, highlight, message, fallbackRoute, host);
  connect(card, &FeatureDisabledViewCard::leaveRequested, this, &FeatureDisabledView::leave);
  card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* centre = new QHBoxLayout;
  centre->addStretch(1);
  // The card takes nearly all the width until it reaches its maximum of 420, and the side
  // stretches share the rest. Of 408 pixels it gets about 400; of 1020 it gets 420, with 300 on
  // each side.
  centre->addWidget(card, 100);
  centre->addStretch(1);
  column->addLayout(centre);
  column->addStretch();
  scroll->setWidget(host);
  outer->addWidget(scroll);
}

// Does nothing when no router is found. The fallback serves a page with nothing to go back to.
void FeatureDisabledView::leave() {
  routing::Router* router = routing::Router::of(this);
  if (!router) return;
  if (router->canPop()) {
    router->pop();
  } else {
    router->go(fallbackRoute_);
  }
}

void FeatureDisabledView::onPopInvoked(bool didPop) {
  // After a completed pop the page is already being left, so going to the fallback as well would
  // navigate twice.
  if (didPop) return;
  if (routing::Router* router = routing::Router::of(this)) router->go(fallbackRoute_);
}

void FeatureDisabledView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), QColor(0xFF, 0xF7, 0xF2));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xE5, 0xD5, 0xC8, 128));
  // Two grids of 25 dots, 14 apart, in opposite corners. The last column of the second lies at
  // width - 80 + 56 = width - 24, matching the first grid's margin of 24; the rows work the same
  // way with the height.
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      p.drawEllipse(QPointF(24 + i * 14, 24 + j * 14), 2, 2);
      p.drawEllipse(QPointF(width() - 80 + i * 14, height() - 80 + j * 14), 2, 2);
    }
  }
}

}  // namespace zk
