#include "features/splash/presentation/splash_screen.h"

#include <QEasingCurve>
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

const Tile kTiles[] = {
    {"Billing", "Fast & Easy", MaterialIcons::receipt, true},
    {"Inventory", "Manage Stock", MaterialIcons::inventory2, false},
    {"Reports", "Business Insights", MaterialIcons::barChart, true},
    {"Customers", "Build Relationships", MaterialIcons::people, false},
};

void drawStorefront(QPainter& p, const QRectF& box) {
  // A simple shop front: awning, walls, door and window, drawn to fit the box.
  const double w = std::min(box.width(), box.height() * 1.25);
  const double h = w * 0.8;
  const QRectF r(box.center().x() - w / 2, box.center().y() - h / 2, w, h);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 18));
  p.drawEllipse(QRectF(r.left() + w * 0.05, r.bottom() - h * 0.06, w * 0.9, h * 0.1));
  const QRectF wall(r.left() + w * 0.1, r.top() + h * 0.3, w * 0.8, h * 0.62);
  p.setBrush(QColor(0xFFFFFF));
  p.setPen(QPen(QColor(0xDCE3EE), 2));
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
    s.arcTo(QRectF(x, r.top() + h * 0.3 - sw / 2, sw, sw), 0, -180);
    s.closeSubpath();
    p.fillPath(s, i % 2 ? QColor(0xFFFFFF) : kOrange);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(kSplashBlue);
  p.drawRoundedRect(QRectF(r.left() + w * 0.03, r.top() + h * 0.08, w * 0.94, h * 0.09), 6, 6);
  p.setPen(Qt::white);
  p.setFont(AppTheme::font(std::max(8, int(h * 0.06)), 800));
  p.drawText(QRectF(r.left(), r.top() + h * 0.08, w, h * 0.09), Qt::AlignCenter, QStringLiteral("ZorviKavro"));
  // Door and window.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x0D47A1));
  p.drawRoundedRect(QRectF(wall.left() + wall.width() * 0.12, wall.top() + wall.height() * 0.28,
                           wall.width() * 0.26, wall.height() * 0.72), 4, 4);
  p.setBrush(QColor(0xE3F2FD));
  const QRectF window(wall.left() + wall.width() * 0.48, wall.top() + wall.height() * 0.22, wall.width() * 0.42,
                      wall.height() * 0.42);
  p.drawRoundedRect(window, 6, 6);
  p.setBrush(QColor(0xFFE0B2));
  for (int i = 0; i < 3; ++i) {
    p.drawRoundedRect(QRectF(window.left() + 8 + i * (window.width() - 16) / 3.0, window.bottom() - 16,
                             (window.width() - 16) / 3.0 - 6, 10), 2, 2);
  }
  p.restore();
}

}  // namespace

double SplashScreen::scaleFor(double availableHeight) { return std::clamp(availableHeight / 860.0, 0.65, 1.0); }

double SplashScreen::scaled(double base, double k, double lo, double hi) { return std::clamp(base * k, lo, hi); }

SplashScreen::SplashScreen(StartupStatus* status, bool navigateWhenReady, std::chrono::milliseconds minimumDuration,
                           Clock& clock, QWidget* parent)
    : QWidget(parent), status_(status), navigateWhenReady_(navigateWhenReady) {
  setObjectName(QStringLiteral("splashScreen"));
  entrance_.setStartValue(0.0);
  entrance_.setEndValue(1.0);
  entrance_.setDuration(2500);
  // The background fills every pixel: nothing beneath is painted. Only the centre column moves, so
  // only it is painted again at each step of the animations.
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(&entrance_, &QVariantAnimation::valueChanged, this, &SplashScreen::updateAnimatedColumn);
  hover_.setStartValue(0.0);
  hover_.setEndValue(1.0);
  hover_.setDuration(2200);
  hover_.setLoopCount(-1);
  connect(&hover_, &QVariantAnimation::valueChanged, this, &SplashScreen::updateAnimatedColumn);
  entrance_.start();
  hover_.start();
  QPointer<SplashScreen> self(this);
  minimumTimer_ = clock.singleShot(minimumDuration, [self] {
    if (!self) return;
    self->minimumElapsed_ = true;
    self->checkNavigation();
  });
  if (status_) connect(status_, &StartupStatus::changed, this, &SplashScreen::onStatusChanged);
  connect(&ThemeController::instance(), &ThemeController::themeChanged, this, qOverload<>(&QWidget::update));
  onStatusChanged();
}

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
    errorView_->deleteLater();
    errorView_ = nullptr;
  }
  update();
  checkNavigation();
}

void SplashScreen::checkNavigation() {
  if (navigated_ || !minimumElapsed_ || !navigateWhenReady_) return;
  if (!status_ || status_->phase() != StartupStatus::Phase::done) return;
  if (auto* router = routing::Router::of(this)) {
    navigated_ = true;
    router->go(RouteConstants::login);
  }
}

QRect SplashScreen::animatedColumn() const {
  // The widest of what moves is the feature card (at most 560 wide, 24 from each side); the logo,
  // the storefront (at most 375 wide) and the loader are narrower. A margin takes the card's
  // border and the overshoot of the eased steps.
  const int cardW = std::min(width() - 48, 560);
  const int columnW = std::max(cardW, 375) + 24;
  return QRect(width() / 2 - columnW / 2, 0, columnW, height()).intersected(rect());
}

void SplashScreen::updateAnimatedColumn() {
  if (errorView_) return;
  update(animatedColumn());
}

void SplashScreen::resizeEvent(QResizeEvent*) {
  if (errorView_) errorView_->setGeometry(rect());
}

void SplashScreen::paintEvent(QPaintEvent*) {
  const AppThemeExtension t = appThemeTokens();
  const bool dark = appColorScheme().isDark();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient bg(0, 0, 0, height());
  bg.setColorAt(0, dark ? t.background : QColor(0xFAFAFB));
  bg.setColorAt(1, dark ? t.surfaceVariant : QColor(0xEFF3F8));
  p.fillRect(rect(), bg);
  if (errorView_) return;

  // Soft circles and faint outline icons behind the content.
  QRadialGradient orangeGlow(QPointF(width() + 40, -40), 200);
  orangeGlow.setColorAt(0, withOpacity(kOrange, 0.08));
  orangeGlow.setColorAt(1, withOpacity(kOrange, 0));
  p.fillRect(rect(), orangeGlow);
  QRadialGradient blueGlow(QPointF(-60, height() * 0.45), 220);
  blueGlow.setColorAt(0, withOpacity(kSplashBlue, 0.06));
  blueGlow.setColorAt(1, withOpacity(kSplashBlue, 0));
  p.fillRect(rect(), blueGlow);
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
    p.translate(width() * m.x, height() * m.y);
    p.rotate(m.angle);
    paintMaterialIcon(p, QRectF(-m.size / 2.0, -m.size / 2.0, m.size, m.size), m.icon, faint, m.size);
    p.restore();
  }

  const double k = scaleFor(height());
  const double prog = entranceProgress();
  auto S = [k](double base, double lo, double hi) { return scaled(base, k, lo, hi); };

  double y = S(50, 18, 50);
  // Logo.
  {
    const double scale = 0.88 + 0.12 * interval(prog, 0.0, 0.45, QEasingCurve::OutBack);
    const double opacity = interval(prog, 0.0, 0.4, QEasingCurve::InQuad);
    const double lw = S(320, 220, 320);
    const double lh = S(200, 130, 200);
    p.save();
    p.setOpacity(opacity);
    p.translate(width() / 2.0, y + lh / 2);
    p.scale(scale, scale);
    const double badge = lh * 0.5;
    QPainterPath tile;
    tile.addRoundedRect(QRectF(-badge / 2, -lh / 2 + 4, badge, badge), badge * 0.28, badge * 0.28);
    QLinearGradient g(0, -lh / 2, 0, -lh / 2 + badge);
    g.setColorAt(0, QColor(0xFF8A3D));
    g.setColorAt(1, kOrange);
    p.fillPath(tile, g);
    paintMaterialIcon(p, QRectF(-badge / 2, -lh / 2 + 4, badge, badge), MaterialIcons::store, Qt::white,
                      int(badge * 0.55));
    QFont f = AppTheme::font(int(lh * 0.2), 800);
    p.setFont(f);
    const QFontMetricsF fm(f);
    const QString a = QStringLiteral("Zorvi");
    const QString b = QStringLiteral("Kavro");
    const double total = fm.horizontalAdvance(a + b);
    const double ty = -lh / 2 + badge + 12 + fm.ascent();
    p.setPen(dark ? QColor(0x90CAF9) : QColor(0x0D47A1));
    p.drawText(QPointF(-total / 2, ty), a);
    p.setPen(kOrange);
    p.drawText(QPointF(-total / 2 + fm.horizontalAdvance(a), ty), b);
    Q_UNUSED(lw);
    p.restore();
    y += lh;
  }
  y += S(24, 12, 24);

  // Feature card.
  {
    const double offset = 24 * (1 - interval(prog, 0.35, 0.75, QEasingCurve::OutCubic));
    const double opacity = interval(prog, 0.35, 0.7, QEasingCurve::InQuad);
    const double pad = S(22, 12, 22);
    const double circle = S(50, 36, 50);
    const double titleSize = S(12.5, 11, 12.5);
    const double subSize = S(9.5, 8.5, 9.5);
    const double cardH = pad * 2 + circle + S(10, 6, 10) + titleSize * 1.4 + S(3, 2, 3) + subSize * 1.25 * 2;
    const double cardW = std::min(width() - 48.0, 560.0);
    const QRectF card(width() / 2.0 - cardW / 2, y + offset, cardW, cardH);
    p.save();
    p.setOpacity(opacity);
    QPainterPath path;
    path.addRoundedRect(card, 24, 24);
    p.fillPath(path.translated(0, 6), withOpacity(t.shadow, 0.5));
    p.fillPath(path, withOpacity(t.surface, 0.82));
    p.setPen(QPen(withOpacity(t.border, 0.72), 1.5));
    p.drawPath(path);
    const double tileW = cardW / 4;
    for (int i = 0; i < 4; ++i) {
      const Tile& tile = kTiles[i];
      const double s = 0.45 + 0.08 * i;
      const double tOff = 15 * (1 - interval(prog, s, std::min(s + 0.25, 1.0), QEasingCurve::OutBack));
      const double tOp = interval(prog, s, std::min(s + 0.2, 1.0), QEasingCurve::InQuad);
      p.save();
      p.setOpacity(opacity * tOp);
      const double cx = card.left() + tileW * (i + 0.5);
      const double top = card.top() + pad + tOff;
      const QColor accent = tile.orange ? kOrange : kSplashBlue;
      QLinearGradient g(cx - circle / 2, top, cx + circle / 2, top + circle);
      g.setColorAt(0, tile.orange ? QColor(0xFFF6F0) : QColor(0xF0F6FF));
      g.setColorAt(1, tile.orange ? QColor(0xFFEAD8) : QColor(0xDCEBFF));
      p.setPen(Qt::NoPen);
      p.setBrush(withOpacity(accent, 0.10));
      p.drawEllipse(QRectF(cx - circle / 2, top + 3, circle, circle));
      p.setBrush(g);
      p.drawEllipse(QRectF(cx - circle / 2, top, circle, circle));
      paintMaterialIcon(p, QRectF(cx - circle / 2, top, circle, circle), tile.icon, accent, int(S(22, 17, 22)));
      const double ty = top + circle + S(10, 6, 10);
      p.setPen(t.textPrimary);
      p.setFont(AppTheme::font(int(std::round(titleSize)), 800));
      p.drawText(QRectF(cx - tileW / 2, ty, tileW, titleSize * 1.4), Qt::AlignHCenter | Qt::AlignTop,
                 uiText(tile.title));
      p.setPen(t.textSecondary);
      QFont sf = AppTheme::font(int(std::round(subSize)), 500);
      p.setFont(sf);
      p.drawText(QRectF(cx - tileW / 2 + 4, ty + titleSize * 1.4 + S(3, 2, 3), tileW - 8, subSize * 1.25 * 2),
                 Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, uiText(tile.subtitle));
      if (i < 3) {
        p.setPen(QPen(t.border, 1));
        const double dh = S(48, 34, 48);
        const double dx = card.left() + tileW * (i + 1);
        p.drawLine(QPointF(dx, card.center().y() - dh / 2), QPointF(dx, card.center().y() + dh / 2));
      }
      p.restore();
    }
    p.restore();
    y += cardH;
  }
  y += S(12, 6, 12);

  // Illustration, with its hover.
  {
    const double ih = S(300, 190, 300);
    const double offset = 120 * (1 - interval(prog, 0.45, 0.9, QEasingCurve::OutBack));
    const double hoverT = hover_.currentValue().toDouble();
    const double wave = (1 - std::cos(hoverT * 2 * M_PI)) / 2;  // forwards and back, sine eased
    p.save();
    p.setOpacity(interval(prog, 0.45, 0.8, QEasingCurve::InQuad));
    drawStorefront(p, QRectF(0, y + offset - 6 * wave, width(), ih));
    p.restore();
    y += ih;
  }
  y += S(24, 12, 24);

  // Loader and its text.
  {
    p.save();
    p.setOpacity(interval(prog, 0.7, 1.0, QEasingCurve::InQuad));
    const double size = S(24, 18, 24);
    const double stroke = S(2.6, 2.0, 2.6);
    const QRectF ring(width() / 2.0 - size / 2, y, size, size);
    p.setPen(QPen(withOpacity(kOrange, 0.15), stroke));
    p.drawEllipse(ring.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2));
    p.setPen(QPen(kOrange, stroke, Qt::SolidLine, Qt::RoundCap));
    const int start = int(hover_.currentValue().toDouble() * 360 * 16 * 3) % (360 * 16);
    p.drawArc(ring.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2), -start, 100 * 16);
    y += size + S(12, 8, 12);
    QFont f = AppTheme::font(14, 600);
    f.setPixelSize(14);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -0.1);
    p.setFont(f);
    p.setPen(t.textPrimary);
    p.drawText(QRectF(0, y, width(), 22), Qt::AlignHCenter | Qt::AlignTop, uiText("Loading your business..."));
    p.restore();
  }
}

}  // namespace zk
