/*
 * Draws an animated start-up page and goes to the login route once start-up is done and a minimum
 * time has passed. An entrance value from 0 to 1 brings the parts in by overlapping turns, while a
 * looping hover value floats the storefront and turns the loader's arc. layoutFor turns the
 * widget's size into positions, frameAt adds both values to get an area and a pose per part, and
 * onAnimationStep repaints the parts whose pose changed. paintEvent works from the same layout and
 * values, so painting and areas must agree. A failed start replaces the parts with an error view
 * that can retry.
 */
#include "features/splash/presentation/splash_screen.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/constants/route_constants.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/ui_text.h"
#include "platform/routing/router.h"

namespace zk {

namespace {

const QColor kOrange(0xFF6200);
const QColor kSplashBlue(0x00388D);

// The value of an entrance element at controller progress t over [from, to] of the controller.
double interval(double t, double from, double to, QEasingCurve::Type curve) {
  // These two returns hold the value still outside the range and keep the division from meeting
  // equal bounds. Inside, t = 0.4 over [0.35, 0.75] gives the curve 0.125. OutBack passes 1 before
  // it settles, so results are not limited to 0 to 1.
  if (t <= from) return 0;
  if (t >= to) return 1;
  return QEasingCurve(curve).valueForProgress((t - from) / (to - from));
}

struct Tile {
  const char* title;
  const char* subtitle;
  char16_t icon;
  bool orange;
};

// Drawn left to right. paintCard loops over exactly four entries and divides the card's width by
// four, so this table and those numbers must change together.
const Tile kTiles[] = {
    {"Billing", "Fast & Easy", MaterialIcons::receipt, true},
    {"Inventory", "Manage Stock", MaterialIcons::inventory2, false},
    {"Reports", "Business Insights", MaterialIcons::barChart, true},
    {"Customers", "Build Relationships", MaterialIcons::people, false},
};

// Every part fades in through the alpha of its colours rather than the painter's opacity: below an
// opacity of 1 the raster engine blends text and shapes span by span and hands every larger fill to
// its thread pool, so that one frame of the fades woke the pool's threads dozens of times. The
// colours' alpha draws the same within one level of 255.
void drawStorefront(QPainter& p, const QRectF& box, double opacity) {
  // A simple shop front: awning, walls, door and window, drawn to fit the box.
  auto F = [opacity](const QColor& c) { return withOpacity(c, opacity); };
  // 1.25 is 1 / 0.8, so the drawing is as large as fits both ways: a 400 by 300 box gives 375 by
  // 300, a 320 by 300 box gives 320 by 256, centred. storefrontDrawn repeats this fit and must
  // change with it.
  const double w = std::min(box.width(), box.height() * 1.25);
  const double h = w * 0.8;
  const QRectF r(box.center().x() - w / 2, box.center().y() - h / 2, w, h);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(F(QColor(0, 0, 0, 18)));
  p.drawEllipse(QRectF(r.left() + w * 0.05, r.bottom() - h * 0.06, w * 0.9, h * 0.1));
  const QRectF wall(r.left() + w * 0.1, r.top() + h * 0.3, w * 0.8, h * 0.62);
  p.setBrush(F(QColor(0xFFFFFF)));
  p.setPen(QPen(F(QColor(0xDCE3EE)), 2));
  p.drawRoundedRect(wall, 8, 8);
  // Awning stripes.
  const int stripes = 8;
  const double sw = w * 0.9 / stripes;
  for (int i = 0; i < stripes; ++i) {
    QPainterPath s;
    const double x = r.left() + w * 0.05 + i * sw;
    s.moveTo(x, r.top() + h * 0.16);
    s.lineTo(x + sw, r.top() + h * 0.16);
    s.lineTo(x + sw, r.top() + h * 0.3);
    // The arc starts at the stripe's right edge, where the last line ended, and sweeps clockwise
    // through the bottom to the left edge, which gives each stripe its rounded end.
    s.arcTo(QRectF(x, r.top() + h * 0.3 - sw / 2, sw, sw), 0, -180);
    s.closeSubpath();
    p.fillPath(s, F(i % 2 ? QColor(0xFFFFFF) : kOrange));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(F(kSplashBlue));
  p.drawRoundedRect(QRectF(r.left() + w * 0.03, r.top() + h * 0.08, w * 0.94, h * 0.09), 6, 6);
  p.setPen(F(Qt::white));
  p.setFont(AppTheme::font(std::max(8, int(h * 0.06)), 800));
  p.drawText(QRectF(r.left(), r.top() + h * 0.08, w, h * 0.09), Qt::AlignCenter, QStringLiteral("ZorviKavro"));
  // Door and window.
  p.setPen(Qt::NoPen);
  p.setBrush(F(QColor(0x0D47A1)));
  p.drawRoundedRect(QRectF(wall.left() + wall.width() * 0.12, wall.top() + wall.height() * 0.28,
                           wall.width() * 0.26, wall.height() * 0.72), 4, 4);
  p.setBrush(F(QColor(0xE3F2FD)));
  const QRectF window(wall.left() + wall.width() * 0.48, wall.top() + wall.height() * 0.22, wall.width() * 0.42,
                      wall.height() * 0.42);
  p.drawRoundedRect(window, 6, 6);
  p.setBrush(F(QColor(0xFFE0B2)));
  for (int i = 0; i < 3; ++i) {
    p.drawRoundedRect(QRectF(window.left() + 8 + i * (window.width() - 16) / 3.0, window.bottom() - 16,
                             (window.width() - 16) / 3.0 - 6, 10), 2, 2);
  }
  p.restore();
}


// Where every part of the screen stands, for one size.
struct SplashLayout {
  double k = 1;
  double width = 0;
  double logoTop = 0, logoW = 0, logoH = 0;
  double cardTop = 0, cardW = 0, cardH = 0, pad = 0, circle = 0, titleSize = 0, subSize = 0;
  double illustrationTop = 0, illustrationH = 0;
  double loaderTop = 0, loaderSize = 0, stroke = 0, captionTop = 0;
};

// Stacks the parts downwards through a running y. At height 860 the scale is 1: logo at 50, card
// at 50 + 200 + 24 = 274, storefront at 274 + 148.25 + 12 = 434.25, loader at 434.25 + 300 + 24 =
// 758.25 and caption at 794.25. Painting and repaint areas both read this result, so a size
// changed here moves both.
SplashLayout layoutFor(QSize size) {
  SplashLayout l;
  l.k = SplashScreen::scaleFor(size.height());
  l.width = size.width();
  auto S = [&l](double base, double lo, double hi) { return SplashScreen::scaled(base, l.k, lo, hi); };
  double y = S(50, 18, 50);
  l.logoTop = y;
  l.logoW = S(320, 220, 320);
  l.logoH = S(200, 130, 200);
  y += l.logoH + S(24, 12, 24);
  l.cardTop = y;
  l.pad = S(22, 12, 22);
  l.circle = S(50, 36, 50);
  l.titleSize = S(12.5, 11, 12.5);
  l.subSize = S(9.5, 8.5, 9.5);
  // Two pads, the circle, a gap, a title line of 1.4, a smaller gap and two subtitle lines of 1.25
  // each. paintCard steps down by the same amounts, so a change in one must be made in the other.
  l.cardH = l.pad * 2 + l.circle + S(10, 6, 10) + l.titleSize * 1.4 + S(3, 2, 3) + l.subSize * 1.25 * 2;
  l.cardW = std::min(size.width() - 48.0, 560.0);
  y += l.cardH + S(12, 6, 12);
  l.illustrationTop = y;
  l.illustrationH = S(300, 190, 300);
  y += l.illustrationH + S(24, 12, 24);
  l.loaderTop = y;
  l.loaderSize = S(24, 18, 24);
  l.stroke = S(2.6, 2.0, 2.6);
  l.captionTop = y + l.loaderSize + S(12, 8, 12);
  return l;
}

// The storefront's box for its entrance offset: the whole width, the illustration's height.
QRectF storefrontBox(const SplashLayout& l, double offset) {
  return QRectF(0, l.illustrationTop + offset, l.width, l.illustrationH);
}

// The storefront's drawing inside its box (drawStorefront fits it so), with its shadow.
QRectF storefrontDrawn(const QRectF& box) {
  const double w = std::min(box.width(), box.height() * 1.25);
  const double h = w * 0.8;
  // The ground shadow reaches 0.04 of h below the front, so the extra 0.05 of h plus 3 keeps it
  // inside the repainted area.
  return QRectF(box.center().x() - w / 2, box.center().y() - h / 2, w, h).adjusted(-3, -3, 3, h * 0.05 + 3);
}

// These four hold a part's progress still outside the range in which it changes, so its pose
// compares equal and it isn't repainted. The card runs to 0.94 because its last tile starts at
// 0.45 + 3 * 0.08 = 0.69 and slides for 0.25. Retiming a part in its paint function means changing
// its range here too.
double logoProgress(double prog) { return std::min(prog, 0.45); }
double cardProgress(double prog) { return std::clamp(prog, 0.35, 0.94); }
double storefrontProgress(double prog) { return std::clamp(prog, 0.45, 0.9); }
double loaderProgress(double prog) { return std::clamp(prog, 0.7, 1.0); }
double cardOffset(double prog) { return 24 * (1 - interval(prog, 0.35, 0.75, QEasingCurve::OutCubic)); }
// OutBack overshoots by about a tenth, so the storefront rises from 120 below to roughly 12 above
// its place before it settles.
double storefrontOffset(double prog) { return 120 * (1 - interval(prog, 0.45, 0.9, QEasingCurve::OutBack)); }
double storefrontOpacity(double prog) { return interval(prog, 0.45, 0.8, QEasingCurve::InQuad); }
double loaderOpacity(double prog) { return interval(prog, 0.7, 1.0, QEasingCurve::InQuad); }
// The hover, forwards and back, sine eased: how far up the storefront floats (0 to 1).
double wave(double hover) { return (1 - std::cos(hover * 2 * M_PI)) / 2; }
// Sixteenths of a degree, as drawArc takes them. Three whole turns fit in one hover loop, so its
// end joins its start: 0.5 gives 8640, which wraps to 2880, or 180 degrees.
int arcStart(double hover) { return int(hover * 360 * 16 * 3) % (360 * 16); }

QString loadingCaption() { return uiText("Loading your business..."); }
QFont loadingFont() {
  QFont f = AppTheme::font(14, 600);
  f.setPixelSize(14);
  f.setLetterSpacing(QFont::AbsoluteSpacing, -0.1);
  return f;
}

void paintBackground(QPainter& p, QSize size, const AppThemeExtension& t, bool dark) {
  const QRect all(QPoint(0, 0), size);
  QLinearGradient bg(0, 0, 0, size.height());
  bg.setColorAt(0, dark ? t.background : QColor(0xFAFAFB));
  bg.setColorAt(1, dark ? t.surfaceVariant : QColor(0xEFF3F8));
  p.fillRect(all, bg);
  // Soft circles and faint outline icons behind the content.
  QRadialGradient orangeGlow(QPointF(size.width() + 40, -40), 200);
  orangeGlow.setColorAt(0, withOpacity(kOrange, 0.08));
  // A gradient goes on with its last colour beyond the radius, so that colour has to be clear for
  // a fill of the whole page to leave the rest as it was.
  orangeGlow.setColorAt(1, withOpacity(kOrange, 0));
  p.fillRect(all, orangeGlow);
  QRadialGradient blueGlow(QPointF(-60, size.height() * 0.45), 220);
  blueGlow.setColorAt(0, withOpacity(kSplashBlue, 0.06));
  blueGlow.setColorAt(1, withOpacity(kSplashBlue, 0));
  p.fillRect(all, blueGlow);
  const QColor faint = withOpacity(t.textSecondary, 0.07);
  const struct {
    double x, y;
    char16_t icon;
    int size;
    double angle;
  } marks[] = {{0.1, 0.12, MaterialIcons::receipt, 40, -12},  {0.86, 0.3, MaterialIcons::currencyRupee, 44, 0},
               {0.14, 0.62, MaterialIcons::add, 30, 0},       {0.9, 0.7, MaterialIcons::pieChart, 40, 10},
               {0.08, 0.86, MaterialIcons::barChart, 36, -8}, {0.82, 0.9, MaterialIcons::shoppingBag, 38, 12},
               {0.72, 0.12, MaterialIcons::add, 24, 0}};
  for (const auto& m : marks) {
    p.save();
    // The origin moves to the mark's centre first, so the rotation turns the icon in place rather
    // than around the page's corner.
    p.translate(size.width() * m.x, size.height() * m.y);
    p.rotate(m.angle);
    paintMaterialIcon(p, QRectF(-m.size / 2.0, -m.size / 2.0, m.size, m.size), m.icon, faint, m.size);
    p.restore();
  }
}

void paintLogo(QPainter& p, const SplashLayout& l, const SplashScreen::WordMark& mark, double prog, bool dark) {
  const double scale = 0.88 + 0.12 * interval(prog, 0.0, 0.45, QEasingCurve::OutBack);
  const double opacity = interval(prog, 0.0, 0.4, QEasingCurve::InQuad);
  const double lh = l.logoH;
  if (opacity <= 0) return;
  auto F = [opacity](const QColor& c) { return withOpacity(c, opacity); };
  p.save();
  p.translate(l.width / 2.0, l.logoTop + lh / 2);
  p.scale(scale, scale);
  const double badge = lh * 0.5;
  QPainterPath tile;
  tile.addRoundedRect(QRectF(-badge / 2, -lh / 2 + 4, badge, badge), badge * 0.28, badge * 0.28);
  QLinearGradient g(0, -lh / 2, 0, -lh / 2 + badge);
  g.setColorAt(0, F(QColor(0xFF8A3D)));
  g.setColorAt(1, F(kOrange));
  p.fillPath(tile, g);
  paintMaterialIcon(p, QRectF(-badge / 2, -lh / 2 + 4, badge, badge), MaterialIcons::store, F(Qt::white),
                    int(badge * 0.55));
  p.setFont(mark.font);
  const double ty = -lh / 2 + badge + 12 + mark.ascent;
  p.setPen(F(dark ? QColor(0x90CAF9) : QColor(0x0D47A1)));
  p.drawText(QPointF(-mark.total / 2, ty), QStringLiteral("Zorvi"));
  p.setPen(F(kOrange));
  p.drawText(QPointF(-mark.total / 2 + mark.first, ty), QStringLiteral("Kavro"));
  p.restore();
}

void paintCard(QPainter& p, const SplashLayout& l, double prog, const AppThemeExtension& t) {
  const double k = l.k;
  auto S = [k](double base, double lo, double hi) { return SplashScreen::scaled(base, k, lo, hi); };
  const double opacity = interval(prog, 0.35, 0.7, QEasingCurve::InQuad);
  const double pad = l.pad;
  const double circle = l.circle;
  const double titleSize = l.titleSize;
  const double subSize = l.subSize;
  const double cardW = l.cardW;
  const QRectF card(l.width / 2.0 - cardW / 2, l.cardTop + cardOffset(prog), cardW, l.cardH);
  if (opacity <= 0) return;
  p.save();
  QPainterPath path;
  path.addRoundedRect(card, 24, 24);
  p.fillPath(path.translated(0, 6), withOpacity(t.shadow, 0.5 * opacity));
  p.fillPath(path, withOpacity(t.surface, 0.82 * opacity));
  p.setPen(QPen(withOpacity(t.border, 0.72 * opacity), 1.5));
  p.drawPath(path);
  const double tileW = cardW / 4;
  for (int i = 0; i < 4; ++i) {
    const Tile& tile = kTiles[i];
    // Tiles start 0.08 apart: 0.45, 0.53, 0.61 and 0.69. The third slides up over 0.61 to 0.86 and
    // fades in over 0.61 to 0.81, and the card's own opacity multiplies that fade.
    const double s = 0.45 + 0.08 * i;
    const double tOff = 15 * (1 - interval(prog, s, std::min(s + 0.25, 1.0), QEasingCurve::OutBack));
    const double tOp = interval(prog, s, std::min(s + 0.2, 1.0), QEasingCurve::InQuad);
    const double f = opacity * tOp;
    if (f <= 0) continue;
    auto F = [f](const QColor& c) { return withOpacity(c, f); };
    p.save();
    const double cx = card.left() + tileW * (i + 0.5);
    const double top = card.top() + pad + tOff;
    const QColor accent = tile.orange ? kOrange : kSplashBlue;
    QLinearGradient g(cx - circle / 2, top, cx + circle / 2, top + circle);
    g.setColorAt(0, F(tile.orange ? QColor(0xFFF6F0) : QColor(0xF0F6FF)));
    g.setColorAt(1, F(tile.orange ? QColor(0xFFEAD8) : QColor(0xDCEBFF)));
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(accent, 0.10 * f));
    p.drawEllipse(QRectF(cx - circle / 2, top + 3, circle, circle));
    p.setBrush(g);
    p.drawEllipse(QRectF(cx - circle / 2, top, circle, circle));
    paintMaterialIcon(p, QRectF(cx - circle / 2, top, circle, circle), tile.icon, F(accent), int(S(22, 17, 22)));
    const double ty = top + circle + S(10, 6, 10);
    p.setPen(F(t.textPrimary));
    p.setFont(AppTheme::font(int(std::round(titleSize)), 800));
    p.drawText(QRectF(cx - tileW / 2, ty, tileW, titleSize * 1.4), Qt::AlignHCenter | Qt::AlignTop,
               uiText(tile.title));
    p.setPen(F(t.textSecondary));
    QFont sf = AppTheme::font(int(std::round(subSize)), 500);
    p.setFont(sf);
    p.drawText(QRectF(cx - tileW / 2 + 4, ty + titleSize * 1.4 + S(3, 2, 3), tileW - 8, subSize * 1.25 * 2),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, uiText(tile.subtitle));
    if (i < 3) {
      p.setPen(QPen(F(t.border), 1));
      const double dh = S(48, 34, 48);
      const double dx = card.left() + tileW * (i + 1);
      p.drawLine(QPointF(dx, card.center().y() - dh / 2), QPointF(dx, card.center().y() + dh / 2));
    }
    p.restore();
  }
  p.restore();
}

void paintStorefront(QPainter& p, const SplashLayout& l, double prog, double hover) {
  const double opacity = storefrontOpacity(prog);
  if (opacity <= 0) return;
  // frameAt builds the box from the same expression for the repaint area; the two must agree or
  // the moving storefront leaves traces. The hover lifts it by up to 6.
  drawStorefront(p, storefrontBox(l, storefrontOffset(prog) - 6 * wave(hover)), opacity);
}

void paintLoaderRing(QPainter& p, const SplashLayout& l, double prog, double hover) {
  const double opacity = loaderOpacity(prog);
  if (opacity <= 0) return;
  p.save();
  const double size = l.loaderSize;
  const double stroke = l.stroke;
  const QRectF ring(l.width / 2.0 - size / 2, l.loaderTop, size, size);
  p.setPen(QPen(withOpacity(kOrange, 0.15 * opacity), stroke));
  p.drawEllipse(ring.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2));
  p.setPen(QPen(withOpacity(kOrange, opacity), stroke, Qt::SolidLine, Qt::RoundCap));
  // Positive angles run counter-clockwise, so the negated start makes the 100 degree arc turn
  // clockwise.
  p.drawArc(ring.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2), -arcStart(hover), 100 * 16);
  p.restore();
}

void paintCaption(QPainter& p, const SplashLayout& l, double prog, const AppThemeExtension& t) {
  const double opacity = loaderOpacity(prog);
  if (opacity <= 0) return;
  p.save();
  p.setFont(loadingFont());
  p.setPen(withOpacity(t.textPrimary, opacity));
  p.drawText(QRectF(0, l.captionTop, l.width, 22), Qt::AlignHCenter | Qt::AlignTop, loadingCaption());
  p.restore();
}

}  // namespace

// A height of 860 or more gives 1, 700 gives about 0.81, and anything under 559 stays at 0.65.
double SplashScreen::scaleFor(double availableHeight) { return std::clamp(availableHeight / 860.0, 0.65, 1.0); }

// lo must not exceed hi. A base of 24 at k = 0.65 is 15.6, which a lo of 18 lifts to 18.
double SplashScreen::scaled(double base, double k, double lo, double hi) { return std::clamp(base * k, lo, hi); }

SplashScreen::SplashScreen(StartupStatus* status, bool navigateWhenReady, std::chrono::milliseconds minimumDuration,
                           Clock& clock, QWidget* parent)
    : QWidget(parent),
      status_(status),
      navigateWhenReady_(navigateWhenReady),
      hover_(*this, std::chrono::milliseconds(2200), false) {
  setObjectName(QStringLiteral("splashScreen"));
  // The background fills every pixel: nothing beneath is painted. Each step of the animations
  // repaints only the parts it moved.
  setAttribute(Qt::WA_OpaquePaintEvent);
  entrance_.setStartValue(0.0);
  entrance_.setEndValue(1.0);
  entrance_.setDuration(2500);
  connect(&entrance_, &QVariantAnimation::valueChanged, this, &SplashScreen::onAnimationStep);
  connect(&hover_, &LoopWhileShown::changed, this, &SplashScreen::onAnimationStep);
  // Gives the first animation step a frame to compare with, so it is set before the entrance
  // starts.
  shown_ = frameAt(0, 0);
  playAppAnimation(entrance_);
  QPointer<SplashScreen> self(this);
  minimumTimer_ = clock.singleShot(minimumDuration, [self] {
    if (!self) return;
    self->minimumElapsed_ = true;
    self->checkNavigation();
  });
  if (status_) connect(status_, &StartupStatus::changed, this, &SplashScreen::onStatusChanged);
  connect(&ThemeController::instance(), &ThemeController::themeChanged, this, qOverload<>(&QWidget::update));
  // Picks up a status that failed or finished before the connection was made.
  onStatusChanged();
}

// Keeps at most one error view: built on the first failed report, kept on repeats, and removed on
// another phase. With no status the phase counts as loading, so the page neither fails nor moves
// on.
void SplashScreen::onStatusChanged() {
  const StartupStatus::Phase phase = status_ ? status_->phase() : StartupStatus::Phase::loading;
  if (phase == StartupStatus::Phase::failed) {
    if (!errorView_) {
      QPointer<StartupStatus> status = status_;
      const QString detail = status_ ? status_->failureDetail() : QString();
      const QString message = QStringLiteral("Unable to start the app. Please try again.");
      errorView_ = new AppErrorView(detail.isEmpty() ? message : uiText(message) + QStringLiteral("\n\n") + detail, [status] {
        if (status) status->retry();
      }, this);
      errorView_->setObjectName(QStringLiteral("splashErrorView"));
      errorView_->setGeometry(rect());
      errorView_->show();
    }
  } else if (errorView_) {
    // A retry pressed in this view can change the phase while the view's own handler is still
    // running, so it is deleted later, not at once.
    errorView_->deleteLater();
    errorView_ = nullptr;
  }
  update();
  checkNavigation();
}

// Runs from the minimum timer and from each status change, so whichever of the two comes last
// moves on.
void SplashScreen::checkNavigation() {
  if (navigated_ || !minimumElapsed_ || !navigateWhenReady_) return;
  if (!status_ || status_->phase() != StartupStatus::Phase::done) return;
  if (auto* router = routing::Router::of(this)) {
    // Set before go, so a call that comes in while the router works can't navigate twice. Without
    // a router it stays false, and a later status change tries again.
    navigated_ = true;
    router->go(RouteConstants::login);
  }
}

// area is the rectangle a part covers and pose holds the values its look depends on.
// onAnimationStep compares poses to decide what to repaint, so a new value that changes a part's
// look must go into its pose, and any new reach into its area.
SplashScreen::Frame SplashScreen::frameAt(double prog, double hover) const {
  const SplashLayout l = layoutFor(size());
  Frame f;
  const double cx = l.width / 2.0;
  // The logo grows to at most a hair over its full size around its centre.
  f.area[logo] = QRectF(cx - l.logoW / 2, l.logoTop, l.logoW, l.logoH).adjusted(-6, -6, 6, 6).toAlignedRect();
  f.pose[logo] = {logoProgress(prog)};
  // The card with its shadow below, and tiles that rise into it from up to 15 lower.
  f.area[card] = QRectF(cx - l.cardW / 2, l.cardTop + cardOffset(prog), l.cardW, l.cardH)
                     .adjusted(-2, -2, 2, 6 + 17)
                     .toAlignedRect();
  f.pose[card] = {cardProgress(prog)};
  f.area[storefront] = storefrontDrawn(storefrontBox(l, storefrontOffset(prog) - 6 * wave(hover))).toAlignedRect();
  f.pose[storefront] = {storefrontProgress(prog), wave(hover)};
  // The loader's arc turns unseen until the loader comes in.
  const bool loaderShown = prog > 0.7;
  f.area[ring] = QRectF(cx - l.loaderSize / 2, l.loaderTop, l.loaderSize, l.loaderSize)
                     .adjusted(-2, -2, 2, 2)
                     .toAlignedRect();
  f.pose[ring] = {loaderProgress(prog), loaderShown ? double(arcStart(hover)) : 0};
  // Measured once per text: the steps ask for it several times a frame.
  const QString text = loadingCaption();
  if (text != captionText_) {
    captionText_ = text;
    captionWidth_ = QFontMetricsF(loadingFont()).horizontalAdvance(text);
  }
  const double captionW = captionWidth_ + 8;
  f.area[caption] = QRectF(cx - captionW / 2, l.captionTop, captionW, 22).toAlignedRect();
  f.pose[caption] = {loaderProgress(prog)};
  for (QRect& r : f.area) r = r.intersected(rect());
  return f;
}

const SplashScreen::WordMark& SplashScreen::wordMark(double logoHeight) const {
  // Measured once per font: every frame of the logo draws it.
  const QFont font = AppTheme::font(int(logoHeight * 0.2), 800);
  // A total of 0 means nothing is measured yet; a new logo height changes the font, as 200 asks
  // for size 40 and 130 for size 26.
  if (wordMark_.total == 0 || font != wordMark_.font) {
    const QFontMetricsF fm(font);
    wordMark_ = {font, fm.horizontalAdvance(QStringLiteral("Zorvi")), fm.horizontalAdvance(QStringLiteral("ZorviKavro")),
                 fm.ascent()};
  }
  return wordMark_;
}

void SplashScreen::onAnimationStep() {
  const double prog = entranceProgress();
  // The hover moves only what has come in: the storefront, then the loader.
  hover_.setWanted(prog > 0.45);
  const Frame next = frameAt(prog, hover_.value());
  if (!errorView_) {
    for (int i = 0; i < partCount; ++i) {
      // The old and the new area are joined so that the place a part left is cleared along with
      // the place it reaches.
      if (next.pose[i] != shown_.pose[i]) update(shown_.area[i].united(next.area[i]));
    }
  }
  // Also stored while the error view hides the parts, so the next step after it compares with the
  // latest frame.
  shown_ = next;
}

void SplashScreen::resizeEvent(QResizeEvent*) {
  if (errorView_) errorView_->setGeometry(rect());
  // The stored areas belong to the old size; without a fresh frame the next step would repaint the
  // wrong places.
  shown_ = frameAt(entranceProgress(), hover_.value());
}

void SplashScreen::paintEvent(QPaintEvent* event) {
  const AppThemeExtension t = appThemeTokens();
  const bool dark = appColorScheme().isDark();
  QPainter p(this);
  p.drawPixmap(0, 0, background_.get(*this, true, [this](QPainter& bp) {
    paintBackground(bp, size(), appThemeTokens(), appColorScheme().isDark());
  }));
  if (errorView_) return;
  p.setRenderHint(QPainter::Antialiasing);
  const SplashLayout l = layoutFor(size());
  const double prog = entranceProgress();
  const double hover = hover_.value();
  // Built from the same size and values as the painting below. Where areas overlap, as when the
  // storefront rises over the card, each part touching the repaint is drawn again, so the layering
  // stays right.
  const Frame now = frameAt(prog, hover);
  // Each part is drawn where the repaint reaches it, in the order they overlap.
  const QRegion dirty = event->region();
  if (dirty.intersects(now.area[logo])) paintLogo(p, l, wordMark(l.logoH), prog, dark);
  if (dirty.intersects(now.area[card])) paintCard(p, l, prog, t);
  if (dirty.intersects(now.area[storefront])) paintStorefront(p, l, prog, hover);
  if (dirty.intersects(now.area[ring])) paintLoaderRing(p, l, prog, hover);
  if (dirty.intersects(now.area[caption])) paintCaption(p, l, prog, t);
}

}  // namespace zk
