#include "features/cross_platform_promo/presentation/cross_platform_promo_dialog.h"

#include <QEvent>
#include <QResizeEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/constants/external_links.h"
#include "core/services/link_launcher.h"
#include "core/theme/app_color_scheme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/cached_picture.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/painted_looks.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "core/localization/app_ui_copy.h"
#include "core/platform/device_info_service.h"
#include "features/cross_platform_promo/data/services/cross_platform_promo_url_launcher.h"
#include "platform/async/async.h"
#include "platform/pdf/pdf_image.h"

namespace zk {
namespace {

namespace PromoIcons {
// Code points of the icon font. They lie in the private use range, so each fits a single char16_t.
constexpr char16_t close = 0xe5cd;
constexpr char16_t cloud = 0xe2bd;
constexpr char16_t sync = 0xe627;
constexpr char16_t rupee = 0xeaf0;
constexpr char16_t bell = 0xe7f4;
constexpr char16_t shield = 0xe8e8;
constexpr char16_t lock = 0xe897;
constexpr char16_t laptop = 0xe31e;
constexpr char16_t android = 0xe859;
constexpr char16_t phoneAndroid = 0xe324;
constexpr char16_t desktop = 0xe30c;
constexpr char16_t monitor = 0xef5b;
constexpr char16_t qrCode = 0xef6b;
constexpr char16_t menu = 0xe5d2;
constexpr char16_t wifi = 0xe63e;
constexpr char16_t signal = 0xe1c8;
constexpr char16_t battery = 0xe1a4;
constexpr char16_t home = 0xe88a;
constexpr char16_t receipt = 0xe8b0;
constexpr char16_t cart = 0xe8cc;
constexpr char16_t inventory = 0xe1a1;
constexpr char16_t more = 0xe5d3;
constexpr char16_t dashboard = 0xe871;
constexpr char16_t people = 0xe7fb;
constexpr char16_t chart = 0xe26b;
constexpr char16_t settings = 0xe8b8;
}  // namespace PromoIcons

// A colour given as six hex digits has no alpha bits set, but this QColor constructor ignores
// alpha and makes it opaque. The same holds for the other hex colours below.
const QColor kAndroidGreen(0x3DDC84);
const QColor kMockBlue(0x1D4ED8);
const QColor kMockOrange(0xF97316);

// The headings mix coloured words into one sentence, so each language has its own markup.
bool promoInHindi() { return AppUiCopy::activeLanguageCode() == QLatin1String("hi"); }

// The dialog keeps off per-widget style sheets: a sheet on a container sends the container and
// every child through the style sheet's polish again whenever one of them is set or moved, and
// that was most of the dialog's cost at start. Texts take a palette colour and a font, surfaces
// paint their own rounded fill. The colours are the ones of the moment the dialog is built, as
// the sheets' were.

// A rounded fill painted behind what `widget` draws itself.
template <typename W>
W* onFill(W* widget, const QColor& fill, int radius) {
  paintRoundedBackground(widget, RoundedBackground{fill, QColor(), 0, radius});
  return widget;
}

// A white card with a rounded 1 px border; its children stay inside the border, as a frame's do.
QWidget* borderedCard(const QColor& border, int radius, QWidget* parent) {
  auto* card = new QWidget(parent);
  card->setContentsMargins(1, 1, 1, 1);
  paintRoundedBackground(card, RoundedBackground{Qt::white, border, 1, radius});
  return card;
}
const QColor kFeatureCardBorder(0xEEF0F3);
const QColor kQrCardBorder(0xE5E7EB);

// The dialog is white in either theme, so it takes the light theme's colours in both: the dark
// theme's are made for dark surfaces, its blue reads at 3.7:1 on white and its muted grey all
// but vanishes.
AppThemeExtension promoTokens() { return AppColorScheme::light().toThemeExtension(); }
QColor mutedOnWhite() { return AppColorScheme::light().textSecondary; }

// The corner radius of the dialog's face; what it holds is clipped to it.
constexpr int kPromoRadius = 24;

// Takes the English text and looks it up through uiText, so a text that is already translated
// should not pass through here. Plain text format keeps a "<" or "&" in the wording from being
// read as markup.
QLabel* promoText(const QString& text, int px, int weight, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(uiText(text), parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  setLabelLook(label, color, px, weight);
  return label;
}

// An asset image, or none when it is not bundled.
QPixmap promoAsset(const char* path) {
  // A missing resource gives a null pixmap rather than an error. The callers test for it and draw
  // a substitute.
  QPixmap pixmap(QStringLiteral(":/") + QLatin1String(path));
  return pixmap;
}

// The Windows or Android mark: the bundled image, else the drawn icon.
QLabel* platformMark(bool windows, int height, const QColor& tint, QWidget* parent, const QColor& disc = QColor()) {
  // An invalid `disc` means no fill behind the mark. The radius of 26 makes a circle only when the
  // label is 52 by 52, the size windowsPromoLayout gives it.
  auto* label = disc.isValid() ? onFill(new QLabel(parent), disc, 26) : new QLabel(parent);
  label->setObjectName(windows ? QStringLiteral("windowsMark") : QStringLiteral("androidMark"));
  const QPixmap image = promoAsset(windows ? "assets/icons/windows.png" : "assets/icons/android.png");
  if (!image.isNull()) {
    label->setPixmap(image.scaledToHeight(height, Qt::SmoothTransformation));
  } else {
    label->setPixmap(materialIconPixmap(windows ? PromoIcons::laptop : PromoIcons::android, height + 4,
                                        windows ? promoTokens().primary : kAndroidGreen));
  }
  (void)tint;
  return label;
}

// The QR code of the promotion's link at the highest error correction, so
// the logo over its centre still leaves it readable; modules drawn apart.
class PromoQrView : public QWidget {
 public:
  // The link is encoded once, here. If that yields no matrix, the widget keeps its size and paints
  // a placeholder instead.
  PromoQrView(const QString& link, QWidget* parent) : QWidget(parent), matrix_(pdf::encodeQr(link, pdf::QrLevel::high)) {
    setObjectName(QStringLiteral("promoQrCode"));
    setFixedSize(100, 100);
  }
  bool hasCode() const { return matrix_.has_value(); }

 protected:
  // Drawn once: the dashboard's updates under the dialog repaint it again.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawPixmap(0, 0, picture_.get(*this, true, [this](QPainter& q) { paintCode(q); }));
  }

 private:
  void paintCode(QPainter& p) const {
    // Without a code a grey field with an icon is drawn, so the card around it keeps its shape.
    if (!matrix_) {
      p.fillRect(rect(), QColor(0xE5E7EB));
      paintMaterialIcon(p, QRectF(rect()), PromoIcons::qrCode, QColor(0x6B7280), 40);
      return;
    }
    p.fillRect(rect(), Qt::white);
    const int quiet = 2;
    // The margin of two modules on each side counts as part of the width. A matrix of 25 modules
    // is laid out as 29, so a module is 100 / 29, about 3.4 px, wide; a longer link needs more
    // modules and makes each one smaller.
    const double cell = double(width()) / (matrix_->size + 2 * quiet);
    const double gap = cell * 0.1;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x111827));
    // The finder squares are 7 by 7 modules in three corners. With n = 25 that means columns or
    // rows 0 to 6 and 18 to 24; the lower right corner has none and is drawn as ordinary data.
    const int n = matrix_->size;
    // The three finder squares stay solid so a scanner still finds them.
    auto finder = [n](int x, int y) { return (x < 7 && y < 7) || (x >= n - 7 && y < 7) || (x < 7 && y >= n - 7); };
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        if (!matrix_->dark(x, y)) continue;
        const QRectF full((x + quiet) * cell, (y + quiet) * cell, cell, cell);
        // Modules of a finder grow by 0.3 px on each side, so neighbours overlap and no hairlines
        // show between them. The others shrink by a twentieth of a module on each side, which
        // leaves a gap of a tenth between two of them.
        if (finder(x, y)) p.fillRect(full.adjusted(-0.3, -0.3, 0.3, 0.3), QColor(0x111827));
        else p.drawRoundedRect(full.adjusted(gap / 2, gap / 2, -gap / 2, -gap / 2), cell * 0.2, cell * 0.2);
      }
    // The brand logo, 20 by 20, on a white pad.
    const QRectF logo(width() / 2.0 - 10, height() / 2.0 - 10, 20, 20);
    p.setBrush(Qt::white);
    // The pad is 24 by 24 px, about 6 % of the 100 by 100 code. The modules under it are lost to a
    // scanner and must be made up by error correction, so a larger logo needs a fresh scan test.
    p.drawRoundedRect(logo.adjusted(-2, -2, 2, 2), 4, 4);
    const QPixmap brand = promoAsset("assets/logo/brand_logo.png");
    if (!brand.isNull()) {
      p.drawPixmap(logo.toRect(), brand);
    } else {
      p.setBrush(QColor(0x2563EB));
      // With no bundled logo a blue square of 16 by 16 px takes its place on the pad.
      p.drawRoundedRect(logo.adjusted(2, 2, -2, -2), 3, 3);
    }
  }

  std::optional<pdf::QrMatrix> matrix_;
  CachedPicture picture_;
};

// The grey panel behind the phone: a glow at the lower left, a patch of
// dots on the right and the outline of the robot's head at the upper right.
// It lies along one side of the dialog (`edge`), whose two corners it rounds
// as the dialog's face.
class PromoPanelBackground : public QWidget {
 public:
  // `edge` is the side of the dialog the panel lies along: the right edge in the wide layout, the
  // bottom edge in the stacked one. A change of layout builds a new panel, so it stays fixed for
  // the widget's life.
  PromoPanelBackground(Qt::Edge edge, QWidget* parent) : QWidget(parent), edge_(edge) {
    setObjectName(QStringLiteral("promoRightColumn"));
  }

 protected:
  // Drawn once for each size and brightness, as the QR code.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawPixmap(0, 0, picture_.get(*this, false, [this](QPainter& q) { paintPanel(q); }));
  }

 private:
  void paintPanel(QPainter& p) const {
    // The rounded rectangle reaches past the sides away from `edge_`, so only that side's
    // corners show rounded.
    const double r = kPromoRadius;
    // For the right edge the shape starts 24 px left of the widget, which puts its left corners
    // out of view and leaves that side straight. For the bottom edge the same is done at the top.
    const QRectF shape = QRectF(rect()).adjusted(edge_ == Qt::RightEdge ? -r : 0, edge_ == Qt::BottomEdge ? -r : 0, 0, 0);
    QPainterPath face;
    face.addRoundedRect(shape, r, r);
    p.setRenderHint(QPainter::Antialiasing);
    // The clip has to be set before the first fill, or the square corners of the panel would cover
    // the dialog's rounded ones.
    p.setClipPath(face);
    p.fillRect(rect(), QColor(0xF5F7FA));
    QColor glow = promoTokens().primary;
    glow.setAlphaF(0.18);
    // The glow is centred on the lower left corner and fades from 18 % to nothing at 70 % of the
    // panel's width. Both stops use the same hue and differ in alpha alone, so no other colour
    // shows on the way.
    QRadialGradient radial(QPointF(0, height()), width() * 0.7);
    radial.setColorAt(0, glow);
    glow.setAlphaF(0);
    radial.setColorAt(1, glow);
    p.fillRect(rect(), radial);
    // Dotted grid: radius 2 every 14, from 2 in.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD1D5DB));
    // The patch is given in fractions of the panel and the spacing of the dots in pixels, so a
    // larger panel shows more dots, not bigger ones.
    const QRectF patch(width() * 0.62, height() * 0.28, width() * 0.34, height() * 0.3);
    for (double y = patch.top() + 2; y < patch.bottom(); y += 14)
      for (double x = patch.left() + 2; x < patch.right(); x += 14) p.drawEllipse(QPointF(x, y), 2, 2);
    // The head: an upper half-circle closed by a line, two eyes, two antennae.
    const double s = std::min(width(), height()) * 0.22;
    const QRectF head(width() - s * 1.3, s * 0.35, s, s);
    QPen pen(QColor(0xD1D5DB), 2);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so 0 to
    // 180 * 16 is the upper half of the ellipse.
    p.drawArc(head, 0, 180 * 16);
    p.drawLine(QPointF(head.left(), head.center().y()), QPointF(head.right(), head.center().y()));
    p.drawLine(QPointF(head.left() + s * 0.25, head.top() + s * 0.08), QPointF(head.left() + s * 0.12, head.top() - s * 0.12));
    p.drawLine(QPointF(head.right() - s * 0.25, head.top() + s * 0.08), QPointF(head.right() - s * 0.12, head.top() - s * 0.12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD1D5DB));
    p.drawEllipse(QPointF(head.left() + s * 0.32, head.top() + s * 0.3), s * 0.05, s * 0.05);
    p.drawEllipse(QPointF(head.right() - s * 0.32, head.top() + s * 0.3), s * 0.05, s * 0.05);
  }

  Qt::Edge edge_;
  CachedPicture picture_;
};

// A fixed picture of the application on a phone, drawn in a 250 x 443 box
// and scaled to the widget.
class MobileDashboardMockup : public QWidget {
 public:
  explicit MobileDashboardMockup(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("phoneMockup")); }
  bool hasHeightForWidth() const override { return true; }
  // The minimum and maximum sizes set in rightColumn follow this ratio: a width of 140 gives 62020
  // / 250 = 248, and 250 gives 443.
  int heightForWidth(int w) const override { return w * 443 / 250; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The smaller factor wins and the picture is centred in what is left. A widget of 200 by 443
    // gives a scale of 0.8, a drawing 354.4 high and 44.3 px of space above and below.
    const double scale = std::min(width() / 250.0, height() / 443.0);
    p.translate((width() - 250 * scale) / 2, (height() - 443 * scale) / 2);
    p.scale(scale, scale);
    const QPixmap frame = promoAsset("assets/images/mobile_frame.png");
    const QRectF screen(10, 10, 230, 423);
    QPainterPath clip;
    clip.addRoundedRect(screen, 18, 18);
    p.save();
    // The clip keeps the drawn screen inside its rounded corners. It is undone by the restore,
    // because the frame has to cover the whole box.
    p.setClipPath(clip);
    p.fillRect(screen, QColor(0xF8FAFC));
    drawScreen(p, screen);
    p.restore();
    if (!frame.isNull()) {
      // The frame goes on last, over the edges of the screen, so its picture needs a transparent
      // middle. Without it a black outline is drawn.
      p.drawPixmap(QRectF(0, 0, 250, 443), frame, QRectF(frame.rect()));
    } else {
      p.setPen(QPen(Qt::black, 6));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(5, 5, 240, 433), 20, 20);
    }
  }

 private:
  // Sizes are in units of the 250 by 443 box, so the text shrinks with the picture. The call
  // leaves its font and pen set on the painter, so a shape drawn afterwards has to set its own
  // pen. The words pass through uiText.
  static void text(QPainter& p, const QRectF& r, const QString& s, int px, bool bold, const QColor& c,
                   int flags = Qt::AlignLeft | Qt::AlignVCenter) {
    QFont f = p.font();
    f.setPixelSize(px);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, flags, uiText(s));
  }

  // Lays the screen out from the top with `y` as a running cursor, while the bottom bar is placed
  // from the lower edge. For the 230 by 423 screen at (10, 10) the content is 210 wide from x =
  // 20, the last order ends its step at y = 372 and the bar starts at 397. That leaves 25 units,
  // so another order row, which takes 38, would run under the bar.
  static void drawScreen(QPainter& p, const QRectF& s) {
    const double x = s.left() + 10;
    const double w = s.width() - 20;
    // Status bar.
    text(p, QRectF(x, s.top() + 4, 40, 14), QStringLiteral("12:30"), 9, true, QColor(0x111827));
    paintMaterialIcon(p, QRectF(s.right() - 48, s.top() + 4, 12, 12), PromoIcons::wifi, QColor(0x111827), 10);
    paintMaterialIcon(p, QRectF(s.right() - 34, s.top() + 4, 12, 12), PromoIcons::signal, QColor(0x111827), 10);
    paintMaterialIcon(p, QRectF(s.right() - 20, s.top() + 4, 12, 12), PromoIcons::battery, QColor(0x111827), 10);
    // App bar.
    double y = s.top() + 22;
    paintMaterialIcon(p, QRectF(x, y, 16, 16), PromoIcons::menu, QColor(0x111827), 14);
    // The name is drawn in two words for its two colours. The second starts at a fixed 30 units
    // after the first and does not follow the first word's measured width.
    text(p, QRectF(x + 22, y, 40, 16), QStringLiteral("Zorvi"), 12, true, kMockBlue);
    text(p, QRectF(x + 52, y, 40, 16), QStringLiteral("Kavro"), 12, true, kMockOrange);
    paintMaterialIcon(p, QRectF(s.right() - 26, y, 16, 16), PromoIcons::bell, QColor(0x111827), 14);
    y += 22;
    p.fillRect(QRectF(s.left(), y, s.width(), 1), QColor(0xE5E7EB));
    y += 8;
    // Sales card with its trend line.
    const QRectF sales(x, y, w, 74);
    QLinearGradient g(sales.topLeft(), sales.bottomRight());
    // The gradient runs across the card's diagonal, from the lighter blue to the darker one.
    g.setColorAt(0, QColor(0x2563EB));
    g.setColorAt(1, QColor(0x1E40AF));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(sales, 10, 10);
    text(p, QRectF(x + 10, y + 6, w, 12), QStringLiteral("Total Sales (Today)"), 8, false, QColor(0xDBEAFE));
    text(p, QRectF(x + 10, y + 20, w, 20), QStringLiteral("\u20B924,580"), 16, true, Qt::white);
    text(p, QRectF(x + 10, y + 44, w, 12), QStringLiteral("\u2191 12.5% vs Yesterday"), 8, true, QColor(0x86EFAC));
    QPainterPath wave;
    // The trend line uses fractions of the card's width from 55 % to 96 %, which keeps it to the
    // right of the figures. Its points are decoration and are not computed from them.
    wave.moveTo(x + w * 0.55, y + 52);
    wave.quadTo(x + w * 0.65, y + 62, x + w * 0.74, y + 46);
    wave.quadTo(x + w * 0.82, y + 34, x + w * 0.88, y + 42);
    wave.lineTo(x + w * 0.96, y + 22);
    QColor line(Qt::white);
    line.setAlphaF(0.8);
    p.setPen(QPen(line, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
    // The card's 74 units and a gap of 8.
    y += 82;
    // Stat cards.
    struct Stat {
      const char* label;
      const char* value;
      const char* change;
      // Chooses both the arrow and the colour of the change: up is green, down is red.
      bool up;
    } stats[] = {{"Orders", "128", "8.2%", true},
                 {"Invoices", "96", "5.1%", true},
                 {"Customers", "342", "3.4%", true},
                 {"Receivables", "\u20B918.2K", "2.3%", false}};
    for (int i = 0; i < 4; ++i) {
      // The remainder of `i` gives the column and the quotient the row. With w = 210 each card is
      // 102 wide and the second column starts at 108, a gap of 6; rows are 46 apart for a height
      // of 40, the same gap.
      const QRectF card(x + (i % 2) * (w / 2 + 3), y + (i / 2) * 46, w / 2 - 3, 40);
      p.setPen(QPen(QColor(0xE5E7EB), 1));
      p.setBrush(Qt::white);
      p.drawRoundedRect(card, 8, 8);
      // The three texts share the card by cutting its height into bands: the label near the top,
      // the value in the middle and the change at the foot.
      text(p, card.adjusted(8, 3, 0, -24), QString::fromUtf8(stats[i].label), 8, false, QColor(0x6B7280));
      text(p, card.adjusted(8, 14, 0, -10), QString::fromUtf8(stats[i].value), 11, true, QColor(0x111827));
      text(p, card.adjusted(8, 27, 0, 0),
           QString::fromUtf8(stats[i].up ? "\u2191 " : "\u2193 ") + QString::fromUtf8(stats[i].change), 7, true,
           stats[i].up ? QColor(0x16A34A) : QColor(0xDC2626));
    }
    // Two rows of 46 and 4 more before the next heading.
    y += 96;
    text(p, QRectF(x, y, w, 14), QStringLiteral("Recent Orders"), 10, true, QColor(0x111827));
    // Drawn in the same rectangle as the heading but aligned right, so both sit on one line.
    text(p, QRectF(x, y, w, 14), QStringLiteral("View All"), 8, true, kMockBlue, Qt::AlignRight | Qt::AlignVCenter);
    y += 18;
    struct Order {
      const char* number;
      const char* shop;
      const char* amount;
      const char* status;
      // Colours the status text, and at 14 % opacity the chip behind it.
      QRgb color;
    } orders[] = {{"#ORD-10234", "Sharma General Store", "\u20B92,450", "Paid", 0x16A34A},
                  {"#ORD-10233", "Gupta Kirana", "\u20B91,180", "Confirmed", 0x2563EB},
                  {"#ORD-10232", "Mehta Traders", "\u20B93,760", "Pending", 0xD97706}};
    for (const Order& o : orders) {
      const QRectF row(x, y, w, 34);
      p.setPen(QPen(QColor(0xE5E7EB), 1));
      p.setBrush(Qt::white);
      p.drawRoundedRect(row, 8, 8);
      text(p, row.adjusted(8, 3, 0, -17), QString::fromUtf8(o.number), 8, true, QColor(0x111827));
      text(p, row.adjusted(8, 17, 0, -3), QString::fromUtf8(o.shop), 7, false, QColor(0x6B7280));
      // The amount ends 64 units before the row's right edge and the chip begins at 58, which
      // leaves 6 between them. Widening the chip means moving this edge too.
      text(p, row.adjusted(0, 3, -64, -17), QString::fromUtf8(o.amount), 8, true, QColor(0x111827),
           Qt::AlignRight | Qt::AlignVCenter);
      QColor chip(o.color);
      const QRectF chipRect(row.right() - 58, row.top() + 10, 50, 14);
      QColor fill = chip;
      fill.setAlphaF(0.14);
      p.setPen(Qt::NoPen);
      p.setBrush(fill);
      p.drawRoundedRect(chipRect, 7, 7);
      text(p, chipRect, QString::fromUtf8(o.status), 7, true, chip, Qt::AlignCenter);
      y += 38;
    }
    // Bottom bar.
    const QRectF bar(s.left(), s.bottom() - 36, s.width(), 36);
    // The bar is filled after the content, so anything reaching too far down would be hidden
    // beneath it.
    p.fillRect(bar, Qt::white);
    p.fillRect(QRectF(bar.left(), bar.top(), bar.width(), 1), QColor(0xE5E7EB));
    struct Item {
      char16_t icon;
      const char* label;
    } items[] = {{PromoIcons::home, "Home"},
                 {PromoIcons::receipt, "Invoices"},
                 {PromoIcons::cart, "Orders"},
                 {PromoIcons::inventory, "Products"},
                 {PromoIcons::more, "More"}};
    for (int i = 0; i < 5; ++i) {
      // Five equal cells of 230 / 5 = 46 units. The first is drawn in blue and bold as the open
      // page.
      const QRectF cell(bar.left() + i * bar.width() / 5, bar.top() + 3, bar.width() / 5, 32);
      const QColor c = i == 0 ? kMockBlue : QColor(0x9CA3AF);
      paintMaterialIcon(p, QRectF(cell.left(), cell.top(), cell.width(), 16), items[i].icon, c, 14);
      text(p, QRectF(cell.left(), cell.top() + 16, cell.width(), 12), QString::fromUtf8(items[i].label), 7, i == 0, c,
           Qt::AlignCenter);
    }
  }
};

// A fixed picture of the application on a laptop, drawn in a 310 x 232.5 box.
class LaptopDashboardMockup : public QWidget {
 public:
  explicit LaptopDashboardMockup(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("laptopMockup")); }
  bool hasHeightForWidth() const override { return true; }
  // The ratio is 0.75 and the result is cut to a whole number, so a width of 310 gives 232.
  // windowsPromoLayout fixes exactly that size.
  int heightForWidth(int w) const override { return static_cast<int>(w * 232.5 / 310); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At 310 by 232 the height decides and the scale is a little under 1, so the picture is drawn
    // almost at its design size.
    const double scale = std::min(width() / 310.0, height() / 232.5);
    p.translate((width() - 310 * scale) / 2, (height() - 232.5 * scale) / 2);
    p.scale(scale, scale);
    const QRectF screen(22, 12, 266, 170);
    // The screen is a plain rectangle and, unlike the phone's, is not clipped. The content has to
    // stay within 266 by 170 by its own coordinates.
    p.fillRect(screen, QColor(0xF8FAFC));
    // Sidebar.
    const QRectF side(screen.left(), screen.top(), 62, screen.height());
    p.fillRect(side, QColor(0x0F172A));
    QFont f = p.font();
    f.setPixelSize(7);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.setBrush(QColor(0x2563EB));
    p.drawRect(QRectF(side.left() + 5, side.top() + 6, 8, 8));
    // The product name is drawn as it stands, while the menu words below go through uiText.
    p.drawText(QRectF(side.left() + 16, side.top() + 4, 46, 12), Qt::AlignVCenter, QStringLiteral("ZorviKavro"));
    const char* items[] = {"Dashboard", "Bills", "Products", "Inventory", "Customers", "Reports", "Expenses", "Settings"};
    f.setBold(false);
    f.setPixelSize(6);
    p.setFont(f);
    for (int i = 0; i < 8; ++i) {
      // Rows are 17 apart. The eighth starts at 22 + 7 * 17 = 141 and ends at 155, inside the
      // screen's height of 170, so a ninth would not fit.
      const QRectF r(side.left() + 4, side.top() + 22 + i * 17, 54, 14);
      if (i == 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2563EB));
        p.drawRoundedRect(r, 3, 3);
      }
      // The pen is set after the highlight, which turned it off for the first row; the text would
      // otherwise not be drawn there.
      p.setPen(i == 0 ? QColor(Qt::white) : QColor(0x94A3B8));
      p.drawText(r.adjusted(5, 0, 0, 0), Qt::AlignVCenter, uiText(items[i]));
    }
    // Header and stat cards.
    const double x = side.right() + 8;
    // The sidebar ends at 84, so the content starts at x = 92 and is 288 - 8 - 92 = 188 wide. The
    // cards and both lower panels are fractions of this width.
    const double w = screen.right() - 8 - x;
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x111827));
    p.drawText(QRectF(x, screen.top() + 4, w, 14), Qt::AlignVCenter, uiText("Dashboard"));
    f.setPixelSize(6);
    p.setFont(f);
    p.setPen(QColor(0x2563EB));
    p.drawText(QRectF(x, screen.top() + 4, w, 14), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("March 2025"));
    const char* labels[] = {"Total Sales", "Total Bills", "Total Customers", "Total Profit"};
    const char* values[] = {"\u20B92.45L", "1,284", "342", "\u20B948.6K"};
    for (int i = 0; i < 4; ++i) {
      // A quarter of 188 is 47, so each card is 43 wide with 4 between cards.
      const QRectF card(x + i * (w / 4), screen.top() + 22, w / 4 - 4, 30);
      p.setPen(QPen(QColor(0xE5E7EB), 0.8));
      p.setBrush(Qt::white);
      p.drawRoundedRect(card, 4, 4);
      // One font object serves the whole picture. Each text sets the weight and size it needs and
      // hands the font to the painter again, since the painter keeps a copy.
      f.setBold(false);
      f.setPixelSize(5);
      p.setFont(f);
      p.setPen(QColor(0x6B7280));
      p.drawText(card.adjusted(4, 2, 0, -18), Qt::AlignVCenter, uiText(labels[i]));
      f.setBold(true);
      f.setPixelSize(8);
      p.setFont(f);
      p.setPen(QColor(0x111827));
      p.drawText(card.adjusted(4, 10, 0, -8), Qt::AlignVCenter, QString::fromUtf8(values[i]));
      f.setPixelSize(5);
      p.setFont(f);
      p.setPen(QColor(0x16A34A));
      p.drawText(card.adjusted(4, 21, 0, 0), Qt::AlignVCenter, QStringLiteral("\u2191 8.4%"));
    }
    // Sales chart.
    const QRectF chart(x, screen.top() + 58, w * 0.6, 104);
    p.setPen(QPen(QColor(0xE5E7EB), 0.8));
    p.setBrush(Qt::white);
    p.drawRoundedRect(chart, 4, 4);
    QPainterPath curve;
    // The inset leaves 16 units above the curve for the title and 14 below it for the dates.
    const QRectF plot = chart.adjusted(6, 16, -6, -14);
    curve.moveTo(plot.left(), plot.bottom() - 10);
    curve.cubicTo(plot.left() + plot.width() * 0.2, plot.bottom() - 30, plot.left() + plot.width() * 0.35,
                  plot.bottom() - 5, plot.center().x(), plot.center().y());
    curve.cubicTo(plot.left() + plot.width() * 0.7, plot.top() + 20, plot.left() + plot.width() * 0.8, plot.top() + 5,
                  plot.right(), plot.top());
    // The area is a copy, closed along the bottom for the fill. The curve itself stays open, so
    // its stroke does not draw the sides and the base.
    QPainterPath area = curve;
    area.lineTo(plot.right(), plot.bottom());
    area.lineTo(plot.left(), plot.bottom());
    area.closeSubpath();
    QLinearGradient fill(plot.topLeft(), plot.bottomLeft());
    // An alpha of 51 out of 255 is 20 %, which fades to nothing at the bottom of the plot.
    fill.setColorAt(0, QColor(37, 99, 235, 51));
    fill.setColorAt(1, QColor(37, 99, 235, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(area);
    p.setPen(QPen(QColor(0x2563EB), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    f.setPixelSize(6);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x111827));
    p.drawText(chart.adjusted(5, 3, 0, 0), Qt::AlignTop, uiText("Sales Overview"));
    f.setBold(false);
    f.setPixelSize(5);
    p.setFont(f);
    p.setPen(QColor(0x6B7280));
    // The three dates share one rectangle and differ in alignment alone, so they land at the left,
    // the middle and the right of the plot.
    p.drawText(QRectF(plot.left(), plot.bottom() + 2, plot.width(), 8), Qt::AlignLeft, QStringLiteral("1 Mar"));
    p.drawText(QRectF(plot.left(), plot.bottom() + 2, plot.width(), 8), Qt::AlignHCenter, QStringLiteral("15 Mar"));
    p.drawText(QRectF(plot.left(), plot.bottom() + 2, plot.width(), 8), Qt::AlignRight, QStringLiteral("31 Mar"));
    // Top products.
    const QRectF top(chart.right() + 4, chart.top(), x + w - chart.right() - 4, 104);
    // This panel takes what the chart leaves: 188 - 112.8 - 4 = 71.2 units.
    p.setPen(QPen(QColor(0xE5E7EB), 0.8));
    p.setBrush(Qt::white);
    p.drawRoundedRect(top, 4, 4);
    f.setBold(true);
    f.setPixelSize(6);
    p.setFont(f);
    p.setPen(QColor(0x111827));
    p.drawText(top.adjusted(4, 3, 0, 0), Qt::AlignTop, uiText("Top Selling Products"));
    const char* products[] = {"Basmati Rice 5kg", "Sunflower Oil 1L", "Toor Dal 1kg", "Sugar 1kg", "Tea 250g"};
    const char* amounts[] = {"\u20B912.4K", "\u20B99.8K", "\u20B97.2K", "\u20B95.6K", "\u20B94.1K"};
    f.setBold(false);
    f.setPixelSize(5);
    p.setFont(f);
    for (int i = 0; i < 5; ++i) {
      const QRectF r(top.left() + 4, top.top() + 16 + i * 16, top.width() - 8, 12);
      p.setPen(QColor(0x374151));
      p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(products[i]));
      // The amounts hold a rupee sign and need UTF-8 decoding. The product names are plain ASCII,
      // so Latin-1 reads them correctly.
      p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8(amounts[i]));
    }
    const QPixmap frame = promoAsset("assets/images/laptop_frame.png");
    // As with the phone, the frame covers the finished screen. Without its image, an outline and a
    // bar below it suggest the laptop's lid and base.
    if (!frame.isNull()) {
      p.drawPixmap(QRectF(0, 0, 310, 232.5), frame, QRectF(frame.rect()));
    } else {
      p.setPen(QPen(Qt::black, 8));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(18, 8, 274, 178), 10, 10);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x374151));
      p.drawRoundedRect(QRectF(4, 190, 302, 10), 4, 4);
    }
  }
};

// The title is English and is translated here, the description arrives translated. With
// `rupeeTile` set, `icon` is ignored and the tile turns orange.
QWidget* featureCard(const QString& title, const QString& description, char16_t icon, bool rupeeTile,
                     QWidget* parent) {
  const AppThemeExtension t = promoTokens();
  auto* card = borderedCard(kFeatureCardBorder, 14, parent);
  card->setObjectName(QStringLiteral("promoFeatureCard"));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(12, 10, 12, 10);
  QColor tileColor = t.primary;
  tileColor.setAlphaF(0.10);
  auto* tile = onFill(new QLabel(card), rupeeTile ? t.primaryOrange : tileColor, 10);
  tile->setFixedSize(36, 36);
  tile->setAlignment(Qt::AlignCenter);
  if (rupeeTile) {
    // The rupee sign from the text face: the icon font's glyph reads as a card.
    tile->setText(QStringLiteral("\u20B9"));
  } else {
    tile->setPixmap(materialIconPixmap(icon, 20, t.primary));
  }
  // White and 20 px matter for the rupee sign alone; in the other tiles the pixmap carries its own
  // colour.
  setLabelLook(tile, Qt::white, 20, 700);
  row->addWidget(tile, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(promoText(title, 13, 700, QColor(0x111827), card));
  // The description comes in the copy language already.
  auto* desc = promoText(QString(), 11, 400, QColor(0x6B7280), card);
  desc->setText(description);
  desc->setObjectName(QStringLiteral("promoFeatureDescription"));
  texts->addWidget(desc);
  row->addLayout(texts, 1);
  return card;
}

// A frameless scroll area of `content` that paints nothing of its own: the content lies on the
// dialog's rounded white face, and so its corners are the face's.
QScrollArea* promoScrollArea(QWidget* parent, QWidget* content) {
  auto* scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->viewport()->setAutoFillBackground(false);
  // setWidget takes ownership of the content and switches its background fill on, which is why the
  // fill is switched off after this call and not before it.
  scroll->setWidget(content);
  content->setAutoFillBackground(false);  // a scroll area fills what it is given
  return scroll;
}

QPushButton* promoButton(const QString& text, char16_t icon, bool filled, QWidget* parent) {
  const QColor primary = promoTokens().primary;
  auto* button = new QPushButton(uiText(text), parent);
  // An icon of 0 means a button with text alone.
  if (icon) button->setIcon(materialIcon(icon, 18, filled ? QColor(Qt::white) : primary));
  button->setMinimumHeight(48);
  button->setCursor(Qt::PointingHandCursor);
  // Both places of %1 in the outlined style are filled by the one argument. The sheet sits on a
  // button without children, so it does not send other widgets through the polish.
  button->setStyleSheet(filled ? QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                                "border-radius: 12px; font-size: 14px; font-weight: 700; padding: 0 16px; min-height: 48px; }")
                                     .arg(primary.name())
                               : QStringLiteral("QPushButton { background: white; color: %1; border: 1.5px solid %1; "
                                                "border-radius: 12px; font-size: 14px; font-weight: 700; padding: 0 16px; min-height: 48px; }")
                                     .arg(primary.name()));
  return button;
}

}  // namespace

// 751 px and more is wide, 550 to 750 is stacked and 549 or less is narrow. Narrow uses the
// stacked arrangement too, but with a smaller heading, one column of cards and the buttons under
// each other.
PromoDialogLayout promoDialogLayoutFor(int windowWidth) {
  if (windowWidth > 750) return PromoDialogLayout::wide;
  return windowWidth < 550 ? PromoDialogLayout::narrow : PromoDialogLayout::stacked;
}

// The cards do not follow the order of the bullet points: card 0 shows point 2, card 1 point 0,
// card 2 point 3 and card 3 point 1. A point the list is too short for is replaced by the card's
// own text.
QString promoFeatureDescription(const QStringList& bulletPoints, int card) {
  struct Card {
    int index;
    const char* fallback;
  } cards[] = {{2, "All your data stays in sync across Windows and Android."},
               {0, "Create invoices, add items, and collect payments anywhere."},
               {3, "Get real-time order alerts and inventory updates instantly."},
               {1, "Your data is protected with secure login and cloud backup."}};
  // A card number outside 0 to 3 takes the nearest card instead of reading past the table.
  const Card& c = cards[std::clamp(card, 0, 3)];
  const QString text = c.index < bulletPoints.size() ? bulletPoints[c.index] : QString::fromUtf8(c.fallback);
  // The desktop side of the sync is this machine, whatever system it runs. The copy table holds
  // the texts as written, so the system is named in the text of the copy language.
  return uiText(text).replace(QStringLiteral("Windows"), thisMachine().system);
}

CrossPlatformPromoDialog::CrossPlatformPromoDialog(ProviderContainer& container, ModalOverlay* overlay, QWidget* window)
    : QFrame(overlay), container_(container), overlay_(overlay), window_(window) {
  setObjectName(QStringLiteral("crossPlatformPromoDialog"));
  // In its overlay before anything is built in it: every widget moved to another parent is
  // resolved and polished again, with its children.
  if (overlay) overlay->setSurface(this);
  onFill(this, Qt::white, kPromoRadius);
  // Read before the first rebuild, which takes the configuration from it.
  notifier_ = container_.read(crossPlatformPromoProvider);
  // The close button floats over the top right corner.
  close_ = new QToolButton(this);
  close_->setObjectName(QStringLiteral("promoCloseButton"));
  close_->setIcon(materialIcon(PromoIcons::close, 18, QColor(0x374151)));
  close_->setFixedSize(32, 32);
  close_->setStyleSheet(QStringLiteral("QToolButton { background: #F3F4F6; border-radius: 16px; border: none; }"));
  close_->setToolTip(uiText("Close"));
  connect(close_, &QToolButton::clicked, this, [this] {
    // Any result but 1 makes show() return no answer, and presentCrossPlatformPromo then records a
    // postponement.
    if (overlay_) overlay_->finish(-1);
  });
  // Only a new record changes what the dialog shows.
  container_.listen(crossPlatformPromoProvider, this, [this](const CrossPlatformPromoState& state) {
    // The state also changes when other fields do, for instance while an answer is being recorded.
    // Comparing the configuration keeps such a change from tearing down the dialog under the user.
    if (state.currentConfig == shownConfig_) return;
    // Clearing the mode keeps rebuild from taking its short path, which would leave the old texts
    // in place when the width has not changed.
    builtMode_.reset();
    rebuild();
  });
  // The layout depends on the window's width and not on the dialog's own, so the window's resize
  // events are watched.
  if (window_) window_->installEventFilter(this);
  rebuild();
}

bool CrossPlatformPromoDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Resize) rebuild();
  // The event is passed on, so the window still handles its own resize.
  return QFrame::eventFilter(watched, event);
}

void CrossPlatformPromoDialog::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // Nothing the dialog holds draws past its rounded corners. The mask's edge is a pixel outside
  // the face's, so that the painted, smoothed edge of the face and of the panel stays whole.
  QPainterPath face;
  face.addRoundedRect(QRectF(rect()).adjusted(-1, -1, 1, 1), kPromoRadius + 1, kPromoRadius + 1);
  setMask(QRegion(face.toFillPolygon().toPolygon()));
  // The constructor hands the dialog to the overlay before it makes the button, so a resize may
  // find none yet. Once there, the button is kept 14 px from the top and right edges.
  if (close_) {
    close_->move(width() - close_->width() - 14, 14);
    close_->raise();
  }
}

// Sets the size limits and, when the mode or the configuration has changed, replaces everything in
// the dialog except the close button. It is called from the constructor, on each resize of the
// window and when a different configuration arrives.
void CrossPlatformPromoDialog::rebuild() {
  // Without a window the dialog is laid out as for 1280 by 800, which gives the wide layout.
  const int windowWidth = window_ ? window_->width() : 1280;
  const int windowHeight = window_ ? window_->height() : 800;
  mode_ = promoDialogLayoutFor(windowWidth);
  const auto& config = notifier_->state().currentConfig;
  // A resize that stays within one mode keeps the widgets and adjusts the height limit. Dragging a
  // window from 900 to 800 px therefore builds nothing, while going from 760 to 740 does.
  if (builtMode_ == mode_ && layout()) {
    setMaximumHeight(mode_ == PromoDialogLayout::wide ? 620 : windowHeight * 9 / 10);
    return;
  }
  builtMode_ = mode_;
  shownConfig_ = config;
  // The old layout must be deleted before a new one is made, because a widget holds one layout at
  // a time. takeAt hands over the item but not its widget, so both are disposed of. The widgets go
  // by deleteLater, since one of them may still be handling an event.
  if (QLayout* old = layout()) {
    while (QLayoutItem* item = old->takeAt(0)) {
      if (QWidget* w = item->widget()) w->deleteLater();
      delete item;
    }
    delete old;
  }
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  if (!config) {
    // With no configuration there is nothing to show, and the dialog shrinks to an empty speck
    // until the listener brings one.
    setMaximumSize(10, 10);
    return;
  }
  auto* body = new QWidget(this);
  body->setObjectName(QStringLiteral("promoBody"));
  outer->addWidget(body);
  const bool windowsTarget = config->target == CrossPlatformPromoTarget::windows;
  // The invitation to the Windows edition has a single layout, whatever mode the width gives.
  if (windowsTarget) {
    setMaximumSize(400, windowHeight * 9 / 10);
    setMinimumHeight(windowHeight * 9 / 10);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    // Each content is given to its scroll area empty, then filled where it stays.
    auto* content = new QWidget;
    col->addWidget(promoScrollArea(body, content));
    windowsPromoLayout(*config, content);
  } else if (mode_ == PromoDialogLayout::wide) {
    body->setProperty("layoutName", QStringLiteral("wide"));
    setMaximumSize(920, 620);
    // The 48 px are the overlay's insets of 24 above and below. A window 800 high gives 620, one
    // 600 high gives 552.
    setMinimumHeight(std::min(620, windowHeight - 48));
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* content = new QWidget;
    // The stretches of 11 and 9 divide the full width of 920 into 506 for the words and 414 for
    // the panel.
    row->addWidget(promoScrollArea(body, content), 11);
    leftColumn(*config, content);
    row->addWidget(rightColumn(*config, body), 9);
  } else {
    body->setProperty("layoutName", QStringLiteral("stacked"));
    setMaximumSize(450, windowHeight * 9 / 10);
    // The minimum equals the maximum, so the dialog takes nine tenths of the window's height, 630
    // of 700 px, and the content scrolls inside it.
    setMinimumHeight(windowHeight * 9 / 10);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    auto* stack = new QWidget;
    stack->setObjectName(QStringLiteral("promoStack"));
    col->addWidget(promoScrollArea(body, stack));
    auto* v = new QVBoxLayout(stack);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* left = new QWidget(stack);
    v->addWidget(left);
    leftColumn(*config, left);
    auto* right = rightColumn(*config, stack);
    // Inside a scroll area the panel has no height to fill, so it gets a fixed one for the phone
    // to grow into.
    right->setFixedHeight(480);
    v->addWidget(right);
  }
  // The new body is a later sibling and would otherwise lie over the close button and take its
  // clicks.
  if (close_) close_->raise();
  // The overlay places the dialog again with its new limits.
  if (QPointer<ModalOverlay> overlay = overlay_)
    QMetaObject::invokeMethod(
        this, [overlay] {
          // This runs from the event loop, after the rebuild has returned. The overlay may be gone
          // by then, so the pointer is tested again; if the dialog itself is gone, the queued call
          // is dropped with it.
          if (overlay) overlay->setInsets(24, 24);
        },
        Qt::QueuedConnection);
}

// Fills the words' side for the wide, stacked and narrow layouts alike. It reads `mode_`, so
// rebuild must have set it before.
void CrossPlatformPromoDialog::leftColumn(const CrossPlatformPromoConfig& config, QWidget* column) {
  const AppThemeExtension t = promoTokens();
  const bool narrow = mode_ == PromoDialogLayout::narrow;
  column->setObjectName(QStringLiteral("promoLeftColumn"));
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(28, 28, 28, 20);
  col->setSpacing(14);

  auto* headRow = new QHBoxLayout;
  auto* heading = new QLabel(column);
  heading->setObjectName(QStringLiteral("promoHeading"));
  heading->setTextFormat(Qt::RichText);
  heading->setWordWrap(true);
  // %1 is the size, %2 the orange and %3 the primary colour. The sentence is kept whole for each
  // language because the coloured words stand in a different order in Hindi.
  heading->setText((promoInHindi()
                        ? QStringLiteral("<span style='font-size:%1px; font-weight:800; color:#111827;'>"
                                         "<span style='color:%2;'>Zorvi</span><span style='color:%3;'>Kavro</span> को<br>"
                                         "<span style='color:%2;'>Android</span> पर भी इस्तेमाल करें</span>")
                        : QStringLiteral("<span style='font-size:%1px; font-weight:800; color:#111827;'>Use "
                                         "<span style='color:%2;'>Zorvi</span><span style='color:%3;'>Kavro</span><br>on "
                                         "<span style='color:%2;'>Android</span> too</span>"))
                       .arg(narrow ? 26 : 32)
                       .arg(t.primaryOrange.name(), t.primary.name()));
  headRow->addWidget(heading, 1);
  auto* badge = new QWidget(column);
  // The badge is placed by coordinates, not by a layout, because the sync mark overlaps the cloud.
  // Its 24 px square with a radius of 12 is a circle that ends at (60, 50), inside the 64 by 52
  // box.
  badge->setFixedSize(64, 52);
  auto* cloud = new QLabel(badge);
  QColor faint = t.primary;
  faint.setAlphaF(0.35);
  cloud->setPixmap(materialIconPixmap(PromoIcons::cloud, 52, faint));
  cloud->setGeometry(0, 0, 56, 52);
  auto* sync = onFill(new QLabel(badge), Qt::white, 12);
  sync->setGeometry(36, 26, 24, 24);
  sync->setAlignment(Qt::AlignCenter);
  sync->setPixmap(materialIconPixmap(PromoIcons::sync, 16, t.primaryOrange));
  headRow->addWidget(badge, 0, Qt::AlignTop);
  col->addLayout(headRow);
  auto* subtitle = promoText(config.subtitle, 14, 400, mutedOnWhite(), column);
  subtitle->setObjectName(QStringLiteral("promoSubtitle"));
  col->addWidget(subtitle);

  auto* grid = new QGridLayout;
  grid->setObjectName(QStringLiteral("promoFeatureGrid"));
  grid->setSpacing(10);
  const struct {
    const char* title;
    char16_t icon;
    bool rupee;
  } cards[] = {{"Real-time Sync", PromoIcons::sync, false},
               {"Billing on the Go", PromoIcons::rupee, true},
               {"Instant Updates", PromoIcons::bell, false},
               {"Secure Access", PromoIcons::shield, false}};
  for (int i = 0; i < 4; ++i) {
    QWidget* card = featureCard(QString::fromLatin1(cards[i].title), promoFeatureDescription(config.bulletPoints, i),
                                cards[i].icon, cards[i].rupee, column);
    // The narrow layout puts the four cards under each other. The others use two columns, so cards
    // 2 and 3 form the second row.
    if (narrow) grid->addWidget(card, i, 0);
    else grid->addWidget(card, i / 2, i % 2);
  }
  col->addLayout(grid);

  auto* lead = new QHBoxLayout;
  lead->addWidget(platformMark(true, 16, t.primary, column));
  auto* leadText = new QLabel(column);
  leadText->setTextFormat(Qt::RichText);
  // The system's name goes into rich text and is escaped for that reason. Passing all three values
  // in one arg call also keeps a "%" in the name from being taken for a placeholder.
  leadText->setText((promoInHindi()
                         ? QStringLiteral("<span style='font-size:13px; color:#374151;'><b style='color:%1;'>%3</b> पर "
                                          "शुरू करें, <b style='color:%2;'>Android</b> पर जारी रखें।</span>")
                         : QStringLiteral("<span style='font-size:13px; color:#374151;'>Start on <b style='color:%1;'>%3</b>, "
                                          "continue on <b style='color:%2;'>Android</b>.</span>"))
                        .arg(t.primary.name(), t.primaryOrange.name(), thisMachine().system.toHtmlEscaped()));
  lead->addWidget(leadText, 1);
  col->addLayout(lead);
  col->addWidget(answerButtons(config, narrow, column));
  col->addWidget(footer(column));
  // The stretch takes up spare height, so the rows above stay together at the top.
  col->addStretch(1);
}

// Builds the three answers for either edition. A click starts a coroutine that records the answer
// and then closes the overlay, so the dialog stays open for as long as the recording takes.
QWidget* CrossPlatformPromoDialog::answerButtons(const CrossPlatformPromoConfig& config, bool stacked, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("promoAnswers"));
  box->setProperty("stacked", stacked);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);
  const bool windowsTarget = config.target == CrossPlatformPromoTarget::windows;
  auto* primary = promoButton(config.primaryButtonText, windowsTarget ? PromoIcons::desktop : PromoIcons::phoneAndroid,
                              true, box);
  primary->setObjectName(QStringLiteral("promoPrimaryButton"));
  auto* later = promoButton(QStringLiteral("Maybe Later"), 0, false, box);
  later->setObjectName(QStringLiteral("promoMaybeLaterButton"));
  // Either direction is used through the common base class, and the equal stretches give both
  // buttons the same share.
  QBoxLayout* buttons = stacked ? static_cast<QBoxLayout*>(new QVBoxLayout) : new QHBoxLayout;
  buttons->setSpacing(10);
  buttons->addWidget(primary, 1);
  buttons->addWidget(later, 1);
  col->addLayout(buttons);
  auto* never = new QPushButton(uiText(QStringLiteral("Don\u2019t Show Again")), box);
  never->setObjectName(QStringLiteral("promoDontShowAgainButton"));
  never->setFlat(true);
  never->setCursor(Qt::PointingHandCursor);
  never->setStyleSheet(QStringLiteral("QPushButton { color: #6B7280; text-decoration: underline; border: none; "
                                      "background: transparent; font-size: 12px; }"));
  col->addWidget(never, 0, Qt::AlignHCenter);
  // A clicked slot cannot await, so each handler is started and left to run. The `answering_` flag
  // they share lets the first click through and ignores the ones after it.
  connect(primary, &QPushButton::clicked, this, [this] { fireAndForget(handlePrimaryClick()); });
  connect(later, &QPushButton::clicked, this, [this] { fireAndForget(handleMaybeLater()); });
  connect(never, &QPushButton::clicked, this, [this] { fireAndForget(handleDontShowAgain()); });
  return box;
}

QWidget* CrossPlatformPromoDialog::footer(QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  // Equal stretches before and after keep the lock and the text centred.
  h->addStretch(1);
  auto* lock = new QLabel(row);
  lock->setPixmap(materialIconPixmap(PromoIcons::lock, 14, mutedOnWhite()));
  h->addWidget(lock);
  auto* text = promoText(QStringLiteral("Secure. Fast. Reliable. Made for your business."), 11, 400, mutedOnWhite(), row);
  text->setObjectName(QStringLiteral("promoFooterText"));
  h->addWidget(text);
  h->addStretch(1);
  return row;
}

QWidget* CrossPlatformPromoDialog::rightColumn(const CrossPlatformPromoConfig& config, QWidget* parent) {
  // Beside the words in a wide window, below them otherwise.
  auto* panel = new PromoPanelBackground(mode_ == PromoDialogLayout::wide ? Qt::RightEdge : Qt::BottomEdge, parent);
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(20, 24, 20, 20);
  col->setSpacing(12);
  auto* phone = new MobileDashboardMockup(panel);
  // Between these limits the phone grows with the panel. The painter keeps its proportions, so a
  // size of another ratio gives empty margins and no distortion.
  phone->setMinimumSize(140, 248);
  phone->setMaximumSize(250, 443);
  phone->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  col->addWidget(phone, 1, Qt::AlignHCenter);
  auto* card = borderedCard(kQrCardBorder, 16, panel);
  card->setObjectName(QStringLiteral("promoQrCard"));
  card->setMaximumWidth(320);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(12, 12, 12, 12);
  // The code holds the same link that the main button opens.
  row->addWidget(new PromoQrView(config.promoUrl, card));
  auto* texts = new QVBoxLayout;
  auto* scan = new QHBoxLayout;
  scan->addWidget(platformMark(false, 12, kAndroidGreen, card));
  scan->addWidget(promoText(QStringLiteral("Scan to download"), 13, 700, QColor(0x111827), card), 1);
  texts->addLayout(scan);
  auto* name = new QLabel(card);
  name->setTextFormat(Qt::RichText);
  name->setText(promoInHindi()
                    ? QStringLiteral("<span style='font-size:12px; color:#374151;'>Android के लिए <b>ZorviKavro</b></span>")
                    : QStringLiteral("<span style='font-size:12px; color:#374151;'><b>ZorviKavro</b> for Android</span>"));
  texts->addWidget(name);
  auto* hint = promoText(QStringLiteral("Open camera or QR scanner to install the app."), 11, 400, QColor(0x6B7280), card);
  // The hint may take two lines and 4 px. A longer translation would be cut here rather than make
  // the card taller.
  hint->setMaximumHeight(hint->fontMetrics().lineSpacing() * 2 + 4);
  texts->addWidget(hint);
  texts->addStretch(1);
  row->addLayout(texts, 1);
  col->addWidget(card, 0, Qt::AlignHCenter);
  return panel;
}

// The counterpart of leftColumn and rightColumn for advertising the Windows edition: one column
// with the laptop picture, two cards, the QR code and the same answers and footer.
void CrossPlatformPromoDialog::windowsPromoLayout(const CrossPlatformPromoConfig& config, QWidget* column) {
  const AppThemeExtension t = promoTokens();
  column->setObjectName(QStringLiteral("promoWindowsLayout"));
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(24, 28, 24, 20);
  col->setSpacing(12);
  QColor disc = t.primary;
  disc.setAlphaF(0.10);
  auto* mark = platformMark(true, 24, t.primary, column, disc);
  mark->setFixedSize(52, 52);
  mark->setAlignment(Qt::AlignCenter);
  col->addWidget(mark, 0, Qt::AlignHCenter);
  auto* heading = new QLabel(column);
  heading->setObjectName(QStringLiteral("promoHeading"));
  heading->setTextFormat(Qt::RichText);
  heading->setAlignment(Qt::AlignCenter);
  heading->setText((promoInHindi()
                        ? QStringLiteral("<span style='font-size:24px; font-weight:800; color:#111827;'>"
                                         "<span style='color:%1;'>Zorvi</span><span style='color:%2;'>Kavro</span> को<br>"
                                         "Windows डेस्कटॉप पर इस्तेमाल करें</span>")
                        : QStringLiteral("<span style='font-size:24px; font-weight:800; color:#111827;'>Use "
                                         "<span style='color:%1;'>Zorvi</span><span style='color:%2;'>Kavro</span><br>on Windows "
                                         "Desktop</span>"))
                       .arg(t.primaryOrange.name(), t.primary.name()));
  col->addWidget(heading);
  auto* subtitle = promoText(config.subtitle, 13, 400, mutedOnWhite(), column);
  subtitle->setAlignment(Qt::AlignCenter);
  col->addWidget(subtitle);
  auto* laptop = new LaptopDashboardMockup(column);
  laptop->setFixedSize(310, 232);
  col->addWidget(laptop, 0, Qt::AlignHCenter);
  auto* cards = new QHBoxLayout;
  // The two cards use bullet points 0 and 3 directly. The size is tested for each, since a list of
  // one to three points has the first but not the fourth.
  const QString first = config.bulletPoints.size() > 0 ? config.bulletPoints[0] : QStringLiteral("Better view, better control");
  const QString second =
      config.bulletPoints.size() > 3 ? config.bulletPoints[3] : QStringLiteral("Real-time sync. Always updated.");
  cards->addWidget(featureCard(QStringLiteral("Bigger Screen"), first, PromoIcons::monitor, false, column));
  cards->addWidget(featureCard(QStringLiteral("Sync with Android"), second, PromoIcons::sync, false, column));
  col->addLayout(cards);
  auto* card = borderedCard(kQrCardBorder, 16, column);
  card->setObjectName(QStringLiteral("promoQrCard"));
  auto* row = new QHBoxLayout(card);
  row->addWidget(new PromoQrView(config.promoUrl, card));
  auto* texts = new QVBoxLayout;
  auto* name = new QHBoxLayout;
  name->addWidget(platformMark(true, 12, t.primary, card));
  name->addWidget(promoText(QStringLiteral("ZorviKavro for Windows"), 13, 700, QColor(0x111827), card), 1);
  texts->addLayout(name);
  texts->addWidget(promoText(QStringLiteral("Scan the QR code or download the Windows app and get started."), 11, 400,
                             QColor(0x6B7280), card));
  row->addLayout(texts, 1);
  col->addWidget(card);
  // This column is at most 400 px wide, so the buttons are stacked without asking the mode.
  col->addWidget(answerButtons(config, true, column));
  col->addWidget(footer(column));
}

// Records the click, closes the dialog and then opens the link. Everything needed after the first
// wait is copied into locals, because the dialog can be destroyed while the coroutine is
// suspended.
QCoro::Task<void> CrossPlatformPromoDialog::handlePrimaryClick() {
  if (answering_) co_return;
  // The flag is not cleared again: one dialog takes one answer and then closes.
  answering_ = true;
  QPointer<CrossPlatformPromoDialog> self(this);
  auto notifier = notifier_;
  auto launcher = container_.read(linkLauncherProvider);
  QPointer<QWidget> window = window_;
  // Taken before the click is recorded, as recording may change the state and the link is still
  // needed afterwards.
  const auto config = notifier->state().currentConfig;
  co_await notifier->primaryClicked();
  // The result 1 tells presentCrossPlatformPromo that the user has answered. From here on the code
  // leaves `this` alone and works with its locals.
  if (self && self->overlay_) self->overlay_->finish(1);
  if (!config) co_return;
  const QString link = config->promoUrl;
  const bool opened = co_await CrossPlatformPromoUrlLauncher::openPromoUrl(launcher, link);
  // The dialog is closed by now, so a failure is reported on the window, provided that still
  // exists.
  if (opened || !window) co_return;
  const QString where = config->target == CrossPlatformPromoTarget::windows
                            ? QStringLiteral("Unable to open download link. Please visit %1/download")
                            : QStringLiteral("Unable to open Play Store link. Please visit %1");
  // The message appears on the window and takes the current theme's error colour, not the light
  // colours the dialog uses.
  showSnackBar(window, where.arg(ExternalLinks::webSiteHost), appThemeTokens().error);
}

QCoro::Task<void> CrossPlatformPromoDialog::handleMaybeLater() {
  if (answering_) co_return;
  answering_ = true;
  QPointer<CrossPlatformPromoDialog> self(this);
  auto notifier = notifier_;
  co_await notifier->maybeLater();
  // Finishing with 1 although the user postponed is deliberate: the postponement is already
  // recorded, and any other result would have presentCrossPlatformPromo record it a second time.
  if (self && self->overlay_) self->overlay_->finish(1);
}

QCoro::Task<void> CrossPlatformPromoDialog::handleDontShowAgain() {
  if (answering_) co_return;
  answering_ = true;
  QPointer<CrossPlatformPromoDialog> self(this);
  auto notifier = notifier_;
  co_await notifier->dontShowAgain();
  // Likewise 1, so that the refusal is not followed by a postponement.
  if (self && self->overlay_) self->overlay_->finish(1);
}

// Looks the overlay up by the object name that show() gives it, so the two names must stay the
// same. An overlay that has finished but is still in the widget tree is passed over.
ModalOverlay* CrossPlatformPromoDialog::openIn(const QWidget* window) {
  if (!window) return nullptr;
  for (auto* overlay : window->findChildren<ModalOverlay*>(QStringLiteral("crossPlatformPromoOverlay")))
    if (!overlay->isFinished()) return overlay;
  return nullptr;
}

QCoro::Task<std::optional<bool>> CrossPlatformPromoDialog::show(QWidget* context, ProviderContainer& container) {
  auto* overlay = new ModalOverlay(context, ModalOverlay::Placement::center, true);
  overlay->setObjectName(QStringLiteral("crossPlatformPromoOverlay"));
  overlay->setInsets(24, 24);
  // The dialog is a child of the overlay and is destroyed with it, so no pointer is kept here.
  new CrossPlatformPromoDialog(container, overlay, context->window());
  overlay->open();
  const int result = co_await overlay->waitForResult();
  // True means that one of the three buttons was used. Every other way out, the close button
  // included, gives no value.
  co_return result == 1 ? std::optional<bool>(true) : std::nullopt;
}

QCoro::Task<void> presentCrossPlatformPromo(QPointer<QWidget> context, ProviderContainer* container) {
  if (!context || !container) co_return;
  auto notifier = container->read(crossPlatformPromoProvider);
  // The showing is recorded before the dialog opens, so it counts even when the application ends
  // with the dialog still on screen.
  co_await notifier->markShown();
  // The dashboard may have been destroyed during the wait, and the overlay needs a living widget
  // to open over.
  if (!context) co_return;
  const std::optional<bool> answered = co_await CrossPlatformPromoDialog::show(context, *container);
  // An empty optional does not equal true, so a dialog closed without an answer goes on to the
  // next line and rests like a "Maybe Later".
  if (answered == true || !context) co_return;
  co_await notifier->maybeLater();
}

// Connects a dashboard to the promotion: it reports the opening and then shows the dialog whenever
// the state asks for it. The container is kept as a plain pointer and must outlive the dashboard.
void attachCrossPlatformPromo(QWidget* dashboard, ProviderContainer& container) {
  ProviderContainer* c = &container;
  QPointer<QWidget> host(dashboard);
  // The report waits for the event loop, so the dashboard's construction finishes first and the
  // listener below is already in place when the state changes.
  QTimer::singleShot(0, dashboard, [c, host] {
    if (host) fireAndForget(c->read(crossPlatformPromoProvider)->onDashboardOpened());
  });
  // A showing already scheduled or under way is not scheduled again.
  auto busy = std::make_shared<bool>(false);
  container.listen(
      crossPlatformPromoProvider, dashboard,
      [c, host, busy](const CrossPlatformPromoState& state) {
        // The flag is shared with the scheduled run below. It goes up before the timer starts, so
        // several state changes in a row lead to one dialog.
        if (!state.shouldShow || !state.currentConfig || *busy || !host) return;
        *busy = true;
        // Opening is put off to the event loop, so the dialog is not built in the middle of a
        // state notification. With the dashboard as its context the timer is dropped when that is
        // destroyed.
        QTimer::singleShot(0, host, [c, host, busy] {
          // The values are passed as parameters and not captured: captures live in the lambda
          // object, which is gone once the timer's callback returns, while parameters are copied
          // into the coroutine and last until it ends.
          auto run = [](QPointer<QWidget> host, ProviderContainer* c, std::shared_ptr<bool> busy) -> QCoro::Task<void> {
            co_await presentCrossPlatformPromo(host, c);
            *busy = false;
          };
          fireAndForget(run(host, c, busy));
        });
      },
      Fire::Immediately);
}

}  // namespace zk
