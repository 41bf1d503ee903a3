/*
 * Builds the small widgets the report screens share: labels, cards, pills, bars, amounts that
 * shrink to fit, the loading skeleton, the export dialog, product images and the saved notice. The
 * helpers that return a widget mostly leave it without a parent, so the caller must place it in a
 * layout. Style sheets take their theme colours when a widget is built and are not refreshed here
 * afterwards. The export dialog and the image tile are coroutines; the tile can be destroyed while
 * its work is suspended, so it checks a guarded pointer before it touches itself again.
 */
#include "features/reports/presentation/widgets/report_controls.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include "core/services/network_image_cache.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/loading_shimmer.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/ui_text.h"
#include "platform/async/clock.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

namespace report_controls_detail {

// Keeps the alpha that QColor::name() would drop: black at half strength becomes rgba(0,0,0,128).
QString rcColorCss(const QColor& c) {
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

}  // namespace report_controls_detail

using report_controls_detail::rcColorCss;

namespace report_controls_detail {

// A one-line label that, given less width than its text needs, ends the text
// with an ellipsis instead of cutting it off. A cut text is still readable: the
// label's tooltip then holds it whole (unless the caller gave it a tooltip of its own).
class ReportElidedLabel : public QLabel {
 public:
  explicit ReportElidedLabel(const QString& text) : QLabel(text) {}

 protected:
  bool event(QEvent* e) override {
    // These events change the width or the font metrics, and so whether the text fits. Setting a
    // tooltip raises none of them, so the call does not repeat itself.
    if (e->type() == QEvent::Resize || e->type() == QEvent::FontChange || e->type() == QEvent::Polish) syncCutTip();
    return QLabel::event(e);
  }
  void paintEvent(QPaintEvent* e) override {
    // A new text raises none of the events above, so the tooltip is brought up to date here as
    // well.
    syncCutTip();
    if (plainText()) {
      // Goes past QLabel's own painting, which would draw the full text under the shortened one,
      // but still draws the frame.
      QFrame::paintEvent(e);
      QPainter p(this);
      style()->drawItemText(&p, textArea(), QStyle::visualAlignment(layoutDirection(), alignment()).toInt(), palette(),
                            isEnabled(), shownText(), foregroundRole());
      return;
    }
    QLabel::paintEvent(e);
  }

 private:
  // Only one-line plain text can be shortened by characters; in rich text the cut could fall
  // inside a tag. Other labels are painted by QLabel as usual.
  bool plainText() const { return !wordWrap() && textFormat() != Qt::RichText && !Qt::mightBeRichText(text()); }
  QRect textArea() const { return contentsRect().adjusted(margin(), margin(), -margin(), -margin()); }
  QString shownText() const { return fontMetrics().elidedText(text(), Qt::ElideRight, textArea().width()); }
  // Sets the tooltip only while it is empty or still the one set here. If a cut text changes from
  // A to B, the tooltip equals cutTip_ and follows to B; a tooltip from the caller matches neither
  // test and stays.
  void syncCutTip() {
    const bool cut = plainText() && shownText() != text();
    if (cut && (toolTip().isEmpty() || toolTip() == cutTip_)) {
      cutTip_ = text();
      if (toolTip() != cutTip_) setToolTip(cutTip_);
    } else if (!cut && !cutTip_.isEmpty() && toolTip() == cutTip_) {
      // The text fits again, so the label takes back its own tooltip.
      setToolTip(QString());
      cutTip_.clear();
    }
  }
  QString cutTip_;  // the tooltip this label set itself, so a caller's own is never replaced
};

}  // namespace report_controls_detail

QLabel* reportPlainLabel(const QString& text, int size, int weight, const QColor& color, bool elide) {
  QLabel* label = elide ? new report_controls_detail::ReportElidedLabel(text) : new QLabel(text);
  label->setFont(AppTheme::font(size, weight));
  label->setStyleSheet(
      QStringLiteral("color: %1; background: transparent; border: none;").arg(rcColorCss(color)));
  if (elide) {
    label->setMinimumWidth(0);
    // Ignored lets the layout make the label narrower than its text. With the usual policy the
    // text's width would act as a minimum and nothing would be shortened.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  return label;
}

// The text goes through uiText, unlike in reportPlainLabel. Wrapping and shortening exclude each
// other: a wrapped label is a plain QLabel, any other ends in an ellipsis when space runs out.
QLabel* reportLabel(const QString& englishText, int size, int weight, const QColor& color, bool wrap) {
  QLabel* label = reportPlainLabel(uiText(englishText), size, weight, color, !wrap);
  label->setWordWrap(wrap);
  if (wrap) label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  return label;
}

// Names the frame and writes its style for that name alone, so the border and background do not
// spread to child widgets. The name must stay as set here, or the rule no longer matches. Without
// a border colour the theme's is used.
void styleReportCard(QFrame* frame, const QString& objectName, int radius, std::optional<QColor> border,
                     double borderWidth, bool shadow) {
  const AppThemeExtension t = appThemeTokens();
  frame->setObjectName(objectName);
  frame->setAttribute(Qt::WA_StyledBackground, true);
  frame->setStyleSheet(QStringLiteral("#%1 { background: %2; border: %3px solid %4; border-radius: %5px; }")
                           .arg(objectName, t.surface.name())
                           .arg(borderWidth)
                           .arg(rcColorCss(border.value_or(t.border)))
                           .arg(radius));
  if (shadow) {
    auto* effect = new QGraphicsDropShadowEffect(frame);
    effect->setBlurRadius(14);
    // The frame takes ownership of the effect, and an effect it already had is deleted.
    effect->setOffset(0, 2);
    effect->setColor(withOpacity(t.shadow.isValid() ? t.shadow : QColor(0, 0, 0), 0.05));
    frame->setGraphicsEffect(effect);
  }
}

// Lays out a header row above an empty body_ that is filled later. The title takes the spare width
// and shortens when space is tight, so the trailing widget keeps its size. The title's object name
// is the card's plus "Title": "taxCard" gives "taxCardTitle".
ReportCard::ReportCard(const QString& objectName, const QString& englishTitle, QWidget* trailing, QWidget* parent)
    : QFrame(parent) {
  const AppThemeExtension t = appThemeTokens();
  styleReportCard(this, objectName, 16, t.divider, 1.5);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(20, 18, 20, 18);
  outer->setSpacing(14);
  header_ = new QHBoxLayout;
  header_->setSpacing(8);
  QLabel* title = reportLabel(englishTitle, 16, 800, t.textPrimary);
  title->setObjectName(objectName + QStringLiteral("Title"));
  header_->addWidget(title, 1);
  if (trailing) header_->addWidget(trailing, 0, Qt::AlignRight | Qt::AlignVCenter);
  outer->addLayout(header_);
  body_ = new QVBoxLayout;
  body_->setSpacing(10);
  outer->addLayout(body_);
}

QLabel* reportPill(const ReportChip& chip, int size, int radius) {
  auto* pill = new QLabel(uiText(chip.text));
  pill->setObjectName(QStringLiteral("reportPill"));
  pill->setFont(AppTheme::font(size, 700));
  pill->setAlignment(Qt::AlignCenter);
  pill->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: %3px; padding: 3px 9px; }")
                          .arg(rcColorCss(chip.foreground), rcColorCss(chip.background))
                          .arg(radius));
  // Keeps the pill as wide as its text and padding, so a layout neither stretches nor squeezes it.
  pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return pill;
}

QLabel* reportIconTile(char16_t icon, const QColor& fg, const QColor& bg, int size, int iconSize, int radius) {
  auto* tile = new QLabel;
  tile->setFixedSize(size, size);
  tile->setAlignment(Qt::AlignCenter);
  // Drawn at the screen's pixel ratio, so the icon stays sharp on scaled displays.
  tile->setPixmap(materialIconPixmap(icon, iconSize, fg, tile->devicePixelRatioF()));
  tile->setStyleSheet(
      QStringLiteral("QLabel { background: %1; border-radius: %2px; }").arg(rcColorCss(bg)).arg(radius));
  return tile;
}

QFrame* reportDivider() {
  auto* line = new QFrame;
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(appThemeTokens().divider.name()));
  return line;
}

// NaN and infinity, as from a share of a zero total, become 0 before the clamp, since clamp would
// let NaN through. A fraction of 1.4 gives a full bar.
ReportProgressBar::ReportProgressBar(double fraction, const QColor& fill, int height, QWidget* parent)
    : QWidget(parent), fraction_(std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0)), fill_(fill) {
  setObjectName(QStringLiteral("reportProgressBar"));
  setFixedHeight(height);
  setMinimumWidth(20);
}

void ReportProgressBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal r = height() / 2.0;
  p.setPen(Qt::NoPen);
  p.setBrush(appThemeTokens().divider);
  p.drawRoundedRect(rect(), r, r);
  if (fraction_ > 0) {
    p.setBrush(fill_);
    // The fill is never narrower than the bar is high, so its round ends keep their shape. On a
    // bar 200 wide and 8 high, 0.01 would be 2 pixels and is drawn as an 8-pixel dot.
    p.drawRoundedRect(QRectF(0, 0, std::max<qreal>(height(), width() * fraction_), height()), r, r);
  }
}

// ---- ReportFittedAmountText

ReportFittedAmountText::ReportFittedAmountText(QString text, int size, int weight, QColor color,
                                               Qt::Alignment alignment, std::optional<QString> tooltip,
                                               QWidget* parent)
    : QWidget(parent), text_(std::move(text)), size_(size), weight_(weight), color_(std::move(color)),
      alignment_(alignment) {
  setObjectName(QStringLiteral("reportFittedAmountText"));
  setToolTip(tooltip.value_or(text_));
  // The amount is painted by hand, so without this name a screen reader would find no text.
  setAccessibleName(text_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The height follows the full font size, so a row keeps its height when the amount shrinks.
  setFixedHeight(QFontMetrics(AppTheme::font(size_, weight_)).height() + 2);
}

// Text width grows about in step with font size, so the size is scaled by the available share:
// size 20 with a text 250 wide in 200 pixels gives 16. Before the first layout, or when the text
// fits, the full size is returned.
double ReportFittedAmountText::drawnPixelSize() const {
  const QFontMetricsF fm(AppTheme::font(size_, weight_));
  const double natural = fm.horizontalAdvance(text_);
  if (natural <= 0 || width() <= 0 || natural <= width()) return size_;
  return std::max(1.0, size_ * width() / natural);
}

QSize ReportFittedAmountText::sizeHint() const {
  const QFontMetrics fm(AppTheme::font(size_, weight_));
  return {fm.horizontalAdvance(text_) + 2, fm.height() + 2};
}

// The small minimum is what lets a layout squeeze the widget below its text, which then makes the
// text shrink.
QSize ReportFittedAmountText::minimumSizeHint() const { return {10, sizeHint().height()}; }

void ReportFittedAmountText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont f = AppTheme::font(size_, weight_);
  // Rounded down, since rounding 16.7 up to 17 could push the text past the edge. A pixel size
  // must be at least 1.
  f.setPixelSize(std::max(1, static_cast<int>(std::floor(drawnPixelSize()))));
  p.setFont(f);
  p.setPen(color_);
  // Only the horizontal part of the alignment counts; the text is always centred vertically.
  p.drawText(rect(), static_cast<int>((alignment_ & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), text_);
}

void ReportFittedAmountText::mousePressEvent(QMouseEvent* e) {
  QToolTip::hideText();
  // The base class ignores the press, so it goes on to the parent and a click on the amount still
  // reaches a clickable card.
  QWidget::mousePressEvent(e);
}

// ---- ReportLoadingShimmer

ReportLoadingShimmer::ReportLoadingShimmer(bool embedded, QWidget* parent) : QWidget(parent), embedded_(embedded) {
  setObjectName(QStringLiteral("reportLoadingShimmer"));
  // The layout has to exist before rebuild(), which fetches it through layout() and casts it
  // without a check.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

void ReportLoadingShimmer::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const bool wide = width() >= 720;
  // Rebuilds only when the width crosses 720: going from 700 to 800 does, going from 800 to 900
  // does not.
  if (wide != wide_) {
    wide_ = wide;
    rebuild();
  }
}

// Throws away the whole skeleton and builds it again for the current width class.
void ReportLoadingShimmer::rebuild() {
  auto* outer = static_cast<QVBoxLayout*>(layout());
  while (QLayoutItem* item = outer->takeAt(0)) {
    // Taking an item out of a layout does not delete its widget, so both are released here. The
    // widget goes later, because this can run in the middle of a resize.
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  auto* page = new QWidget;
  auto* col = new QVBoxLayout(page);
  // An embedded skeleton has no margin and no scroll area, and leaves both to the page around it.
  col->setContentsMargins(embedded_ ? 0 : 24, embedded_ ? 0 : 24, embedded_ ? 0 : 24, embedded_ ? 0 : 24);
  col->setSpacing(24);
  auto* top = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(8);
  titles->addWidget(new ShimmerBox(230, 28, 12));
  titles->addWidget(new ShimmerBox(300, 14, 12));
  top->addLayout(titles);
  top->addStretch(1);
  top->addWidget(new ShimmerBox(wide_ ? 190 : 104, 42, 10), 0, Qt::AlignTop);
  col->addLayout(top);
  auto* grid = new QGridLayout;
  grid->setSpacing(12);
  for (int i = 0; i < metricBlockCount(); ++i) {
    auto* block = new ShimmerBox(std::nullopt, 112, 14);
    block->setObjectName(QStringLiteral("reportShimmerMetric"));
    // Fills row by row: with 4 columns, block 5 lands in row 1, column 1, counted from 0.
    grid->addWidget(block, i / metricColumns(), i % metricColumns());
  }
  col->addLayout(grid);
  col->addWidget(new ShimmerBox(std::nullopt, 260, 14));
  auto* list = new QVBoxLayout;
  list->setSpacing(8);
  list->addWidget(new ShimmerBox(180, 20, 12));
  list->addSpacing(4);
  for (int i = 0; i < 4; ++i) list->addWidget(new ShimmerBox(std::nullopt, 64, 10));
  col->addLayout(list);
  col->addStretch(1);
  if (embedded_) {
    outer->addWidget(page);
  } else {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("reportShimmerScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // A bar that is always shown keeps the page's width the same whatever its height.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidget(page);
    outer->addWidget(scroll);
  }
  // Points at the new page; the one before it is already due for deletion.
  content_ = page;
}

// ---- ReportExportProgressDialog

ReportExportProgressDialogHandle::ReportExportProgressDialogHandle(ModalOverlay* overlay) : overlay_(overlay) {}

// Also false when the overlay has finished by some way other than close().
bool ReportExportProgressDialogHandle::isOpen() const { return open_ && overlay_ && !overlay_->isFinished(); }

// May be called again without harm: only a call that really closes the dialog adds to closes_ and
// finishes the overlay.
void ReportExportProgressDialogHandle::close() {
  if (!isOpen()) {
    open_ = false;
    return;
  }
  // Cleared before finish(), so code that runs during it already sees the dialog as closed and
  // cannot finish it twice.
  open_ = false;
  ++closes_;
  overlay_->finish(0);
}

// Opens the dialog and hands back a handle after one turn of the event loop. The caller has to
// close the handle when its work ends, on failure too, because nothing here closes the dialog.
QCoro::Task<std::shared_ptr<ReportExportProgressDialogHandle>> ReportExportProgressDialog::show(QWidget* context) {
  auto* overlay = new ModalOverlay(context, ModalOverlay::Placement::center, false);
  overlay->setObjectName(QStringLiteral("reportExportProgressDialog"));
  // Escape must not hide the dialog while the export is still running.
  overlay->setEscapeDismisses(false);
  auto* surface = new QFrame;
  styleReportCard(surface, QStringLiteral("reportExportProgressSurface"), 16, std::nullopt, 0, false);
  auto* col = new QVBoxLayout(surface);
  col->setContentsMargins(32, 28, 32, 28);
  col->setSpacing(18);
  auto* spinner = new CircularProgress(36, 3, QColor(0xF97316));
  col->addWidget(spinner, 0, Qt::AlignHCenter);
  col->addWidget(reportLabel(QStringLiteral("Generating PDF Report..."), 15, 700, appThemeTokens().textPrimary), 0,
                 Qt::AlignHCenter);
  overlay->setSurface(surface);
  overlay->open();
  auto handle = std::make_shared<ReportExportProgressDialogHandle>(overlay);
  // Let the dialog paint before the caller starts its work.
  QTimer frame;
  frame.setSingleShot(true);
  // With a delay of 0 the timer fires on the next pass of the event loop. It lives in the
  // coroutine's frame, so it outlasts the suspension below.
  frame.start(0);
  co_await frame;
  co_return handle;
}

// ---- product images

namespace report_controls_detail {

// A fixed 40 by 40 tile that shows its fallback at once and swaps in the picture when it arrives.
// The "loading" and "fallback" properties tell which state it is in.
class ReportImageTile : public QLabel {
 public:
  ReportImageTile(std::shared_ptr<NetworkImageCache> images, const QString& link, char16_t icon, QString text)
      : images_(std::move(images)), icon_(icon), text_(std::move(text)) {
    setObjectName(QStringLiteral("reportProductImage"));
    setFixedSize(40, 40);
    setAlignment(Qt::AlignCenter);
    const AppThemeExtension t = appThemeTokens();
    setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 8px; }")
                      .arg(t.divider.name(), t.border.name()));
    showFallback();
    // Without an image cache, or with a link that is empty or not https, the fallback stays and no
    // request is made.
    if (images_ && link.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
      setProperty("loading", true);
      fireAndForget(load(QUrl(link)), QStringLiteral("Report product image"));
    }
  }

 private:
  void showFallback() {
    setProperty("fallback", true);
    // A given text wins over the icon.
    if (!text_.isEmpty()) {
      setFont(AppTheme::font(18, 400));
      setText(text_);
    } else {
      setPixmap(materialIconPixmap(icon_, 20, appThemeTokens().textSecondary, devicePixelRatioF()));
    }
  }

  // Takes the URL by value, because the coroutine goes on after the constructor's temporary is
  // gone.
  QCoro::Task<> load(QUrl url) {
    QPointer<ReportImageTile> self(this);
    // A copy of its own keeps the cache alive during the fetch, even if the tile is destroyed
    // meanwhile.
    std::shared_ptr<NetworkImageCache> images = images_;
    const std::optional<QByteArray> bytes = co_await images->fetch(url);
    // The tile may have been deleted during the wait, so no member may be touched before this
    // test. The same holds after decoding.
    if (!self) co_return;
    if (!bytes) {
      setProperty("loading", false);
      co_return;
    }
    const QByteArray data = *bytes;
    // Decoding runs on a worker thread to keep the window responsive. The lambda holds its own
    // copy of the bytes, so it does not depend on this coroutine. QImage may be used off the GUI
    // thread; the QPixmap is made only after the wait.
    QFuture<QImage> decoding = QtConcurrent::run([data] { return QImage::fromData(data); });
    const QImage image = co_await decoding;
    if (!self) co_return;
    setProperty("loading", false);
    // Bytes that are not a readable image leave the fallback in place.
    if (image.isNull()) co_return;
    const QSize box(40, 40);
    // Scales until the shorter side fills the box, then keeps the top left 40 by 40: a 400 by 200
    // picture becomes 80 by 40 and shows its left half.
    const QImage scaled =
        image.scaled(box, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation).copy(QRect(QPoint(0, 0), box));
    QPixmap rounded(box);
    // A new pixmap has undefined content, so the corners outside the clip must be cleared first.
    rounded.fill(Qt::transparent);
    QPainter p(&rounded);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, 40, 40), 8, 8);
    p.setClipPath(clip);
    p.drawImage(0, 0, scaled);
    // Painting has to end before the pixmap is handed to the label.
    p.end();
    setText(QString());
    setPixmap(rounded);
    setProperty("fallback", false);
  }

  std::shared_ptr<NetworkImageCache> images_;
  char16_t icon_;
  QString text_;
};

}  // namespace report_controls_detail

// A missing link becomes an empty one and so shows the fallback. Spaces around a link are trimmed,
// or the scheme test would fail.
QWidget* reportProductImage(const std::shared_ptr<NetworkImageCache>& images, const std::optional<QString>& link,
                            char16_t fallbackIcon, const QString& fallbackText) {
  return new report_controls_detail::ReportImageTile(images, link.value_or(QString()).trimmed(), fallbackIcon,
                                                     fallbackText);
}

// ---- the saved-report notice

SnackBar* showReportSavedNotice(QWidget* screen, const QString& message, SnackBarAction open) {
  // The notice belongs to the window, not the screen, so it is placed against the whole window.
  // Without a screen there is no notice and the result is null.
  QWidget* window = screen ? screen->window() : nullptr;
  if (!window) return nullptr;
  auto* notice = new SnackBar(message, QColor(0x43A047), std::move(open), window);
  // As a child of the window the notice would outlive its screen, so it is tied to the screen
  // here. If the screen is the window, the parent already deletes it.
  if (screen != window) QObject::connect(screen, &QObject::destroyed, notice, &QObject::deleteLater);
  QPointer<SnackBar> guard(notice);
  auto timeout = std::make_shared<TimerHandle>(
      defaultClock().singleShot(std::chrono::milliseconds(kReportNoticeMillis), [guard] {
        // Does nothing if the notice is already gone.
        if (guard) guard->deleteLater();
      }));
  // The timer lives as long as the notice: a notice closed earlier cancels it.
  QObject::connect(notice, &QObject::destroyed, [timeout] { (void)timeout; });
  // The window owns the notice and the timer deletes it, so a caller that keeps the pointer should
  // guard it.
  return notice;
}

}  // namespace zk
