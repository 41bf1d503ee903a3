/*
 * Turns the synchronisation state into a painted strip and builds the reminder of waiting orders.
 * Each state passes through showState(), which makes a strip of it or nothing, and follow(), which
 * picks a cross-fade or an easing. Both animations only write fade_ and the looks and ask for a
 * repaint. Measuring and painting wrap the text with the same helper and the same widths, so the
 * height reserved fits the lines drawn. The spinner's timer is separate and is rechecked whenever
 * the strips, the visibility or the animation setting change.
 */
#include "core/widgets/order_screen_banners.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "core/navigation/route_back_source.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/localization/app_language_switch.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/app_button.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/readable_ink.h"
#include "core/widgets/ui_text.h"
#include "core/sync/sync_status_provider.h"

namespace zk {

namespace {

// In pixels. Icon, gaps and spinner are subtracted from the width before the text is wrapped, in
// shownLines(), stripHeight() and paintStrip() alike: a change to one sum must be made in all
// three.
constexpr int kVerticalPadding = 8;
constexpr int kIconSize = 18;
constexpr int kGap = 8;
constexpr int kSpinnerSize = 16;
// One turn of the spinner.
constexpr std::int64_t kSpinnerTurnMicros = 1'400'000;

QFont bannerFont() { return AppTheme::font(AppTextStyles::bodySmall.pixelSize, 600); }

// The width is that of the widest line, not the width offered, so that the row can be centred.
struct BannerText {
  QStringList lines;
  double width = 0;
  double height = 0;
};

// The text wrapped into `width`, at most maxLines lines, the last one cut with
// an ellipsis when more would follow.
BannerText layOutBannerText(const QString& text, const QFont& font, double width, int maxLines) {
  BannerText out;
  const QFontMetricsF metrics(font);
  // A banner not laid out yet can offer a negative width once padding and icon are taken off.
  width = std::max(1.0, width);
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  int lastStart = 0;
  bool more = false;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    // The line past the limit is created only to learn that text remains; it is never kept.
    if (out.lines.size() == maxLines) {
      more = true;
      break;
    }
    lastStart = line.textStart();
    out.lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  // The cut starts from all the text left at the last line's start, not from the wrapped line, so
  // the ellipsis comes as far right as the width allows.
  if (more && !out.lines.isEmpty()) out.lines.last() = metrics.elidedText(text.mid(lastStart), Qt::ElideRight, width);
  for (const QString& line : out.lines) out.width = std::max(out.width, metrics.horizontalAdvance(line));
  out.width = std::min(out.width, width);
  // Empty text still counts as one line high.
  out.height = metrics.lineSpacing() * static_cast<double>(std::max<qsizetype>(1, out.lines.size()));
  return out;
}

// An error message takes the place of the ordinary message, whatever the status. With three writes
// waiting, " - 3 " and the word for pending follow it.
SyncStatusBanner::Strip stripFor(const SyncStatusState& s) {
  const AppThemeExtension t = appThemeTokens();
  SyncStatusBanner::Strip strip;
  strip.status = s.status;
  strip.pendingCount = s.pendingQueueCount;
  const bool hasError = s.errorMessage && !s.errorMessage->isEmpty();
  strip.text = uiText(hasError ? *s.errorMessage : s.message);
  if (s.pendingQueueCount >= 1) strip.text += QStringLiteral(" - %1 ").arg(s.pendingQueueCount) + uiText("pending");
  // The colour of the icon, text, spinner and bottom line, and the strip's own.
  QColor foreground = t.textSecondary;
  // Only idle sets a background of its own; the other statuses leave it empty and get a 12 % wash
  // of their foreground below.
  std::optional<QColor> background;
  switch (s.status) {
    case SyncStatus::idle:
      strip.icon = 0xe2c2;  // cloud_queue
      background = t.surfaceVariant;
      break;
    case SyncStatus::syncing:
      strip.icon = 0xe627;  // sync
      foreground = t.primary;
      break;
    case SyncStatus::synced:
      strip.icon = 0xe2bf;  // cloud_done
      foreground = t.success;
      break;
    case SyncStatus::offline:
      strip.icon = 0xe2c1;  // cloud_off
      foreground = t.warning;
      break;
    case SyncStatus::error:
      strip.icon = 0xe002;  // warning
      foreground = t.error;
      break;
    case SyncStatus::conflict:
      strip.icon = 0xe000;  // error
      foreground = t.error;
      break;
  }
  strip.foreground = foreground;
  strip.background = background.value_or(withOpacity(foreground, 0.12));
  return strip;
}

// Idle and synced show a strip only while writes wait or an error message is present; the other
// four statuses show one by themselves.
bool showsStrip(const SyncStatusState& s) {
  const bool hasError = s.errorMessage && !s.errorMessage->isEmpty();
  return s.pendingQueueCount > 0 || hasError || s.status == SyncStatus::syncing || s.status == SyncStatus::offline ||
         s.status == SyncStatus::conflict || s.status == SyncStatus::error;
}

// Linear in each channel, alpha included: t = 0 gives a, t = 1 gives b, and red going from 0.2 to
// 0.6 is 0.4 halfway.
QColor mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                          static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                          static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                          static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

}  // namespace

SyncStatusBanner::SyncStatusBanner(ProviderContainer& container, QWidget* parent, Clock& clock)
    : QWidget(parent), clock_(clock), crossFade_(clock), ease_(clock) {
  setObjectName(QStringLiteral("syncStatusBanner"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setVisible(false);
  // A strip holds finished colours, so a new theme needs it built again from the last state.
  // Status and count are then unchanged, and follow() eases to the new colours instead of
  // cross-fading.
  connect(&ThemeController::instance(), &ThemeController::themeChanged, this, [this] {
    if (lastState_) showState(*lastState_);
  });
  connect(&ThemeController::instance(), &ThemeController::animationsEnabledChanged, this,
          &SyncStatusBanner::syncSpinner);
  onAppLanguageChange(this, [this] {
    if (lastState_) showState(*lastState_);
  });
  try {
    container.listen(
        syncStatusProvider, this,
        [this](const AsyncValue<SyncStatusState>& value) {
          // Nothing delivered yet, or a failed stream: the calm initial state.
          showState(value.hasValue() ? value.value() : SyncStatusState::initial());
        },
        Fire::Immediately);
  } catch (...) {
    // No sync manager in this container: nothing to report.
  }
}

std::optional<SyncStatusBanner::Strip> SyncStatusBanner::strip() const { return current_; }

// While the last strip fades out to nothing, fade_ still runs from 0 to 1, but no strip is shown
// and the answer is 0.
double SyncStatusBanner::stripOpacity() const { return current_ ? fade_ : 0.0; }

// Judged by the window, not the banner's own width; exactly 1024 still counts as narrow.
bool SyncStatusBanner::wide() const {
  const QWidget* w = window();
  return (w ? w->width() : width()) > kWideWindow;
}

int SyncStatusBanner::maxLines() const { return wideNow_ ? 2 : 4; }

QStringList SyncStatusBanner::shownLines() const {
  if (!current_) return {};
  const double side = look_.sidePadding;
  // While syncing this is 18 + 8 + 8 + 16 = 50, so a banner 400 wide with a padding of 12 leaves
  // 400 - 24 - 50 = 326 for the text.
  const double fixed = kIconSize + kGap + (current_->status == SyncStatus::syncing ? kGap + kSpinnerSize : 0);
  return layOutBannerText(current_->text, bannerFont(), width() - 2 * side - fixed, maxLines()).lines;
}

SyncStatusBanner::Look SyncStatusBanner::targetLook() const {
  Look look;
  if (current_) {
    look.foreground = current_->foreground;
    look.background = current_->background;
  }
  look.sidePadding = wideNow_ ? 16 : 12;
  return look;
}

void SyncStatusBanner::showState(const SyncStatusState& state) {
  lastState_ = state;
  follow(showsStrip(state) ? std::optional<Strip>(stripFor(state)) : std::nullopt);
}

void SyncStatusBanner::follow(std::optional<Strip> next) {
  // Also true while the last strip is still fading out; returning here keeps that fade from
  // starting over.
  if (!next && !current_) return;
  // Going from 2 to 3 pending is a new strip; a new message with the same status and count is not.
  const bool sameStrip = next && current_ && next->status == current_->status && next->pendingCount == current_->pendingCount;
  if (!sameStrip) {
    crossFadeTo(std::move(next));
    return;
  }
  // fade_ is left alone, so a cross-fade already running carries on with the new text.
  current_ = std::move(next);
  easeTo(targetLook());
  updateGeometry();
  update();
}

void SyncStatusBanner::crossFadeTo(std::optional<Strip> next) {
  // What stands now starts fading out from where it is.
  if (current_) {
    // A strip that was itself still leaving is dropped here: at most two are ever painted.
    leaving_ = current_;
    leavingLook_ = look_;
    leavingFrom_ = fade_;
  } else if (leaving_) {
    // Nothing is current but a strip is still going. Its present opacity becomes the new start,
    // because fade_ goes back to 0 below: from 1 with fade_ at 0.25 it goes on from 0.75 without a
    // jump.
    leavingFrom_ *= 1.0 - fade_;
  }
  // The easing writes look_, which from here on belongs to the new strip; left running, it would
  // paint that strip in the old one's colours.
  ease_.stop();
  current_ = std::move(next);
  look_ = targetLook();
  fade_ = 0;
  crossFade_.start(kTransition, QEasingCurve::Linear,
                   [this](double t) {
                     fade_ = t;
                     update();
                   },
                   [this] {
                     // If the fade led to nothing, both strips are now empty and settle() hides
                     // the banner.
                     leaving_.reset();
                     fade_ = 1;
                     settle();
                   });
  // Needed at the start too: the banner must be visible, and high enough for both strips, while
  // they fade.
  settle();
}

void SyncStatusBanner::easeTo(const Look& target) {
  const Look from = look_;
  if (from.foreground == target.foreground && from.background == target.background &&
      from.sidePadding == target.sidePadding)
    return;
  // Before the first show, or with no strip, there is nothing to see moving, so the look jumps to
  // its target.
  if (!placed_ || !current_) {
    look_ = target;
    return;
  }
  // Only a change of padding can change the strip's height: colours alone lay nothing out again.
  const bool relayout = from.sidePadding != target.sidePadding;
  // Both looks are captured by value, since the callback outlives this call. Starting from look_
  // as it stands lets a new easing take over midway; a padding going from 16 to 12 is 14 at t =
  // 0.5.
  ease_.start(kTransition, QEasingCurve::OutCubic, [this, from, target, relayout](double t) {
    look_.foreground = mix(from.foreground, target.foreground, t);
    look_.background = mix(from.background, target.background, t);
    look_.sidePadding = from.sidePadding + (target.sidePadding - from.sidePadding) * t;
    if (relayout) updateGeometry();
    update();
  });
}

void SyncStatusBanner::settle() {
  // Comes before syncSpinner(), which reads isVisible().
  setVisible(current_.has_value() || leaving_.has_value());
  updateGeometry();
  update();
  syncSpinner();
}

// Can be called at any time: it starts the timer only when none runs. A leaving strip that was
// syncing keeps it turning until the fade ends.
void SyncStatusBanner::syncSpinner() {
  const bool syncing = (current_ && current_->status == SyncStatus::syncing) ||
                       (leaving_ && leaving_->status == SyncStatus::syncing);
  // The indicator turns only where it is seen, and stands still with animations off.
  if (!syncing || !isVisible() || !appAnimationsEnabled()) {
    // update() only schedules the paint, so it happens after the cancel below and draws the
    // indicator in its still position.
    if (spinnerTimer_.isActive()) update();
    spinnerTimer_.cancel();
  } else if (!spinnerTimer_.isActive()) {
    // Each turn repaints the indicator's square alone.
    spinnerTimer_ = clock_.periodic(std::chrono::milliseconds(16), [this] {
      update(spinnerArea_.isEmpty() ? rect() : spinnerArea_);
    });
  }
}

// Qt sends this once the widget is hidden, so isVisible() is already false and the timer stops.
void SyncStatusBanner::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  syncSpinner();
}

void SyncStatusBanner::windowWidthChanged() {
  const bool wideThen = wideNow_;
  wideNow_ = wide();
  // Only crossing the limit matters: from 1100 to 1000 the line limit goes from 2 to 4 at once,
  // while the padding eases from 16 to 12.
  if (wideThen == wideNow_) return;
  easeTo(targetLook());
  updateGeometry();
  update();
}

void SyncStatusBanner::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  QWidget* w = window();
  // The window can change width while the banner does not, so its resizes are watched as well.
  // After a move to another window the filter moves along; a banner that is its own window has
  // resizeEvent() for this.
  if (w != watchedWindow_ && w != this) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    w->installEventFilter(this);
    watchedWindow_ = w;
  }
  // On the first show the window's width is finally known; the look is set outright, and later
  // changes may ease.
  if (!placed_) {
    wideNow_ = wide();
    look_ = targetLook();
    placed_ = true;
    updateGeometry();
  }
  syncSpinner();
}

void SyncStatusBanner::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  windowWidthChanged();
}

bool SyncStatusBanner::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedWindow_ && event->type() == QEvent::Resize) windowWidthChanged();
  return QWidget::eventFilter(watched, event);
}

int SyncStatusBanner::stripHeight(const Strip& strip, const Look& look, int width) const {
  const double fixed = kIconSize + kGap + (strip.status == SyncStatus::syncing ? kGap + kSpinnerSize : 0);
  const BannerText text = layOutBannerText(strip.text, bannerFont(), width - 2 * look.sidePadding - fixed, maxLines());
  const double spinner = strip.status == SyncStatus::syncing ? kSpinnerSize : 0.0;
  const double row = std::max({static_cast<double>(kIconSize), text.height, spinner});
  // The bottom line lies under the padding.
  return static_cast<int>(std::ceil(row)) + 2 * kVerticalPadding + 1;
}

int SyncStatusBanner::heightForWidth(int width) const {
  int h = 0;
  if (current_) h = stripHeight(*current_, look_, width);
  // The taller of the two counts, so a leaving strip with more lines is not cut off during the
  // fade.
  if (leaving_) h = std::max(h, stripHeight(*leaving_, leavingLook_, width));
  return h;
}

QSize SyncStatusBanner::sizeHint() const {
  // Before any layout has given a width, 640 stands in for it.
  const int w = width() > 0 ? width() : 640;
  return {w, heightForWidth(w)};
}

void SyncStatusBanner::paintStrip(QPainter& p, const Strip& strip, const Look& look, double opacity) const {
  if (opacity <= 0) return;
  p.save();
  p.setOpacity(opacity);
  const QRectF area = QRectF(rect());
  p.fillRect(area, look.background);
  // The negative height, once normalized, covers the lowest pixel row, the one stripHeight() adds
  // as its final 1.
  p.fillRect(QRectF(area.left(), area.bottom() - 0.0, area.width(), -1.0).normalized(),
             withOpacity(look.foreground, 0.2));
  const bool spinner = strip.status == SyncStatus::syncing;
  const double fixed = kIconSize + kGap + (spinner ? kGap + kSpinnerSize : 0);
  const double content = area.width() - 2 * look.sidePadding;
  const QFont font = bannerFont();
  const BannerText text = layOutBannerText(strip.text, font, content - fixed, maxLines());
  const double rowWidth = fixed + text.width;
  const double rowHeight = std::max({static_cast<double>(kIconSize), text.height, spinner ? kSpinnerSize : 0.0});
  // The row stands in the middle of the strip, above its bottom line.
  const double top = (area.height() - 1 - rowHeight) / 2;
  // With a content width of 376 and a row of 126, the row starts 125 past the padding. A row that
  // fills the content starts right at the padding.
  double x = look.sidePadding + std::max(0.0, (content - rowWidth) / 2);
  paintMaterialIcon(p, QRectF(x, top + (rowHeight - kIconSize) / 2, kIconSize, kIconSize), strip.icon,
                    look.foreground, kIconSize);
  x += kIconSize + kGap;
  p.setFont(font);
  p.setPen(look.foreground);
  const QFontMetricsF metrics(font);
  // drawText() takes the baseline, hence the ascent added to the top of the text.
  double y = top + (rowHeight - text.height) / 2 + metrics.ascent();
  for (const QString& line : text.lines) {
    p.drawText(QPointF(x, y), line);
    y += metrics.lineSpacing();
  }
  if (spinner) {
    x += text.width + kGap;
    // Taken from the clock rather than from counted ticks, so a late tick does not slow the
    // turning: 3,500,000 microseconds leave 700,000 of a turn, a phase of 0.5.
    const double phase =
        spinnerTimer_.isActive()
            ? static_cast<double>(clock_.nowMicros() % kSpinnerTurnMicros) / static_cast<double>(kSpinnerTurnMicros)
            : CircularProgress::kStillPhase;
    const QRectF box(x, top + (rowHeight - kSpinnerSize) / 2, kSpinnerSize, kSpinnerSize);
    CircularProgress::paintArc(p, box, 2, look.foreground, phase);
    // United, because two syncing strips can be on screen at once, as when only the count changes,
    // each with its own indicator. The extra pixel around covers the smoothed edge.
    spinnerArea_ = spinnerArea_.united(box.toAlignedRect().adjusted(-1, -1, 1, 1));
  }
  p.restore();
}

void SyncStatusBanner::paintEvent(QPaintEvent* event) {
  // A full paint places the indicator afresh; one of its own squares leaves the place as it was.
  if (event->rect() == rect()) spinnerArea_ = QRect();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Painted first, so the current strip lies over it; the two opacities move against each other
  // with the same fade_.
  if (leaving_) paintStrip(p, *leaving_, leavingLook_, leavingFrom_ * (1.0 - fade_));
  if (current_) paintStrip(p, *current_, look_, fade_);
}

namespace {

// The reminder's colours: pale orange in the light theme; in the dark one an orange wash on the
// card colour, with the text, the icon and the action in light forms of the same oranges.
struct PendingReminderLook {
  QColor fill, border, circle, icon, text, action;
};

PendingReminderLook pendingReminderLook() {
  const QColor orange(0xEA580C);
  const AppThemeExtension t = appThemeTokens();
  // The theme is told from the lightness of its card colour, on a scale of 0 to 255.
  if (t.surface.lightness() >= 100) return {QColor(0xFFF7ED), QColor(0xFED7AA), Qt::white, orange, QColor(0x7C2D12), orange};
  const QColor fill = blended(orange, t.surface, 0.14);
  const QColor circle = blended(orange, t.surface, 0.24);
  // Each ink is matched to what lies behind it: the icon to the circle, the text and the action to
  // the fill. Both surfaces must therefore be blended first.
  return {fill, blended(orange, t.surface, 0.45), circle, readableInk(orange, circle, kIconContrast),
          readableInk(QColor(0xFED7AA), fill, kTextContrast), readableInk(orange, fill, kTextContrast)};
}

}  // namespace

PendingOrderReminderBanner::PendingOrderReminderBanner(int count, QWidget* parent) : QWidget(parent), count_(count) {
  setObjectName(QStringLiteral("pendingOrderReminderBanner"));
  // No children are built in this case. The count is set only here, so another count takes another
  // banner.
  if (count < 1) {
    setVisible(false);
    return;
  }
  const PendingReminderLook look = pendingReminderLook();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 10, 10, 10);
  row->setSpacing(12);
  auto* circle = new QLabel;
  circle->setObjectName(QStringLiteral("pendingOrderReminderIcon"));
  circle->setFixedSize(36, 36);
  circle->setAlignment(Qt::AlignCenter);
  circle->setPixmap(materialIconPixmap(0xf1bb, 20, look.icon));
  // A radius of half the fixed 36 makes the square label a circle.
  circle->setStyleSheet(QStringLiteral("background: %1; border-radius: 18px;").arg(look.circle.name()));
  row->addWidget(circle);
  auto* text = new QLabel(uiText("You have ") + QString::number(count) + uiText(" pending orders waiting for action."));
  text->setObjectName(QStringLiteral("pendingOrderReminderText"));
  text->setFont(AppTheme::font(14, 700));
  text->setStyleSheet(QStringLiteral("color: %1;").arg(look.text.name()));
  text->setWordWrap(true);
  // The stretch gives the text all the width left over, where it wraps, while icon and button take
  // only what they need.
  row->addWidget(text, 1);
  // The layout makes the button a child of this banner, so the captured pointer stays valid as
  // long as the button can be pressed.
  auto* view = new AppButton(uiText("View Orders"), [this] {
    RouteBackSource::pushWithSource(this, QStringLiteral("/orders/incoming?status=pending"));
  }, 0, AppButtonVariant::text, false, false, std::nullopt, look.action);
  view->setObjectName(QStringLiteral("viewPendingOrdersButton"));
  row->addWidget(view);
}

void PendingOrderReminderBanner::paintEvent(QPaintEvent*) {
  const PendingReminderLook look = pendingReminderLook();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(look.border, 1));
  p.setBrush(look.fill);
  // Moved in by half a pixel so that the one-pixel border falls on whole pixels and is not cut at
  // the edge.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

}  // namespace zk
