/*
 * Shows how far the setup after sign-in has come, or why it failed, and leaves for the route the
 * run ends with. The controller publishes states; onStateChanged() hands each one to render(),
 * which turns its message text into a step number, drives the bar and the rows, and cross-fades
 * between the progress and error views. The run starts from a zero-delay timer set in the
 * constructor, and again from retry(). The screen can be destroyed while a coroutine waits, so the
 * coroutines copy what they need out of deps_ first and check a QPointer before they touch a
 * member again.
 */
#include "features/auth/presentation/screens/auth_processing_screen.h"

#include <QConicalGradient>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtDebug>

#include <array>
#include <cmath>

#include "core/localization/app_language_switch.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_animation.h"
#include "core/widgets/app_button.h"
#include "core/widgets/cached_picture.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"
#include "features/auth/domain/sign_in_failures.h"
#include "features/auth/domain/sign_in_time_limits.h"
#include "features/auth/presentation/screens/app_logo_mark.h"
#include "features/auth/presentation/screens/soft_shadow.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/router.h"

namespace zk {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Plain source strings: they pass through uiText() whenever a row is measured or painted, so a
// repaint is enough to show them in another language.
struct StepText {
  const char* title;
  const char* subtitle;
};

// The position in this table is the step number that currentStep() returns and that StepItem uses
// as its index, so reordering the entries means changing the numbers there too.
constexpr std::array<StepText, AuthProcessingScreen::kStepCount> kSteps{{
    {"Secure Sign In", "Authenticating credentials & securing connection"},
    {"Business Profile Check", "Verifying merchant settings & configuration"},
    {"Device Session Validation", "Checking active sessions & token validity"},
    {"Data Synchronization", "Downloading catalog, settings & preferences"},
    {"Dashboard Setup", "Constructing workspace & rendering reports"},
}};


// The translucent card both views sit in: a rounded, 90 % opaque surface
// with a light border and two soft shadows.
class GlassmorphicCard : public QWidget {
 public:
  // Room kept around the visible card for its shadow. Code that places a card has to subtract it
  // to get the distance the eye sees.
  static constexpr int kShadow = 20;
  explicit GlassmorphicCard(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    // The shadow falls downwards, so the room is 20 at the sides, 10 above and 30 below, the same
    // figures paintEvent() cuts off. The content therefore sits 24 px from the visible card's
    // sides and 32 px from its top and bottom; the full margins come to 44, 42 and 62.
    layout->setContentsMargins(kShadow + 24, kShadow / 2 + 32, kShadow + 24, kShadow * 3 / 2 + 32);
    layout->setSpacing(0);
  }
  // The cast holds because the constructor installs a QVBoxLayout and nothing here replaces it.
  QVBoxLayout* content() const { return static_cast<QVBoxLayout*>(layout()); }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Drawn once per size and theme: the steps' markers animate over it.
    QPainter(this).drawPixmap(0, 0, picture_.get(*this, false, [this](QPainter& p) {
      const AppThemeExtension t = appThemeTokens();
      const bool dark = appColorScheme().isDark();
      // Has to mirror the margins set in the constructor, otherwise the surface and the content
      // drift apart.
      const QRectF card = QRectF(rect()).adjusted(kShadow, kShadow / 2.0, -kShadow, -kShadow * 1.5);
      paintSoftShadow(p, card, 24, withOpacity(t.shadow, dark ? 0.7 : 0.8), kShadow, 10);
      paintSoftShadow(p, card, 24, QColor(0, 0, 0, dark ? 40 : 10), 4, 1);
      QPainterPath path;
      path.addRoundedRect(card, 24, 24);
      p.fillPath(path, withOpacity(t.surface, 0.9));
      p.setPen(QPen(dark ? QColor(255, 255, 255, 28) : withOpacity(t.border, 0.55), 1));
      p.drawPath(path);
    }));
  }

 private:
  CachedPicture picture_;
};

// The animated logo above the progress card: two counter-turning rings with
// riding dots around a breathing glow and the logo in a circle.
class BrandIndicator : public QWidget {
 public:
  explicit BrandIndicator(QWidget* parent) : QWidget(parent), clock_(*this, std::chrono::milliseconds(4000)) {
    setObjectName(QStringLiteral("brandIndicator"));
    // Leaves room for the outer ring at any angle: radius 52 plus half of its 8 px dot makes 56,
    // within the 62 px from centre to edge.
    setFixedSize(124, 124);
    setAttribute(Qt::WA_TranslucentBackground);
    QObject::connect(&clock_, &LoopWhileShown::changed, this, qOverload<>(&QWidget::update));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppThemeExtension t = appThemeTokens();
    const double phase = clock_.value();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Taken from a QRectF, the centre is exactly (62, 62). QRect::center() works in whole pixels
    // and would give 61, which would make the rings wobble as they turn.
    const QPointF c = QRectF(rect()).center();

    // The glow.
    const double glow = 37 * (1 + 0.04 * std::sin(2 * kPi * phase));
    // The radius swings by 4 % around 37, between about 35.5 and 38.5. It is drawn first so that
    // the rings and the logo's disc lie over it.
    QRadialGradient g(c, glow);
    g.setColorAt(0, withOpacity(t.primary, 0.35));
    g.setColorAt(0.7, withOpacity(t.primary, 0.12));
    g.setColorAt(1, withOpacity(t.primary, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, glow, glow);

    // The angle grows by 360 as the phase goes from 0 to 1, so this ring ends a loop where it
    // began and the restart can't be seen.
    paintRing(p, c, 52, phase * 360, t.primary, t.primaryOrange, 8, true);
    paintRing(p, c, 44, -phase * 540, t.primaryOrange, t.primary, 6, false);

    // The circle with the logo.
    const QRectF disc(c.x() - 36, c.y() - 36, 72, 72);
    paintSoftShadow(p, disc, 36, withOpacity(t.shadow, 0.9), 8, 4);
    paintSoftShadow(p, disc, 36, QColor(0, 0, 0, 14), 2, 1);
    p.setPen(QPen(t.border, 2));
    p.setBrush(t.surface);
    p.drawEllipse(disc.adjusted(1, 1, -1, -1));
    // Leaves a 48 px square inside the disc. A logo with 2:1 proportions is fitted into it as 48
    // by 24 and centred by the arithmetic below; a null pixmap gets the drawn shop front instead.
    const QRectF inset = disc.adjusted(12, 12, -12, -12);
    const QPixmap logo = AppLogoAsset::loadMark(ThemeController::instance().brightness());
    if (logo.isNull()) {
      paintShopFrontDisc(p, inset);
    } else {
      const QSizeF fitted = QSizeF(logo.size()).scaled(inset.size(), Qt::KeepAspectRatio);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawPixmap(QRectF(inset.center().x() - fitted.width() / 2, inset.center().y() - fitted.height() / 2,
                          fitted.width(), fitted.height()),
                   logo, logo.rect());
    }
  }

 private:
  // A thin outline fading around its circle, turned by `degrees`, with a dot
  // at its top (or bottom).
  static void paintRing(QPainter& p, QPointF c, double radius, double degrees, const QColor& color,
                        const QColor& dotColor, double dot, bool dotOnTop) {
    // The translation and rotation apply to this ring alone. Without the matching restore() the
    // second ring and the disc would be drawn turned and shifted.
    p.save();
    p.translate(c);
    p.rotate(degrees);
    // Conical angles start at three o'clock and run counter-clockwise, so 90 is the top and 270
    // the bottom: the bright end of the fade always lies under the dot. The first and last stops
    // are equal, which leaves no seam where the gradient closes, and the faintest point is
    // opposite the dot.
    QConicalGradient fade(QPointF(0, 0), dotOnTop ? 90 : 270);
    fade.setColorAt(0, withOpacity(color, 0.9));
    fade.setColorAt(0.5, withOpacity(color, 0.25));
    fade.setColorAt(1, withOpacity(color, 0.9));
    p.setPen(QPen(QBrush(fade), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(dotColor);
    p.drawEllipse(QPointF(0, dotOnTop ? -radius : radius), dot / 2, dot / 2);
    p.restore();
  }

  LoopWhileShown clock_;
};

// "SYNCHRONIZING PROFILE", the percentage, and an 8 px bar whose blue-to-orange
// fill glides to each new value.
class SyncProgressBar : public QWidget {
 public:
  explicit SyncProgressBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("syncProgressBar"));
    // 16 px for the caption line, a 10 px gap and the 8 px bar that trackRect() puts at the
    // bottom.
    setFixedHeight(34);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    anim_.setDuration(650);
    anim_.setEasingCurve(QEasingCurve::InOutCubic);
    QObject::connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      shown_ = v.toDouble();
      // The fill alone moves: the caption and the figure changed with the step.
      update(trackRect().toAlignedRect());
    });
  }

  // Steps count from 0 and a step counts as reached once it is active: step 0 gives 20 %, step 2
  // gives 60 % and step 4 gives 100 %. The divisor has to follow kStepCount if a step is added or
  // removed.
  void setStep(int step) {
    const double next = (step + 1) / 5.0;
    // render() calls this for every state, including those that stay on the same step. Without
    // this return each of them would restart the glide.
    if (std::abs(next - target_) < 1e-9) return;
    target_ = next;
    // percent() reads target_, so the property must be set after the new target is stored.
    setProperty("percent", percent());
    // Nobody would see a glide on a hidden bar, so the fill jumps and is already right when the
    // bar appears.
    if (!isVisible()) {
      shown_ = target_;
      update();
      return;
    }
    // The new glide starts from the fill on screen, not from the old target. If a glide from 0.2
    // to 0.4 is interrupted at 0.3, the next one runs from 0.3, so the bar never jumps.
    anim_.stop();
    anim_.setStartValue(shown_);
    anim_.setEndValue(target_);
    // Repaints the whole widget once for the new figure; the ticks that follow repaint only the
    // track.
    update();
    playAppAnimation(anim_);
  }
  // The cast truncates, so the small addition keeps a product such as 59.9999999999 from showing
  // as 59. This is the target's figure, so the text changes at once while the fill is still
  // moving.
  int percent() const { return static_cast<int>(target_ * 100 + 1e-9); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppThemeExtension t = appThemeTokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont caption = AppTheme::font(11, 700);
    caption.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    p.setFont(caption);
    p.setPen(t.textSecondary);
    const QRectF top(0, 0, width(), 16);
    p.drawText(top, Qt::AlignLeft | Qt::AlignVCenter, uiText("SYNCHRONIZING PROFILE"));
    p.setFont(AppTheme::font(13, 700));
    p.setPen(t.primary);
    p.drawText(top, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1%").arg(percent()));

    const QRectF track = trackRect();
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, 4, 4);
    p.fillPath(trackPath, t.divider);
    const double fillW = std::clamp(shown_, 0.0, 1.0) * track.width();
    if (fillW > 0) {
      // The gradient spans the fill, not the track, so the leading edge is orange at every value.
      // The minimum of 1 keeps the gradient from shrinking to almost no length when the fill is
      // very narrow.
      QLinearGradient g(track.topLeft(), QPointF(track.left() + std::max(fillW, 1.0), track.top()));
      g.setColorAt(0, t.primary);
      g.setColorAt(1, t.primaryOrange);
      QPainterPath fill;
      fill.addRoundedRect(QRectF(track.left(), track.top(), fillW, track.height()), 4, 4);
      p.fillPath(fill, g);
    }
  }

 private:
  QRectF trackRect() const { return QRectF(0, height() - 8, width(), 8); }

  QVariantAnimation anim_;
  double target_ = 0;
  double shown_ = 0;
};

// One step row: a 24 px marker with a line down to the next row, and the
// title with its subtitle.
class StepItem : public QWidget {
 public:
  using Status = AuthProcessingScreen::StepStatus;
  static constexpr int kMarker = 24;
  static constexpr int kTextLeft = kMarker + 14;
  static constexpr int kRowGap = 12;

  StepItem(int index, QWidget* parent)
      : QWidget(parent), index_(index), ripple_(*this, std::chrono::milliseconds(1500), false) {
    setObjectName(QStringLiteral("processingStep%1").arg(index));
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The texts wrap, so a narrower row needs more height. The layout learns this from the flag
    // and hasHeightForWidth(), and then asks heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The animated value itself is not read. The animation serves as a timer: its ticks trigger
    // repaints and paintEvent() works from currentTime(), so the duration here must match the 400
    // used there.
    change_.setStartValue(0.0);
    change_.setEndValue(1.0);
    change_.setDuration(400);
    QObject::connect(&change_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // The ripple moves inside the marker's square alone.
    QObject::connect(&ripple_, &LoopWhileShown::changed, this,
                     [this] { update(QRect(0, 0, kMarker, kMarker).adjusted(-4, -4, 4, 4)); });
    setProperty("status", QStringLiteral("pending"));
  }

  Status status() const { return status_; }
  // Keeps the old status so that paintEvent() can blend from it, which is why previous_ is saved
  // before status_ is overwritten. The same status again is ignored, so setStep() can call this
  // for every row without restarting a blend. A hidden row starts no animation and is painted
  // directly in its final look.
  void setStatus(Status status) {
    if (status == status_) return;
    previous_ = status_;
    status_ = status;
    setProperty("status", name(status));
    ripple_.setWanted(status_ == Status::active);
    if (isVisible()) {
      change_.stop();
      playAppAnimation(change_);
    }
    update();
  }

  bool hasHeightForWidth() const override { return true; }
  // Adds up what paintEvent() draws: 2 px, the title, 2 px, the subtitle and 2 px, but at least
  // the marker's height. With a title of 18 and a subtitle of 16 that is 40, plus the 12 px row
  // gap for every row but the last. A change to the positions in paintEvent() must be repeated
  // here.
  int heightForWidth(int w) const override {
    const int textW = std::max(40, w - kTextLeft);
    // Measured in the active weight, the heaviest of the three, whatever the current status is.
    // The row's height then stays the same when the title turns bold, and the rows below don't
    // move.
    const int title = QFontMetrics(titleFont(Status::active))
                          .boundingRect(QRect(0, 0, textW, 1000), Qt::TextWordWrap, uiText(kSteps[index_].title))
                          .height();
    const int subtitle = QFontMetrics(subtitleFont())
                             .boundingRect(QRect(0, 0, textW, 1000), Qt::TextWordWrap,
                                           uiText(kSteps[index_].subtitle))
                             .height();
    return std::max(kMarker, 2 + title + 2 + subtitle + 2) + (isLast() ? 0 : kRowGap);
  }
  QSize sizeHint() const override { return {360, heightForWidth(360)}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppThemeExtension t = appThemeTokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An idle animation counts as finished, so each factor below is 1 and only the current status
    // shows. While it runs, the three parts end at different times: after 240 ms the line is at
    // 0.6, the marker at 0.8 and the text already at 1.
    const double elapsed = change_.state() == QAbstractAnimation::Running ? change_.currentTime() : 400.0;
    const double lineT = std::min(1.0, elapsed / 400.0);
    const double markerT = std::min(1.0, elapsed / 300.0);
    const double textT = std::min(1.0, elapsed / 200.0);

    // The line down to the next row.
    if (!isLast()) {
      // Only a completed row has a green line, so going from pending to active leaves it unchanged
      // and going from active to completed blends it from the divider colour to green.
      auto lineColor = [&](Status s) { return s == Status::completed ? t.success : t.divider; };
      p.setPen(QPen(lerpColor(lineColor(previous_), lineColor(status_), lineT), 2));
      // The row gap is part of this row's own height and the card's layout has no spacing, so
      // drawing to the bottom edge carries the line down to the next marker.
      p.drawLine(QPointF(kMarker / 2.0, kMarker + 3), QPointF(kMarker / 2.0, height() + 1));
    }

    // The marker, cross-fading from the previous status.
    const QRectF marker(0, 0, kMarker, kMarker);
    // The old marker fades out while the new one fades in. Once the blend is over it is skipped,
    // since it would be fully transparent.
    if (markerT < 1.0) {
      p.setOpacity(1.0 - markerT);
      paintMarker(p, marker, previous_, t);
    }
    p.setOpacity(markerT);
    paintMarker(p, marker, status_, t);
    p.setOpacity(1.0);

    // Title and subtitle.
    const int textW = std::max(40, width() - kTextLeft);
    const QColor titleColor = lerpColor(titleColorFor(previous_, t), titleColorFor(status_, t), textT);
    const QColor subColor = lerpColor(subtitleColorFor(previous_, t), subtitleColorFor(status_, t), textT);
    // Only the colours blend. The weight switches at once, and the subtitle's position follows
    // from the title measured in the font actually used.
    p.setFont(titleFont(status_));
    p.setPen(titleColor);
    const QString title = uiText(kSteps[index_].title);
    const QRect titleRect = p.fontMetrics().boundingRect(QRect(0, 0, textW, 1000), Qt::TextWordWrap, title);
    const int titleTop = 2;
    p.drawText(QRect(kTextLeft, titleTop, textW, titleRect.height()), Qt::TextWordWrap | Qt::AlignLeft, title);
    p.setFont(subtitleFont());
    p.setPen(subColor);
    p.drawText(QRect(kTextLeft, titleTop + titleRect.height() + 2, textW, 1000), Qt::TextWordWrap | Qt::AlignLeft,
               uiText(kSteps[index_].subtitle));
  }

 private:
  bool isLast() const { return index_ == AuthProcessingScreen::kStepCount - 1; }
  static QString name(Status s) {
    switch (s) {
      case Status::completed:
        return QStringLiteral("completed");
      case Status::active:
        return QStringLiteral("active");
      case Status::pending:
        break;
    }
    return QStringLiteral("pending");
  }
  static QFont titleFont(Status s) {
    return AppTheme::font(15, s == Status::active ? 700 : (s == Status::completed ? 600 : 500));
  }
  static QFont subtitleFont() { return AppTheme::font(13, 400); }
  static QColor titleColorFor(Status s, const AppThemeExtension& t) {
    switch (s) {
      case Status::completed:
        return t.textPrimary;
      case Status::active:
        return t.primary;
      case Status::pending:
        break;
    }
    // Reached for pending alone; the other two statuses return from inside the switch.
    return withOpacity(t.textSecondary, 0.65);
  }
  static QColor subtitleColorFor(Status s, const AppThemeExtension& t) {
    return s == Status::pending ? withOpacity(t.textSecondary, 0.5) : t.textSecondary;
  }

  void paintMarker(QPainter& p, const QRectF& r, Status s, const AppThemeExtension& t) const {
    const QPointF c = r.center();
    switch (s) {
      case Status::completed:
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(t.success, 0.14));
        p.drawEllipse(c, 12, 12);
        paintMaterialIcon(p, QRectF(c.x() - 9, c.y() - 9, 18, 18), MaterialIcons::checkCircle, t.success, 18);
        break;
      case Status::active: {
        // A ripple that grows and fades under a white ring with an orange centre.
        const double cycle = ripple_.value();
        const double scale = 1 + 0.3 * cycle;
        p.setPen(Qt::NoPen);
        // As the loop value goes from 0 to 1 the disc grows from radius 11 to 14.3 and its opacity
        // falls from 0.8 to 0, so it has vanished when the loop starts again. The repaint square
        // set in the constructor reaches 16 px from the centre, so a larger ripple would need a
        // larger square.
        p.setBrush(withOpacity(t.primary, std::clamp(0.8 - 0.8 * cycle, 0.0, 1.0)));
        p.drawEllipse(c, 11 * scale, 11 * scale);
        QRadialGradient glow(c, 13);
        // Inside the first stop, up to 7.8 px from the centre, the colour stays at its value; it
        // fades out only from there to the edge.
        glow.setColorAt(0.6, withOpacity(t.primary, 0.25));
        glow.setColorAt(1, withOpacity(t.primary, 0));
        p.setBrush(glow);
        p.drawEllipse(c, 13, 13);
        p.setBrush(Qt::white);
        p.setPen(QPen(t.primary, 3));
        p.drawEllipse(c, 7.5, 7.5);  // 18 across with its 3 px border
        p.setPen(Qt::NoPen);
        p.setBrush(t.primaryOrange);
        p.drawEllipse(c, 2.5, 2.5);
        break;
      }
      case Status::pending:
        p.setPen(QPen(t.border, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 9, 9);
        p.setPen(Qt::NoPen);
        p.setBrush(t.border);
        p.drawEllipse(c, 3, 3);
        break;
    }
  }

  int index_;
  Status status_ = Status::pending;
  // The status to blend from. It matters only while change_ is running.
  Status previous_ = Status::pending;
  LoopWhileShown ripple_;
  QVariantAnimation change_;
};

// The error icon in a ring of the error colour.
class ErrorBadge : public QWidget {
 public:
  explicit ErrorBadge(QWidget* parent) : QWidget(parent) {
    setFixedSize(76, 76);
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppThemeExtension t = appThemeTokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset keeps the whole width of the 2.5 px outline inside the widget, as a pen draws half
    // of its width outside the shape.
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
    p.setPen(QPen(withOpacity(t.error, 0.85), 2.5));
    p.setBrush(withOpacity(t.error, 0.08));
    p.drawEllipse(r);
    paintMaterialIcon(p, r.adjusted(14, 14, -14, -14), MaterialIcons::errorOutline, t.error, 38);
  }
};

// A crossing view: the picture of the view going away, fading out above the
// one coming in.
class FadeOverlay : public QWidget {
 public:
  FadeOverlay(const QPixmap& picture, QWidget* parent) : QWidget(parent), picture_(picture) {
    // The overlay covers the incoming view until the fade ends, and clicks must reach the buttons
    // beneath it meanwhile.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
  }
  void setOpacity(double o) {
    opacity_ = o;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setOpacity(opacity_);
    p.drawPixmap(0, 0, picture_);
  }

 private:
  QPixmap picture_;
  double opacity_ = 1;
};

}  // namespace

// The progress view: the brand indicator, then the card with the bar, a
// divider and the five steps.
class AuthProcessingProgress : public QWidget {
 public:
  explicit AuthProcessingProgress(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("authProcessingProgress"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new BrandIndicator(this), 0, Qt::AlignHCenter);
    // The card's visible top lies 10 px below its widget's top, so 14 px of spacing gives a gap of
    // 24 to the eye.
    layout->addSpacing(24 - GlassmorphicCard::kShadow / 2);
    auto* card = new GlassmorphicCard(this);
    card->setObjectName(QStringLiteral("processingCard"));
    bar_ = new SyncProgressBar(card);
    card->content()->addWidget(bar_);
    card->content()->addSpacing(20);
    auto* divider = new QFrame(card);
    divider->setFixedHeight(1);
    divider->setObjectName(QStringLiteral("processingDivider"));
    dividerLine_ = divider;
    card->content()->addWidget(divider);
    card->content()->addSpacing(20);
    for (int i = 0; i < AuthProcessingScreen::kStepCount; ++i) {
      steps_[static_cast<size_t>(i)] = new StepItem(i, card);
      card->content()->addWidget(steps_[static_cast<size_t>(i)]);
    }
    layout->addWidget(card);
    applyTheme();
  }

  // Every row gets its status anew from the one step number, so the step can move back as well as
  // forward, as it may after a retry, or skip some steps.
  void setStep(int step) {
    bar_->setStep(step);
    for (int i = 0; i < AuthProcessingScreen::kStepCount; ++i)
      steps_[static_cast<size_t>(i)]->setStatus(AuthProcessingScreen::stepStatus(i, step));
  }
  int percent() const { return bar_->percent(); }
  // The index is not checked and must lie between 0 and kStepCount - 1.
  AuthProcessingScreen::StepStatus status(int i) const { return steps_[static_cast<size_t>(i)]->status(); }
  // Only the divider carries its colour in a style sheet and needs a new one. The bar, the rows
  // and the card read the theme when they paint.
  void applyTheme() {
    dividerLine_->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(cssColor(appThemeTokens().divider)));
    update();
  }

 private:
  SyncProgressBar* bar_ = nullptr;
  QFrame* dividerLine_ = nullptr;
  std::array<StepItem*, AuthProcessingScreen::kStepCount> steps_{};
};

// The failure view: what went wrong and the two ways out.
class AuthProcessingError : public QWidget {
 public:
  AuthProcessingError(std::function<void()> onRetry, std::function<void()> onLogout, QWidget* parent)
      : QWidget(parent) {
    setObjectName(QStringLiteral("authProcessingError"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new GlassmorphicCard(this);
    card->setObjectName(QStringLiteral("processingErrorCard"));
    auto* layout = card->content();
    layout->addWidget(new ErrorBadge(card), 0, Qt::AlignHCenter);
    layout->addSpacing(AppSpacing::lg + 4);
    title_ = new QLabel(uiText("Sync Connection Failed"), card);
    title_->setObjectName(QStringLiteral("processingErrorTitle"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    layout->addWidget(title_);
    layout->addSpacing(AppSpacing::xs + 2);
    line_ = new QLabel(uiText("We encountered an issue during setup"), card);
    line_->setAlignment(Qt::AlignCenter);
    line_->setWordWrap(true);
    layout->addWidget(line_);
    layout->addSpacing(AppSpacing::xl);
    message_ = new QLabel(card);
    message_->setObjectName(QStringLiteral("processingErrorMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    // Lets the user select the failure text and copy it.
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message_);
    layout->addSpacing(AppSpacing::xl + 4);
    retry_ = new AppButton(uiText("Try Reconnecting"), std::move(onRetry), MaterialIcons::refresh,
                           AppButtonVariant::primary, false, true, std::nullopt, std::nullopt, card);
    retry_->setObjectName(QStringLiteral("retryButton"));
    layout->addWidget(retry_);
    layout->addSpacing(AppSpacing::md);
    logout_ = new AppButton(uiText("Back to Sign In"), std::move(onLogout), MaterialIcons::logout,
                            AppButtonVariant::secondary, false, true, std::nullopt, std::nullopt, card);
    logout_->setObjectName(QStringLiteral("backToSignInButton"));
    layout->addWidget(logout_);
    outer->addWidget(card);
    applyTheme();
  }

  void setMessage(const QString& message) { message_->setText(message); }
  QString message() const { return message_->text(); }

  // The labels hold their colours as style sheet text, which does not follow the theme, so it is
  // written again on every change. The constructor calls this last because the labels must exist.
  void applyTheme() {
    const AppThemeExtension t = appThemeTokens();
    title_->setFont(AppTheme::font(22, 700));
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.textPrimary)));
    line_->setFont(AppTheme::font(14, 400));
    line_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.textSecondary)));
    message_->setFont(AppTheme::font(14, 500));
    message_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3;"
                                           " border-radius: 12px; padding: 14px 16px; }")
                                .arg(cssColor(t.textPrimary), cssColor(withOpacity(t.error, 0.06)),
                                     cssColor(withOpacity(t.error, 0.35))));
  }

 private:
  QLabel* title_ = nullptr;
  QLabel* line_ = nullptr;
  QLabel* message_ = nullptr;
  AppButton* retry_ = nullptr;
  AppButton* logout_ = nullptr;
};

namespace {
// Takes the controller by value: the copy lives in the coroutine's frame and keeps the controller
// alive until the run ends, even if the screen is destroyed first.
QCoro::Task<void> runProcessing(std::shared_ptr<AuthProcessingController> controller) {
  co_await controller->processCurrentUser();
}
}  // namespace

// Derives the step from words in the controller's message, so rewording a message there can move
// the progress shown here. The tests run in order and the first match wins: a text with both
// "session" and "Syncing" gives 2, not 3. Case counts, which is why "Syncing" and "sync" are both
// listed. A message that matches nothing, an empty one included, gives step 0.
int AuthProcessingScreen::currentStep(const QString& message) {
  auto has = [&message](const char* part) { return message.contains(QLatin1String(part), Qt::CaseSensitive); };
  if (has("profile") || has("business")) return 1;
  if (has("session") || has("device")) return 2;
  if (has("Syncing") || has("sync") || has("essential")) return 3;
  if (has("dashboard") || has("Preparing") || has("Ready")) return 4;
  return 0;
}

// With step 2, rows 0 and 1 are completed, row 2 is active and rows 3 and 4 are pending. At the
// highest step the last row is still active, so the screen is left without that row turning green.
AuthProcessingScreen::StepStatus AuthProcessingScreen::stepStatus(int index, int step) {
  if (index < step) return StepStatus::completed;
  if (index == step) return StepStatus::active;
  return StepStatus::pending;
}

AuthProcessingScreen::AuthProcessingScreen(Dependencies dependencies, QWidget* parent)
    : QWidget(parent), deps_(std::move(dependencies)) {
  setObjectName(QStringLiteral("authProcessingScreen"));
  // Its paint fills every pixel: nothing beneath it is painted first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // The transparent app bar with the shared back action.
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("processingAppBar"));
  bar->setFixedHeight(56);
  bar->setAttribute(Qt::WA_TranslucentBackground);
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(8, 8, 8, 0);
  auto* back = new QToolButton(bar);
  back->setObjectName(QStringLiteral("backButton"));
  back->setAutoRaise(true);
  back->setCursor(Qt::PointingHandCursor);
  back->setFixedSize(40, 40);
  back->setIconSize(QSize(22, 22));
  back->setToolTip(uiText("Back"));
  back->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 20px; background: transparent; }"
                                     "QToolButton:hover { background: rgba(127,127,127,0.12); }"));
  // A back action that was passed in wins. Without one the login page opens, and with neither
  // callback the click does nothing.
  connect(back, &QToolButton::clicked, this, [this] {
    if (deps_.back) {
      deps_.back();
    } else if (deps_.go) {
      deps_.go(QStringLiteral("/login"));
    }
  });
  // The icon is made with the text colour of the moment, so it has to be built again whenever the
  // theme changes.
  auto refreshBackIcon = [back] {
    back->setIcon(materialIcon(MaterialIcons::arrowBack, 22, appThemeTokens().textPrimary));
  };
  refreshBackIcon();
  barLayout->addWidget(back);
  barLayout->addStretch();
  outer->addWidget(bar);

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("processingScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  outer->addWidget(scroll, 1);

  auto* page = new QWidget(scroll);
  page->setAttribute(Qt::WA_TranslucentBackground);
  auto* pageLayout = new QVBoxLayout(page);
  // The cards carry their shadows inside their own margins.
  pageLayout->setContentsMargins(24 - GlassmorphicCard::kShadow, 12, 24 - GlassmorphicCard::kShadow, 12);
  pageLayout->addStretch();
  auto* column = new QWidget(page);
  column->setObjectName(QStringLiteral("processingColumn"));
  // The maximum includes the shadow room on both sides: a widget of 500 px shows a card of 460 px.
  column->setMaximumWidth(460 + 2 * GlassmorphicCard::kShadow);
  column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  column->setAttribute(Qt::WA_TranslucentBackground);
  // Both views in one box with only the shown one visible, so the column is
  // as tall as the view it shows.
  views_ = new QVBoxLayout(column);
  views_->setContentsMargins(0, 0, 0, 0);
  progress_ = new AuthProcessingProgress(column);
  error_ = new AuthProcessingError([this] { fireAndForget(retry(), QStringLiteral("Processing retry")); },
                                   [this] { fireAndForget(logoutAndReturnToLogin(), QStringLiteral("Sign-out")); },
                                   column);
  views_->addWidget(progress_);
  views_->addWidget(error_);
  error_->hide();
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  // With 100 parts against 1 on either side the column takes nearly the whole width of a narrow
  // window. Once it reaches its maximum, the rest goes equally to the two stretches and the column
  // is centred.
  row->addWidget(column, 100);
  row->addStretch(1);
  pageLayout->addLayout(row);
  pageLayout->addStretch();
  scroll->setWidget(page);

  connect(&ThemeController::instance(), &ThemeController::themeChanged, this, [this, refreshBackIcon] {
    refreshBackIcon();
    progress_->applyTheme();
    error_->applyTheme();
    update();
  });

  // The run on screen goes on: the views show the state again in the new language.
  onAppLanguageChange(this, [this] {
    render(deps_.controller->state());
    update();
  });
  // Shows the state the controller already has, before any change arrives. It goes straight to
  // render(), so it neither opens a route nor reports a failure. The controller is used without a
  // check, so the dependencies must contain one.
  render(deps_.controller->state());
  deps_.controller->subscribe(this, [this](const AuthProcessingState& s) { onStateChanged(s); });
  // The run starts once per appearance of the screen, right after it is made, unless the
  // screen's router has been replaced by then or the screen has already left the router's
  // stack (the sign-in's redirect and the login page's own navigation each open this route,
  // and the second page replaces the first): a run from a page nobody sees would begin a
  // new session attempt over the one on screen.
  QTimer::singleShot(0, this, [this] {
    // The timer has the screen as its context, so this body is skipped if the screen is destroyed
    // before it fires. A screen outside any router still runs.
    auto* router = routing::Router::of(this);
    if (router && (router->isRetired() || !router->stateOf(this))) return;
    if (router) {
      // A router can be replaced while the run is under way, and the run must then stop although
      // the screen may live on for a while. The destructor disposes the controller as well, so
      // dispose() can be called twice.
      connect(router, &routing::Router::retired, this, [this] {
        if (deps_.controller) deps_.controller->dispose();
      });
    }
    fireAndForget(runProcessing(deps_.controller), QStringLiteral("Processing"));
  });
}

AuthProcessingScreen::~AuthProcessingScreen() {
  // A run still waiting must not open a route for a screen that has gone.
  if (deps_.controller) deps_.controller->dispose();
}

// The percentage of the current step, not of the fill, which may still be gliding towards it.
int AuthProcessingScreen::progressPercent() const { return progress_->percent(); }

AuthProcessingScreen::StepStatus AuthProcessingScreen::shownStatus(int index) const {
  return progress_->status(index);
}

// Brings the views in line with a state and has no other effect, so it can be repeated with the
// same state, as the language change does. The message is set before the error view appears. It is
// not cleared when the failure goes, so the view fading out keeps its text.
void AuthProcessingScreen::render(const AuthProcessingState& state) {
  progress_->setStep(currentStep(state.currentMessage));
  const bool failed = state.error.has_value();
  if (failed) error_->setMessage(signInFailureText(*state.error));
  // The views cross only when failure begins or ends. A second failure in a row just replaces the
  // text.
  if (failed != showsError_) {
    showsError_ = failed;
    crossFadeTo(failed ? 1 : 0);
  }
}

// Index 1 brings in the error view, 0 the progress view.
void AuthProcessingScreen::crossFadeTo(int index) {
  QWidget* leaving = index == 1 ? static_cast<QWidget*>(progress_) : error_;
  QWidget* coming = index == 1 ? static_cast<QWidget*>(error_) : progress_;
  // Switches at once when a fade could not be seen, when the leaving view is already hidden and so
  // has no picture to fade, or when animations are turned off.
  if (!isVisible() || leaving->isHidden() || !appAnimationsEnabled()) {
    leaving->hide();
    coming->show();
    return;
  }
  // The picture must be taken while the leaving view is still shown at its size. The overlay
  // shares that view's parent, so the view's geometry can be used for it unchanged.
  auto* overlay = new FadeOverlay(leaving->grab(), leaving->parentWidget());
  overlay->setGeometry(leaving->geometry());
  // The real views change places at the start of the fade, so the layout has only the incoming one
  // to measure. What fades out is the picture.
  leaving->hide();
  coming->show();
  overlay->show();
  overlay->raise();
  auto* effect = new QGraphicsOpacityEffect(coming);
  effect->setOpacity(0);
  coming->setGraphicsEffect(effect);
  // As a child of the overlay the animation is deleted together with it.
  auto* anim = new QVariantAnimation(overlay);
  anim->setStartValue(0.0);
  anim->setEndValue(1.0);
  anim->setDuration(500);
  anim->setEasingCurve(QEasingCurve::InOutCubic);
  // The effect belongs to the view, and setGraphicsEffect() deletes the one it replaces. If the
  // views cross again within the 500 ms, an older animation may still be ticking with a pointer to
  // a deleted effect, so both handlers first check that the view still carries theirs.
  QPointer<QWidget> target(coming);
  connect(anim, &QVariantAnimation::valueChanged, overlay, [overlay, effect, target](const QVariant& v) {
    const double t = v.toDouble();
    overlay->setOpacity(1 - t);
    if (target && target->graphicsEffect() == effect) effect->setOpacity(t);
  });
  connect(anim, &QVariantAnimation::finished, overlay, [overlay, effect, target] {
    // Removing the effect also deletes it and lets the view paint directly again, without the
    // detour through an off-screen picture.
    if (target && target->graphicsEffect() == effect) target->setGraphicsEffect(nullptr);
    // Deferred because this runs inside a signal of the animation, which the overlay owns; a plain
    // delete would destroy the sender while it is still emitting.
    overlay->deleteLater();
  });
  anim->start();
}

void AuthProcessingScreen::onStateChanged(const AuthProcessingState& state) {
  render(state);
  // Later states may carry the same route, and the flag makes sure that it is opened once per run.
  // retry() clears it for the next run.
  if (state.successRoute && !routeOpened_) {
    routeOpened_ = true;
    fireAndForget(openRoute(*state.successRoute), QStringLiteral("Opening the processed route"));
  }
  // One report per distinct failure: a retry that fails the same way is not
  // reported again.
  if (state.error && lastRecordedError_ != state.error->message) {
    // Only the latest message is remembered, and a retry does not clear it. Failures A, A, B, A
    // are therefore reported three times: the repeated A is dropped, the one after B is not.
    lastRecordedError_ = state.error->message;
    if (deps_.recordNonFatal) deps_.recordNonFatal(state.error->message, QStringLiteral("auth_processing_failed"));
  }
}

// Prepares the signed-in services, then opens the route whether that worked, failed or took too
// long. The route is taken by value because the state it came from may be gone after the wait. The
// page for a deleted account skips the preparation.
QCoro::Task<void> AuthProcessingScreen::openRoute(QString route) {
  QPointer<AuthProcessingScreen> self(this);
  if (route != QLatin1String("/account-deleted") && deps_.prepareSignedInServices) {
    // A copy, so that the callable outlives the wait even if the screen and its deps_ are
    // destroyed meanwhile.
    auto prepare = deps_.prepareSignedInServices;
    Clock& clock = deps_.clock ? *deps_.clock : defaultClock();
    std::exception_ptr failure;
    bool inTime = true;
    try {
      QCoro::Task<bool> preparing = followUpInTime(prepare(), clock);
      inTime = co_await preparing;
    } catch (...) {
      failure = std::current_exception();
    }
    // Nothing that belongs to the screen may be touched between the wait and this check. If the
    // screen has gone, no route is opened.
    if (!self) co_return;
    // The signed-in services failing, or starting late, must not keep the user here.
    if (failure) detail::logDetachedFailure(QStringLiteral("Preparing the signed-in services"), failure);
    if (!inTime) qWarning().noquote() << "Preparing the signed-in services took too long; going on without waiting";
  }
  if (deps_.go) deps_.go(route);
}

// Clears the flag before the new run, so that its success can open a route again. The local copy
// keeps the controller alive during the wait, and no member is used afterwards, so no QPointer is
// needed.
QCoro::Task<void> AuthProcessingScreen::retry() {
  auto controller = deps_.controller;
  routeOpened_ = false;
  controller->reset();
  QCoro::Task<void> running = controller->processCurrentUser();
  co_await running;
}

// Signs out and goes to the login page, asking first if there are local drafts and a confirmation
// was supplied. Without drafts it signs out directly, a refusal keeps the user here, and an
// exception is reported and also keeps the user here.
QCoro::Task<void> AuthProcessingScreen::logoutAndReturnToLogin() {
  // A second press while the first is still waiting is dropped, and without a sign-out action the
  // button does nothing.
  if (loggingOut_ || !deps_.logout) co_return;
  loggingOut_ = true;
  QPointer<AuthProcessingScreen> self(this);
  auto logout = deps_.logout;
  auto confirm = deps_.confirmDiscardDrafts;
  auto report = deps_.reportUnhandled;
  std::exception_ptr failure;
  bool proceed = true;
  try {
    if (confirm) {
      const bool drafts = co_await logout->hasLocalDrafts();
      // The question is asked only while the screen still exists. If it has gone by now, the check
      // before the sign-out call stops that too.
      if (drafts && self) {
        const bool ok = co_await confirm();
        proceed = ok;
      }
    }
    if (proceed && self) co_await logout->call();
  } catch (...) {
    failure = std::current_exception();
  }
  // Comes before the check on the screen, so a failed sign-out is reported even when the screen no
  // longer exists.
  if (failure) {
    if (report) {
      report(failure);
    } else {
      detail::logDetachedFailure(QStringLiteral("Sign-out"), failure);
    }
  }
  if (!self) co_return;
  // Released after a refusal or a failure as well, so the button works again.
  loggingOut_ = false;
  if (proceed && !failure && deps_.go) deps_.go(QStringLiteral("/login"));
}

void AuthProcessingScreen::paintEvent(QPaintEvent*) {
  // Drawn once per size and theme: the indicator turns over it.
  QPainter(this).drawPixmap(0, 0, background_.get(*this, true, [this](QPainter& p) { paintBackground(p); }));
}

void AuthProcessingScreen::paintBackground(QPainter& p) const {
  const AppThemeExtension t = appThemeTokens();
  const AppColorScheme& s = appColorScheme();
  // The screen is declared opaque, so this fill has to cover the whole widget; pixels left out
  // would show whatever was there before.
  p.fillRect(rect(), t.background);
  // Three soft circles: primary past the top-left corner, the accent past the
  // bottom-right one, and a faint primary one in the middle.
  auto blob = [&p](QPointF centre, double diameter, const QColor& color) {
    // A diameter of 360 gives a gradient radius of 261, since 180 is multiplied by 1.45.
    const double r = diameter / 2 * 1.45;  // the blur spreads past the circle
    QRadialGradient g(centre, r);
    g.setColorAt(0, color);
    g.setColorAt(0.45, withOpacity(color, 0.55));
    g.setColorAt(1, withOpacity(color, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, r, r);
  };
  // The accent circle gets 80 % of this strength and the middle one 35 %: about 0.18 and 0.08 in a
  // dark theme, 0.11 and 0.05 in a light one.
  const double strength = s.isDark() ? 0.22 : 0.14;
  blob(QPointF(40, 40), 360, withOpacity(t.primary, strength));
  blob(QPointF(width() - 40, height() - 40), 320, withOpacity(t.primaryOrange, strength * 0.8));
  blob(QPointF(width() / 2.0, height() / 2.0), 420, withOpacity(t.primary, strength * 0.35));
}

}  // namespace zk
