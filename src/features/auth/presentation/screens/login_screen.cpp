/*
 * Builds the sign-in page and runs the attempt behind its button. The constructor stacks logo,
 * card, footer links, error line and backend label in a scrolling column, then calls applyTheme(),
 * which fills in fonts, colours and the footer's HTML and runs again on a theme or language
 * change. A click on the button goes through its stored action to continueWithGoogle(), a
 * coroutine that checks the connection, stops the previous account, signs in, reports the user and
 * opens "/auth-processing". An exception from those steps is stored and handled in one block after
 * them. The screen and the button both hold a busy flag, and setBusy() on the screen changes the
 * two together.
 */
#include "features/auth/presentation/screens/login_screen.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtDebug>

#include <cmath>

#include "core/localization/app_language_switch.h"
#include "core/errors/error_handler.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/backend_in_use_label.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "features/auth/domain/sign_in_failures.h"
#include "features/auth/domain/sign_in_time_limits.h"
#include "features/auth/presentation/screens/app_logo_mark.h"
#include "features/auth/presentation/screens/google_sign_in_icon.h"
#include "features/auth/presentation/screens/soft_shadow.h"
#include "platform/async/fire_and_forget.h"
#include "platform/error_text.h"

namespace zk {

// The outlined sign-in button: the Google mark and the caption, or only a
// small progress indicator while an attempt runs (and then taps do nothing).
class GoogleSignInButton : public QAbstractButton {
 public:
  explicit GoogleSignInButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("googleSignInButton"));
    setText(uiText("Continue with Google"));
    setFixedHeight(52);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(AppTheme::font(15, 600));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Each turn repaints the indicator's square alone.
    connect(&spin_, &LoopWhileShown::changed, this,
            [this] { update(spinnerRect().toAlignedRect().adjusted(-1, -1, 1, 1)); });
    // The button stays enabled while busy, so a click still arrives here and is dropped by the
    // test. action_ is tested too, because calling an empty std::function throws.
    connect(this, &QAbstractButton::clicked, this, [this] {
      if (!busy_ && action_) action_();
    });
  }

  void setAction(std::function<void()> action) { action_ = std::move(action); }
  bool isBusy() const { return busy_; }
  // An unchanged value returns early, so a repeated call neither touches the spin loop nor
  // repaints.
  void setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    setCursor(busy ? Qt::ArrowCursor : Qt::PointingHandCursor);
    spin_.setWanted(busy);
    update();
  }

  QSize sizeHint() const override { return {320, 52}; }
  QSize minimumSizeHint() const override { return {120, 52}; }

 protected:
  void enterEvent(QEnterEvent*) override {
    hovered_ = true;
    update();
  }
  void leaveEvent(QEvent*) override {
    hovered_ = false;
    update();
  }

  void paintEvent(QPaintEvent*) override {
    const AppThemeExtension t = appThemeTokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel because a pen is centred on its path: at 320 by 52 the outline runs
    // from 0.5 to 319.5, so a 1-pixel stroke fills the outermost pixels instead of being half cut
    // off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 14, 14);
    p.fillPath(path, t.surface);
    // The hover and press tint is left out while busy, in keeping with clicks that do nothing
    // then.
    if (!busy_ && (hovered_ || isDown())) p.fillPath(path, withOpacity(t.primary, isDown() ? 0.08 : 0.04));
    p.setPen(QPen(hasFocus() ? withOpacity(t.primary, 0.7) : t.border, hasFocus() ? 1.5 : 1.0));
    p.drawPath(path);

    if (busy_) {
      CircularProgress::paintArc(p, spinnerRect(), 2.2, t.primary, spin_.value());
      return;
    }
    const QFontMetrics fm(font());
    constexpr int icon = 24;
    constexpr int gap = 12;
    // Width left for the caption after 20 pixels of padding at both sides, the icon and the gap:
    // 244 at a width of 320, 44 at the minimum of 120. A longer translation is shortened with an
    // ellipsis, and the lower bound of 0 keeps a negative width out of elidedText().
    const int room = std::max(0, width() - 2 * 20 - icon - gap);
    const QString caption = fm.elidedText(text(), Qt::ElideRight, room);
    // Icon and caption are centred as one block. In a 320-pixel button a caption 150 wide gives
    // 186 in total, so the icon starts at 67 and the text at 103.
    const int contentW = icon + gap + fm.horizontalAdvance(caption);
    const double x = (width() - contentW) / 2.0;
    GoogleSignInIcon::paint(p, QRectF(x, (height() - icon) / 2.0, icon, icon));
    p.setFont(font());
    p.setPen(t.textPrimary);
    // One pixel wider than the measured caption, as room for rounding.
    p.drawText(QRectF(x + icon + gap, 0, contentW - icon - gap + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
               caption);
  }

 private:
  // Shared by paintEvent() and the repaint request in the constructor. The two must agree, or a
  // turn would repaint a different area from the one the arc is drawn in. At 320 by 52 the square
  // starts at (150, 16).
  QRectF spinnerRect() const { return QRectF(width() / 2.0 - 10, height() / 2.0 - 10, 20, 20); }

  std::function<void()> action_;
  bool busy_ = false;
  bool hovered_ = false;
  // Drives the arc: setBusy() turns it on and off, its changed signal asks for a repaint, and
  // paintEvent() reads value() for the arc's position.
  LoopWhileShown spin_{*this, CircularProgress::kTurn, false, CircularProgress::kStillPhase};
};

namespace {

// Glyph codes for paintMaterialIcon(). They lie in Unicode's private use area, so they mean
// something only in the icon font.
constexpr char16_t kShieldStorefront = 0xea12;
constexpr char16_t kApartment = 0xea40;
constexpr char16_t kLocalFlorist = 0xe545;

// The card the sign-in sits on: the surface colour, corners of 28, a soft shadow.
class LoginCard : public QWidget {
 public:
  // Pixels set aside around the painted card for its shadow. LoginScreen's constructor uses it as
  // well, for the page margins, the column's maximum width and the card's content margins, so
  // those follow a change made here.
  static constexpr int kShadow = 18;
  explicit LoginCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loginCard"));
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppThemeExtension t = appThemeTokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The visible card is smaller than the widget: 18 in from the sides, 9 from the top and 27
    // from the bottom, which leaves more room for the shadow below than above. The content margins
    // set in LoginScreen's constructor start from the same three numbers.
    const QRectF card = QRectF(rect()).adjusted(kShadow, kShadow / 2.0, -kShadow, -kShadow * 1.5);
    paintSoftShadow(p, card, 28, withOpacity(t.shadow, appColorScheme().isDark() ? 0.6 : 0.9), kShadow, 6);
    QPainterPath path;
    path.addRoundedRect(card, 28, 28);
    p.fillPath(path, t.surface);
    p.setPen(QPen(withOpacity(t.border, 0.45), 1));
    p.drawPath(path);
  }
};

// A light-blue shield with a white check, a small shop front, a building
// and a flower on a thin ground line, with a few plus marks around: pure
// decoration.
class ShieldIllustration : public QWidget {
 public:
  // The height is fixed because paintEvent() uses absolute vertical positions, such as the ground
  // line at 138. The width may vary, since horizontal positions are measured from the centre.
  explicit ShieldIllustration(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("shieldIllustration"));
    setFixedHeight(150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppThemeExtension t = appThemeTokens();
    const bool dark = appColorScheme().isDark();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double cx = width() / 2.0;
    const double ground = 138;

    // Ground line, fading out at both ends.
    QLinearGradient line(cx - 150, 0, cx + 150, 0);
    const QColor lineColor = withOpacity(t.primary, dark ? 0.45 : 0.25);
    line.setColorAt(0, withOpacity(lineColor, 0));
    line.setColorAt(0.15, lineColor);
    line.setColorAt(0.85, lineColor);
    line.setColorAt(1, withOpacity(lineColor, 0));
    p.setPen(QPen(QBrush(line), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx - 150, ground), QPointF(cx + 150, ground));

    // A soft halo behind the shield.
    QRadialGradient halo(QPointF(cx, 72), 78);
    halo.setColorAt(0, withOpacity(t.primary, dark ? 0.28 : 0.12));
    halo.setColorAt(1, withOpacity(t.primary, 0));
    // The ground line's pen is still set at this point and would outline the halo. The ellipse has
    // the gradient's own radius of 78, so the colour has faded to nothing at its edge.
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(QPointF(cx, 72), 78, 78);

    // Spans 14 to 126 vertically, so the tip hangs 12 above the ground line.
    paintShield(p, QRectF(cx - 46, 14, 92, 112), dark);

    // Around the shield: a shop front on the left, a building and a flower on the right.
    const QColor iconColor = dark ? QColor(0x93, 0xC5, 0xFD) : QColor(0x5C, 0x8E, 0xD6);
    // Each icon's top is the ground line less its own height, so its box stands on the line: 138 -
    // 44 = 94 for this one. Changing a size means changing both the offset and the box.
    paintMaterialIcon(p, QRectF(cx - 126, ground - 44, 44, 44), kShieldStorefront, iconColor, 44);
    paintMaterialIcon(p, QRectF(cx + 78, ground - 50, 50, 50), kApartment, withOpacity(iconColor, 0.85), 50);
    paintMaterialIcon(p, QRectF(cx + 128, ground - 26, 26, 26), kLocalFlorist, t.primaryOrange, 26);

    // The plus marks.
    const QColor plus = withOpacity(t.primaryOrange, 0.75);
    const QColor plusBlue = withOpacity(t.primary, dark ? 0.7 : 0.45);
    paintPlus(p, QPointF(cx - 92, 34), 6, plus);
    paintPlus(p, QPointF(cx + 84, 22), 5, plusBlue);
    paintPlus(p, QPointF(cx + 112, 64), 4, plus);
    paintPlus(p, QPointF(cx - 140, 70), 4, plusBlue);
  }

 private:
  // The arm is half a stroke's length: 6 gives a mark 12 across, plus the round caps.
  static void paintPlus(QPainter& p, QPointF at, double arm, const QColor& color) {
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at + QPointF(-arm, 0), at + QPointF(arm, 0));
    p.drawLine(at + QPointF(0, -arm), at + QPointF(0, arm));
  }

  // Paints from back to front: ground shadow, outer shield, inner face, highlight, check mark. The
  // order matters, as later layers cover earlier ones.
  static void paintShield(QPainter& p, const QRectF& r, bool dark) {
    // Builds the outline from fractions of the box, so the outer shield and the smaller face get
    // the same shape. It runs from the top centre to the right shoulder, the bottom tip, the left
    // shoulder and back. In the 92 by 112 box the shoulders sit 16% down, about 18 pixels below
    // the top.
    auto shieldPath = [](const QRectF& b) {
      QPainterPath s;
      const double w = b.width();
      const double h = b.height();
      s.moveTo(b.center().x(), b.top());
      s.cubicTo(b.left() + w * 0.78, b.top() + h * 0.1, b.right() - w * 0.02, b.top() + h * 0.12, b.right(),
                b.top() + h * 0.16);
      s.cubicTo(b.right(), b.top() + h * 0.55, b.left() + w * 0.78, b.top() + h * 0.84, b.center().x(),
                b.bottom());
      // The left half mirrors the right: 0.22 answers 0.78 and the 0.02 offsets answer each other.
      // Change them in pairs to keep the shield symmetrical.
      s.cubicTo(b.left() + w * 0.22, b.top() + h * 0.84, b.left(), b.top() + h * 0.55, b.left(),
                b.top() + h * 0.16);
      s.cubicTo(b.left() + w * 0.02, b.top() + h * 0.12, b.left() + w * 0.22, b.top() + h * 0.1, b.center().x(),
                b.top());
      s.closeSubpath();
      return s;
    };
    // Shadow on the ground, the outer shield and a lighter inner face.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, dark ? 60 : 22));
    // The height is fixed rather than taken from r: the ellipse covers 132 to 140 and so lies
    // across the ground line at 138.
    p.drawEllipse(QPointF(r.center().x(), 136), r.width() * 0.42, 4);

    QLinearGradient outer(r.topLeft(), r.bottomRight());
    outer.setColorAt(0, dark ? QColor(0x60, 0xA5, 0xFA) : QColor(0x90, 0xCA, 0xF9));
    outer.setColorAt(1, dark ? QColor(0x25, 0x63, 0xEB) : QColor(0x42, 0x8B, 0xE8));
    p.fillPath(shieldPath(r), outer);
    // Leaves a rim of 9 at the top and sides and 11 at the bottom: a 92 by 112 shield gets a face
    // of 74 by 92.
    const QRectF inner = r.adjusted(9, 9, -9, -11);
    QLinearGradient face(inner.topLeft(), inner.bottomLeft());
    face.setColorAt(0, dark ? QColor(0x93, 0xC5, 0xFD) : QColor(0xBB, 0xDE, 0xFB));
    face.setColorAt(1, dark ? QColor(0x3B, 0x82, 0xF6) : QColor(0x64, 0xA8, 0xF0));
    p.fillPath(shieldPath(inner), face);
    // A highlight on the left half.
    QPainterPath shine = shieldPath(inner);
    QPainterPath leftHalf;
    leftHalf.addRect(QRectF(inner.left(), inner.top(), inner.width() / 2, inner.height()));
    // Intersecting with the outline keeps the highlight inside the face; the plain half rectangle
    // would spill past the curved edge.
    p.fillPath(shine.intersected(leftHalf), QColor(255, 255, 255, 40));

    // The check mark.
    QPainterPath check;
    const QPointF c = inner.center() + QPointF(0, -2);
    check.moveTo(c + QPointF(-18, 1));
    check.lineTo(c + QPointF(-5, 14));
    check.lineTo(c + QPointF(19, -12));
    p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath() also fills an open path with the current brush. Without this line the ground
    // shadow's colour would fill the angle of the check mark.
    p.setBrush(Qt::NoBrush);
    p.drawPath(check);
  }
};

// Two thin lines with "or" between them.
class OrDivider : public QWidget {
 public:
  explicit OrDivider(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("orDivider"));
    setFixedHeight(24);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
  }
  // Looked up at each paint and not stored, so the next repaint after a language change shows the
  // new word.
  QString label() const { return uiText("or"); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppThemeExtension t = appThemeTokens();
    QPainter p(this);
    const QFont f = AppTheme::font(13, 500);
    p.setFont(f);
    const QString text = label();
    const int tw = QFontMetrics(f).horizontalAdvance(text);
    const double mid = height() / 2.0;
    const double gap = 12;
    p.setPen(QPen(t.divider, 1));
    // The lines stop 12 pixels short of the word on both sides. With a width of 300 and a word 16
    // wide they run from 0 to 130 and from 170 to 300.
    p.drawLine(QPointF(0, mid), QPointF(width() / 2.0 - tw / 2.0 - gap, mid));
    p.drawLine(QPointF(width() / 2.0 + tw / 2.0 + gap, mid), QPointF(width(), mid));
    p.setPen(t.textSecondary);
    p.drawText(rect(), Qt::AlignCenter, text);
  }
};


}  // namespace

// Creates the widgets first and calls applyTheme() afterwards, because that method uses the title,
// subtitle, footer and error labels without testing them for null. The dependencies are moved into
// deps_, so the body reads them from there.
LoginScreen::LoginScreen(Dependencies dependencies, QWidget* parent) : QWidget(parent), deps_(std::move(dependencies)) {
  setObjectName(QStringLiteral("loginScreen"));
  // Its paint fills every pixel: nothing beneath it is painted first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("loginScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the page grow to the height of the viewport. The stretches above and below the column
  // then centre it, and a window too short for the content scrolls.
  scroll->setWidgetResizable(true);
  // Keeps the scroll area and its viewport from covering the background that paintEvent() fills
  // in.
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  outer->addWidget(scroll);

  auto* page = new QWidget(scroll);
  page->setAttribute(Qt::WA_TranslucentBackground);
  auto* pageLayout = new QVBoxLayout(page);
  // The side margins are reduced by the shadow's width because the card paints its shadow inside
  // its own bounds. The visible card edge therefore ends up exactly AppSpacing::xl from the page's
  // edge.
  pageLayout->setContentsMargins(AppSpacing::xl - LoginCard::kShadow, AppSpacing::xl, AppSpacing::xl - LoginCard::kShadow,
                                 AppSpacing::xl);
  pageLayout->addStretch();

  auto* column = new QWidget(page);
  column->setObjectName(QStringLiteral("loginColumn"));
  // 440 for the card itself; its shadow is painted inside its own margins.
  column->setMaximumWidth(440 + 2 * LoginCard::kShadow);
  column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* logo = new AppLogoMark(QSize(400, 200), column);
  logo->setObjectName(QStringLiteral("loginLogoMark"));
  layout->addWidget(logo, 0, Qt::AlignHCenter);
  layout->addSpacing(AppSpacing::sm);

  auto* card = new LoginCard(column);
  auto* cardLayout = new QVBoxLayout(card);
  // The inset of the painted card plus the real padding: 18 + 28 at the sides, 9 + 24 at the top
  // and 27 + 28 at the bottom.
  cardLayout->setContentsMargins(LoginCard::kShadow + 28, LoginCard::kShadow / 2 + 24, LoginCard::kShadow + 28,
                                 LoginCard::kShadow * 3 / 2 + 28);
  cardLayout->setSpacing(0);
  cardLayout->addWidget(new ShieldIllustration(card));
  cardLayout->addSpacing(AppSpacing::lg);
  title_ = new QLabel(uiText("Welcome to ZorviKavro"), card);
  title_->setObjectName(QStringLiteral("loginTitle"));
  title_->setAlignment(Qt::AlignCenter);
  title_->setWordWrap(true);
  cardLayout->addWidget(title_);
  cardLayout->addSpacing(AppSpacing::sm);
  subtitle_ = new QLabel(uiText("Sign in to manage your business\nand grow with us"), card);
  subtitle_->setObjectName(QStringLiteral("loginSubtitle"));
  subtitle_->setAlignment(Qt::AlignCenter);
  subtitle_->setWordWrap(true);
  cardLayout->addWidget(subtitle_);
  cardLayout->addSpacing(AppSpacing::xl);
  cardLayout->addWidget(new OrDivider(card));
  cardLayout->addSpacing(AppSpacing::xl);
  button_ = new GoogleSignInButton(card);
  // A click handler cannot await, so the coroutine is started detached, with a name to tell it by.
  button_->setAction([this] { fireAndForget(continueWithGoogle(), QStringLiteral("Google sign-in")); });
  cardLayout->addWidget(button_);
  layout->addWidget(card);
  layout->addSpacing(AppSpacing::sm);

  footer_ = new QLabel(column);
  footer_->setObjectName(QStringLiteral("footerLinks"));
  footer_->setTextFormat(Qt::RichText);
  footer_->setAlignment(Qt::AlignCenter);
  footer_->setWordWrap(true);
  footer_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // The link targets are the bare words "terms" and "privacy" written by applyTheme(), not
  // addresses. A word other than "terms" opens the privacy policy, so a third link needs its own
  // branch here.
  connect(footer_, &QLabel::linkActivated, this, [this](const QString& which) {
    if (which == QLatin1String("terms")) {
      openLink(deps_.termsOfServiceUrl, QStringLiteral("Terms of Service"));
    } else {
      openLink(deps_.privacyPolicyUrl, QStringLiteral("Privacy Policy"));
    }
  });
  layout->addWidget(footer_);

  error_ = new QLabel(column);
  error_->setObjectName(QStringLiteral("loginError"));
  error_->setAlignment(Qt::AlignCenter);
  error_->setWordWrap(true);
  error_->hide();
  layout->addSpacing(AppSpacing::md);
  layout->addWidget(error_);
  layout->addSpacing(AppSpacing::md);
  layout->addWidget(new BackendInUseLabel(deps_.backendInUse, column));

  // The column gets nearly all the width through its stretch of 100 against 1 and 1. Once it
  // reaches its maximum width, the surplus is split evenly between the sides and centres it.
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  row->addWidget(column, 100);
  row->addStretch(1);
  pageLayout->addLayout(row);
  pageLayout->addStretch();
  scroll->setWidget(page);

  applyTheme();
  connect(&ThemeController::instance(), &ThemeController::themeChanged, this, [this] { applyTheme(); });
  // A sign-in may be running: the texts change in place.
  onAppLanguageChange(this, [this] {
    title_->setText(uiText("Welcome to ZorviKavro"));
    subtitle_->setText(uiText("Sign in to manage your business\nand grow with us"));
    button_->setText(uiText("Continue with Google"));
    // Also needed for the texts: the footer's translated HTML is built there and not set in this
    // handler.
    applyTheme();
  });
}

// May run during an attempt: it leaves the busy state and the error text alone, and changes the
// looks and the footer's HTML.
void LoginScreen::applyTheme() {
  const AppThemeExtension t = appThemeTokens();
  title_->setFont(AppTheme::font(24, 700));
  title_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.textPrimary)));
  subtitle_->setFont(AppTheme::font(15, 400));
  subtitle_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.textSecondary)));
  footer_->setFont(AppTheme::font(13, 400));
  footer_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.textSecondary)));
  // The colour is written into the HTML because anchors in rich text do not take the label's style
  // sheet colour. That is why the footer has to be rebuilt when the theme changes.
  const QString link = QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:none; font-weight:600;\">%3</a>");
  const QString primary = t.primary.name();
  // The translations are escaped before they are joined to the markup, so an ampersand or angle
  // bracket in one shows as text.
  footer_->setText(uiText("By continuing, you agree to our").toHtmlEscaped() + QStringLiteral("<br>") +
                   link.arg(QStringLiteral("terms"), primary, uiText("Terms of Service").toHtmlEscaped()) +
                   QStringLiteral("&nbsp;&nbsp;") + uiText("and").toHtmlEscaped() + QStringLiteral("&nbsp;&nbsp;") +
                   link.arg(QStringLiteral("privacy"), primary, uiText("Privacy Policy").toHtmlEscaped()));
  error_->setFont(AppTheme::font(14, 500));
  error_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.error)));
  update();
}

// The constructor declares the widget opaque, so this fill must go on covering the whole rectangle
// with a solid colour; a gap would show stale pixels.
void LoginScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), appThemeTokens().background);
}

// An empty or invalid address is ignored without a message, so a link whose address was not
// configured does nothing. Exceptions from the launcher are logged here and not passed on, since
// the call comes from a Qt signal handler.
void LoginScreen::openLink(const QUrl& url, const QString& name) {
  if (!url.isValid() || url.isEmpty()) return;
  const std::shared_ptr<LinkLauncher> links = deps_.links ? deps_.links : std::make_shared<DesktopLinkLauncher>();
  // The external browser first, then the platform's default handler; the
  // user is not told when neither works.
  try {
    links->openInTurn(url);
  } catch (...) {
    qDebug().noquote() << QStringLiteral("Error launching %1: %2").arg(name, errorText(std::current_exception()));
  }
}

// The second argument of the injected handler tells an error (true) from a plain notice (false).
// Without a handler that difference is made by the background colour.
void LoginScreen::showErrorSnackBar(const QString& message) {
  if (deps_.showSnackBar) {
    deps_.showSnackBar(message, true);
  } else {
    zk::showSnackBar(this, message, appThemeTokens().error);
  }
}

void LoginScreen::showPlainSnackBar(const QString& message) {
  if (deps_.showSnackBar) {
    deps_.showSnackBar(message, false);
  } else {
    zk::showSnackBar(this, message, appColorScheme().snackBarBackground);
  }
}

// The screen's flag turns away a second attempt in continueWithGoogle(); the button's flag drops
// clicks and shows the spinner.
void LoginScreen::setBusy(bool busy) {
  busy_ = busy;
  button_->setBusy(busy);
}

QCoro::Task<void> LoginScreen::continueWithGoogle() {
  // A second call ends here before it logs anything. No await comes between this test and
  // setBusy(true), so two attempts cannot both get past it.
  if (busy_) co_return;
  // Turns null when the screen is destroyed, which can happen while the coroutine is suspended;
  // the plain this pointer would give no sign of it.
  QPointer<LoginScreen> self(this);
  if (deps_.logEvent) deps_.logEvent(QStringLiteral("login_started"));
  setBusy(true);
  errorMessage_.clear();
  error_->clear();
  error_->hide();
  // Stays null when the attempt succeeds or is turned down for being offline, and so selects the
  // failure block after the try.
  std::exception_ptr failure;
  try {
    if (deps_.accountSession) deps_.accountSession->beginAuthentication();
    // The screen's own steps have limits too (the sign-in's own are in the
    // repository), so the button never spins for good.
    Clock& clock = deps_.clock ? *deps_.clock : defaultClock();
    // Without an isOnline dependency the connection is taken to be there.
    bool online = true;
    if (deps_.isOnline) {
      // The copy lives in the coroutine's own frame, so the callable outlasts the await even if
      // the screen and deps_ are gone. A coroutine made from a lambda reads its captures from that
      // object. The sign-out and analytics callbacks below are copied for the same reason.
      auto check = deps_.isOnline;
      QCoro::Task<bool> checking = withinSignInLimit(check(), kSignInStepLimit, clock);
      online = co_await checking;
    }
    if (!self) co_return;
    if (!online) {
      showPlainSnackBar(uiText("Internet is required for Google login."));
    } else {
      // Awaited before the sign-in starts and not run beside it. An exception from it goes to the
      // catch below, and the sign-in is then not started.
      if (deps_.stopPreviousAccount) {
        auto stop = deps_.stopPreviousAccount;
        QCoro::Task<void> stopping = withinSignInLimit(stop(), kSignInStepLimit, clock);
        co_await stopping;
      }
      QCoro::Task<AuthUser> signingIn = deps_.repository->signInWithGoogle();
      co_await signingIn;
      if (!self) co_return;
      if (deps_.signedIn) {
        // Stays empty when the repository has no current user; the callback is still called and
        // must accept that.
        std::optional<QString> userId;
        if (const auto user = deps_.repository->currentUser()) userId = user->uid;
        auto identify = deps_.signedIn;
        // Analytics never fails an attempt, nor holds it up.
        QCoro::Task<bool> identifying = followUpInTime(identify(userId), clock);
        co_await identifying;
        if (!self) co_return;
      }
      if (deps_.go) deps_.go(QStringLiteral("/auth-processing"));
      // Going on may have replaced (and destroyed) this screen.
      if (!self) co_return;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    const Failure f = ErrorHandler::handle(failure);
    if (deps_.logEvent) deps_.logEvent(QStringLiteral("login_failed"));
    if (deps_.recordError) deps_.recordError(failure, QStringLiteral("login_failed"));
    // Only the message and code: the details may come from the identity
    // provider's answer.
    qDebug().noquote() << "Login failed:" << f.code.value_or(QString()) << f.message;
    if (!self) co_return;
    // Reset only if the session is still in the authenticating phase, so a phase it has since
    // moved on to is not overwritten.
    if (deps_.accountSession && deps_.accountSession->phase() == SignInAccountSession::Phase::authenticating) {
      deps_.accountSession->markSignedOut();
    }
    // Two texts are kept apart: errorMessage_ holds the failure's own message, while the label and
    // the snack bar show the wording from signInFailureText().
    errorMessage_ = f.message;
    const QString shown = signInFailureText(f);
    error_->setText(shown);
    error_->show();
    showErrorSnackBar(shown);
  }
  // Success, the offline notice and a handled failure meet here, so the button is usable again
  // whenever the screen still exists.
  if (self) setBusy(false);
}

}  // namespace zk
