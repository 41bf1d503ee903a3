/*
 * Lets the user choose the period of a report, from a drop-down of fixed options down to a modal
 * calendar for free ranges. A fixed option goes straight to the selector's callback, while the
 * custom option starts a coroutine that waits for the picker and reports back once a range has
 * been applied. Inside the picker the dialog's tempRange_ is the working copy: calendar gestures
 * and preset chips write to it, and refresh() then brings the date fields, chips and calendar into
 * line. The calendar computes its day cells from the first of the shown month, and painting and
 * hit testing use the same geometry. Nothing leaves the picker until its finish callback receives
 * 1.
 */
#include "features/reports/presentation/widgets/report_date_range_selector.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

#include "core/theme/app_color_scheme.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/readable_ink.h"
#include "core/widgets/ui_text.h"
#include "features/reports/presentation/widgets/report_controls.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

namespace report_range_detail {

// Six hex digits are enough here, because a QColor built from an RGB number ignores the alpha byte
// and comes out opaque. The accent and end colours fill the range's two circles in both themes;
// other uses go through rgInks() where the ground may be dark.
const QColor kRgAccent(0x0038B8);
const QColor kRgBand(0xEFF6FF);
const QColor kRgEnd(0xFF5A00);
const QColor kRgDim(0xCBD5E1);

// Writes the alpha into the style sheet text, which plain name() leaves out: kRgAccent becomes
// #ff0038b8.
QString rgCss(const QColor& c) { return c.name(QColor::HexArgb); }

// The picker's fixed colours as the theme shown draws them. The light theme takes them as they
// are. On the dark card the accent blue, the pale band with the theme's light day numbers on it,
// the white chips and white on orange do not read, so the dark theme keeps their hues in forms
// that do: the band becomes the scheme's dark blue container, and the blues drawn on the card or
// the band are lightened until they read there.
struct RangeInks {
  QColor band;        // the range band and a selected chip's fill
  QColor onBand;      // a selected chip's label and border
  QColor outlined;    // "Cancel"'s label and border, on the card
  QColor todayRing;   // a mark on the card
  QColor endNumber;   // the end day's number on its orange circle
  QColor chipFill;    // a chip not selected
  QColor dim;         // neighbouring months' and future days, the inert arrow
  QColor dimOnBand;   // a neighbouring month's day inside the band
};

// Reads the theme at each call, so a repaint picks up a theme change, whereas a style sheet built
// from the result keeps the colours of that moment. Both returns fill RangeInks by position, so a
// field added or moved in the struct must be added or moved in both lists.
RangeInks rgInks() {
  const AppThemeExtension t = appThemeTokens();
  const AppColorScheme& scheme = appColorScheme();
  if (!scheme.isDark())
    return {kRgBand, kRgAccent, kRgAccent, kRgAccent, QColor(Qt::white), QColor(Qt::white), kRgDim, kRgDim};
  const QColor band = scheme.primaryContainer;
  // The muted text is already #CBD5E1 here: a dimmed day one step darker still tells itself apart
  // from the days that can be picked, and still reads.
  const QColor dim = readableInk(QColor(0x94A3B8), t.surface, kTextContrast);
  // The last entry starts from the dim ink already fitted to the card and fits it again to the
  // band, since a colour that reads on one ground need not read on the other.
  return {band,
          readableInk(kRgAccent, band, kTextContrast),
          readableInk(kRgAccent, t.surface, kTextContrast),
          readableInk(kRgAccent, t.surface, kIconContrast),
          readableInk(scheme.onPrimaryOrange(), kRgEnd, kTextContrast),
          t.surface,
          dim,
          readableInk(dim, band, kTextContrast)};
}

}  // namespace report_range_detail

using namespace report_range_detail;

// ---- ReportDateRangeSelector

ReportDateRangeSelector::ReportDateRangeSelector(ReportRangeOption selectedOption,
                                                 std::optional<ReportDateRange> customRange, bool disabled,
                                                 bool compact, std::function<void(ReportRangeSelection)> onChanged,
                                                 QWidget* parent)
    : QWidget(parent), option_(selectedOption), custom_(customRange), compact_(compact),
      onChanged_(std::move(onChanged)) {
  setObjectName(QStringLiteral("reportDateRangeSelector"));
  const AppThemeExtension t = appThemeTokens();
  setMaximumWidth(compact ? 190 : 260);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  button_ = new QToolButton;
  button_->setObjectName(QStringLiteral("reportDateRangeButton"));
  button_->setToolTip(uiText("Select report date range"));
  // InstantPopup opens the menu on the press itself, so the button needs no click handler of its
  // own.
  button_->setPopupMode(QToolButton::InstantPopup);
  button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button_->setFixedHeight(compact ? 44 : 52);
  button_->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: 12px; }"
                                        "QToolButton::menu-indicator { image: none; width: 0; }")
                             .arg(t.surface.name(), t.border.name()));
  auto* shadow = new QGraphicsDropShadowEffect(button_);
  shadow->setBlurRadius(10);
  shadow->setOffset(0, 2);
  shadow->setColor(withOpacity(t.shadow.isValid() ? t.shadow : QColor(0, 0, 0), 0.06));
  // A widget holds one graphics effect at a time, and setting another deletes the first. The
  // shadow sits on the button, which is why the fading of a disabled selector is set on the outer
  // widget instead.
  button_->setGraphicsEffect(shadow);
  auto* face = new QHBoxLayout(button_);
  face->setContentsMargins(8, 4, 8, 4);
  face->setSpacing(8);
  QLabel* tile = reportIconTile(MaterialIcons::calendarMonth, QColor(0x0D47A1), QColor(0xE3F2FD), 30, 17, 8);
  // The tile, labels and arrow lie on top of the button. Letting the mouse through them makes the
  // whole face open the menu and show the button's tooltip.
  tile->setAttribute(Qt::WA_TransparentForMouseEvents);
  face->addWidget(tile);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  QLabel* label = reportLabel(reportRangeOptionLabel(option_), 13, 700, t.textPrimary);
  label->setObjectName(QStringLiteral("reportDateRangeLabel"));
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  texts->addWidget(label);
  // The compact form drops the line of dates, which is what lets it fit the lower 44 pixel button;
  // the option's name stays.
  if (!compact) {
    QLabel* range = reportPlainLabel(rangeText(), 11, 500, t.textSecondary);
    range->setObjectName(QStringLiteral("reportDateRangeText"));
    range->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(range);
  }
  face->addLayout(texts, 1);
  auto* arrow = new IconLabel(MaterialIcons::arrowDropDown, 20, t.textSecondary);
  arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
  face->addWidget(arrow);

  // setMenu() does not take ownership, so the button is made the menu's parent and frees it.
  menu_ = new QMenu(button_);
  menu_->setObjectName(QStringLiteral("reportDateRangeMenu"));
  for (ReportRangeOption option : kReportRangeOptions) {
    const bool selected = option == option_;
    const char16_t radio = selected ? MaterialIcons::radioButtonChecked : MaterialIcons::radioButtonUnchecked;
    QAction* action = menu_->addAction(materialIcon(radio, 18, selected ? QColor(0x0D47A1) : QColor(0x94A3B8)),
                                       uiText(reportRangeOptionLabel(option)));
    action->setObjectName(QStringLiteral("reportRange_") + reportRangeOptionName(option));
    QPointer<ReportDateRangeSelector> self(this);
    // The action belongs to the menu while the selector is the connection's context, so the
    // connection ends with the selector. Each lambda holds its own copy of option, as the loop
    // variable is gone by the time an entry is chosen.
    connect(action, &QAction::triggered, this, [self, option] {
      if (self) self->selectRange(option);
    });
  }
  button_->setMenu(menu_);
  outer->addWidget(button_);
  if (disabled) {
    button_->setEnabled(false);
    auto* dim = new QGraphicsOpacityEffect(this);
    dim->setOpacity(0.55);
    setGraphicsEffect(dim);
  }
}

QString ReportDateRangeSelector::rangeText() const {
  return formatReportDateRange(reportDateRangeForOption(option_, custom_));
}

// Reports the choice without touching option_ or custom_, so the button's label and the menu's
// radio marks do not change here. The enabled check also covers direct calls that do not come
// through the menu.
void ReportDateRangeSelector::selectRange(ReportRangeOption option) {
  if (!button_->isEnabled()) return;
  if (option != ReportRangeOption::custom) {
    // A fixed option travels without dates; the receiver gets just the option. Dates accompany the
    // custom option alone.
    if (onChanged_) onChanged_({option, std::nullopt});
    return;
  }
  // The picker outlasts this call, so the task is let go and the menu handler returns at once.
  // onChanged_ is called later, from within the coroutine.
  fireAndForget(pickCustomRange(), QStringLiteral("Report date range"));
}

// Waits for the picker, during which the selector may be destroyed. That is why self is taken
// before the wait and tested after it, ahead of the first use of a member. A cancelled picker ends
// here too, leaving the current choice alone.
QCoro::Task<> ReportDateRangeSelector::pickCustomRange() {
  QPointer<ReportDateRangeSelector> self(this);
  // The picker opens on the last custom range if there is one, otherwise on this month, whichever
  // fixed option is currently selected.
  const ReportDateRange initial =
      custom_ ? sanitizeReportDateRange(*custom_) : reportDateRangeForOption(ReportRangeOption::thisMonth);
  const std::optional<ReportDateRange> picked = co_await showPremiumDateRangePicker(this, initial);
  if (!self || !picked) co_return;
  // The callback may rebuild the screen that owns this selector.
  auto onChanged = onChanged_;
  // Calling the local copy keeps the function object alive in the coroutine's frame even if the
  // call deletes the selector and its onChanged_ with it.
  if (onChanged) onChanged({ReportRangeOption::custom, sanitizeReportDateRange(*picked)});
}

// Shows the dialog in a modal overlay and answers the applied range, or nullopt for any other way
// of closing. The overlay's result is just a number, so the range itself travels through the
// shared applied slot.
QCoro::Task<std::optional<ReportDateRange>> showPremiumDateRangePicker(QWidget* context, ReportDateRange initialRange) {
  auto* overlay = new ModalOverlay(context, ModalOverlay::Placement::center, true, QColor(0x0F, 0x17, 0x2A, 0x66));
  overlay->setObjectName(QStringLiteral("reportDateRangePickerOverlay"));
  auto applied = std::make_shared<std::optional<ReportDateRange>>();
  QPointer<ModalOverlay> guard(overlay);
  // The finish callback has to exist before the dialog it reads from, so it captures this empty
  // holder, which is filled right after the dialog is constructed.
  auto dialogRef = std::make_shared<QPointer<PremiumDateRangePickerDialog>>();
  // Copies the range out before finish() ends the wait, because the dialog need not outlive the
  // overlay. Code 1 means Apply; the dialog sends -1 for Cancel and for its close button, and then
  // applied stays empty.
  auto* dialog = new PremiumDateRangePickerDialog(initialRange, [guard, applied, dialogRef](int code) {
    if (!guard) return;
    if (code == 1 && *dialogRef) *applied = (*dialogRef)->tempRange();
    guard->finish(code);
  });
  *dialogRef = dialog;
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("reportDateRangePickerScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  // The scroll area becomes the dialog's owner here and deletes it along with itself.
  scroll->setWidget(dialog);
  scroll->setMaximumWidth(380);
  // Aims for 380 pixels but leaves 32 free in a narrow window: 360 wide gives a minimum of 328,
  // 1000 wide gives 380. Without a context the full 380 is used.
  scroll->setMinimumWidth(std::min(380, context && context->window() ? context->window()->width() - 32 : 380));
  // Asks for the dialog's own height plus 4, capped at the window's height less 48. In a window
  // 600 high the cap is 552, and a taller dialog scrolls inside it.
  scroll->setMinimumHeight(std::min(dialog->sizeHint().height() + 4,
                                    context && context->window() ? context->window()->height() - 48 : 640));
  overlay->setSurface(scroll);
  overlay->open();
  ModalOverlay* running = overlay;
  const int result = co_await running->waitForResult();
  // After the wait only the shared slot is read, not the overlay or the dialog, as both may be
  // gone by now.
  if (result == 1) co_return *applied;
  co_return std::nullopt;
}

// ---- PremiumDragCalendar

PremiumDragCalendar::PremiumDragCalendar(ReportDateRange selectedRange,
                                         std::function<void(ReportDateRange)> onRangeChanged, QWidget* parent)
    : QWidget(parent), range_(selectedRange), onRangeChanged_(std::move(onRangeChanged)) {
  setObjectName(QStringLiteral("premiumDragCalendar"));
  // currentMonth_ is kept on the first of a month; leading(), weeks(), dayOfCell() and
  // canGoForward() rely on that. The calendar opens on the month the range starts in, so 28 March
  // to 5 April shows March.
  currentMonth_ = QDate(selectedRange.start.year(), selectedRange.start.month(), 1);
  const AppThemeExtension t = appThemeTokens();
  auto makeArrow = [&](char16_t icon, const QString& name) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setIconSize(QSize(22, 22));
    b->setIcon(materialIcon(icon, 22, t.textSecondary));
    b->setFixedSize(36, 36);
    return b;
  };
  back_ = makeArrow(MaterialIcons::chevronLeft, QStringLiteral("calendarPreviousMonth"));
  forward_ = makeArrow(MaterialIcons::chevronRight, QStringLiteral("calendarNextMonth"));
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("calendarMonthTitle"));
  title_->setFont(AppTheme::font(15, 700));
  title_->setAlignment(Qt::AlignCenter);
  title_->setStyleSheet(QStringLiteral("color: %1;").arg(t.textPrimary.name()));
  connect(back_, &QToolButton::clicked, this, &PremiumDragCalendar::previousMonth);
  connect(forward_, &QToolButton::clicked, this, &PremiumDragCalendar::nextMonth);
  // Without tracking, move events arrive only while a mouse button is held, which is all that
  // dragging needs.
  setMouseTracking(false);
  // Comes last because relayout() uses the title and both arrows.
  relayout();
}

// Takes over a range from outside without calling onRangeChanged_. The dialog can therefore push
// its range back from within that very callback without starting a loop. The month on show stays
// as it is.
void PremiumDragCalendar::setSelectedRange(const ReportDateRange& range) {
  if (range == range_) return;
  range_ = range;
  update();
}

// True while the shown month lies before today's month. With today on 15 March, February can go
// forward and March cannot, as later months hold no day that can be picked.
bool PremiumDragCalendar::canGoForward() const {
  const QDate today = reportToday();
  return currentMonth_ < QDate(today.year(), today.month(), 1);
}

void PremiumDragCalendar::previousMonth() {
  currentMonth_ = currentMonth_.addMonths(-1);
  relayout();
}

void PremiumDragCalendar::nextMonth() {
  if (!canGoForward()) return;
  currentMonth_ = currentMonth_.addMonths(1);
  relayout();
}

// Number of cells before the 1st in a week starting on Sunday. Qt counts Monday as 1 and Sunday as
// 7, so the remainder turns Sunday into 0; a month starting on a Wednesday has 3 leading cells.
int PremiumDragCalendar::leading() const { return currentMonth_.dayOfWeek() % 7; }

// Rounds up to whole weeks. With 3 leading cells and 31 days, (3 + 31 + 6) / 7 gives 5 rows; with
// 6 leading cells it gives 6. A 28 day February starting on a Sunday needs just 4, so the widget's
// height varies by month.
int PremiumDragCalendar::weeks() const { return (leading() + currentMonth_.daysInMonth() + 6) / 7; }

// Indexes outside the month run on into its neighbours: with 3 leading cells, index 0 is three
// days before the 1st and index 3 is the 1st.
QDate PremiumDragCalendar::dayOfCell(int index) const { return currentMonth_.addDays(index - leading()); }

// Turns a point measured from the grid's top left corner into a date. The column is clamped, so a
// drag past the left or right edge stays in the outer column, while a point above the grid has no
// day. Rows are not clamped, so points below the grid give later dates. For a grid 350 wide and a
// month with 3 leading cells, x = 120 in the second row is column 2, and 7 + 2 - 3 = 6 days after
// the 1st is the 7th.
std::optional<QDate> PremiumDragCalendar::dayAt(const QDate& monthStart, double x, double y, double gridWidth) {
  if (y < 0 || !(gridWidth > 0)) return std::nullopt;
  const int column = std::clamp(static_cast<int>(std::floor(x / (gridWidth / 7))), 0, 6);
  const int row = static_cast<int>(std::floor(y / kRowHeight));
  const int lead = monthStart.dayOfWeek() % 7;
  return monthStart.addDays(row * 7 + column - lead);
}

// Applies one gesture step and keeps start no later than end. A day after today changes nothing.
// The two flags pick the case: the start of a drag, a move during it, or with both false a tap.
// Tapping the 10th on a range of several days gives just the 10th, tapping the 14th then extends
// it to 10 to 14, and tapping the 12th after that starts over at the 12th.
void PremiumDragCalendar::handleInteraction(const QDate& day, bool isStart, bool isUpdate) {
  if (day > reportToday()) return;
  if (isStart) {
    dragAnchor_ = day;
    range_ = {day, day};
  } else if (isUpdate && dragAnchor_) {
    // The anchor stays put while the other end follows the pointer, to either side: with the
    // anchor on the 14th, the 10th gives 10 to 14 and the 20th gives 14 to 20.
    range_ = day < *dragAnchor_ ? ReportDateRange{day, *dragAnchor_} : ReportDateRange{*dragAnchor_, day};
  } else if (range_.start != range_.end || day < range_.start) {
    range_ = {day, day};
  } else {
    range_ = {range_.start, day};
  }
  update();
  // Runs after range_ is set, so when the dialog hands the same range back, setSelectedRange()
  // sees no difference and returns.
  if (onRangeChanged_) onRangeChanged_(range_);
}

QRect PremiumDragCalendar::gridRect() const {
  return QRect(0, kHeaderHeight + kWeekdayHeight, width(), weeks() * kRowHeight);
}

// Sets the height for the month's row count and places the title and arrows by hand, as there is
// no layout. A changed height can bring a resize event and so a nested call, which ends there
// because the second pass sets the same height.
void PremiumDragCalendar::relayout() {
  setFixedHeight(kHeaderHeight + kWeekdayHeight + weeks() * kRowHeight);
  title_->setText(DateTimeUtils::format(currentMonth_, QStringLiteral("MMMM yyyy")));
  const bool forward = canGoForward();
  forward_->setEnabled(forward);
  forward_->setIcon(materialIcon(MaterialIcons::chevronRight, 22, forward ? appThemeTokens().textSecondary : rgInks().dim));
  back_->move(0, 4);
  // The max() calls keep positions and sizes from going negative while the widget is still very
  // narrow. At a width of 300 the arrow sits at 264 and the title spans 40 to 260, clear of both
  // arrows.
  forward_->move(std::max(0, width() - 36), 4);
  title_->setGeometry(40, 0, std::max(0, width() - 80), kHeaderHeight);
  update();
}

void PremiumDragCalendar::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  relayout();
}

std::optional<QDate> PremiumDragCalendar::dayAtPoint(const QPoint& p) const {
  const QRect grid = gridRect();
  return dayAt(currentMonth_, p.x() - grid.x(), p.y() - grid.y(), grid.width());
}

// Only notes the point. Whether this is a tap or a drag is settled by the moves that follow, so
// the range does not change yet.
void PremiumDragCalendar::mousePressEvent(QMouseEvent* e) {
  pressAt_ = e->position().toPoint();
  dragging_ = false;
}

// A press becomes a drag once the pointer is 6 pixels away, counted as horizontal plus vertical
// distance: 3 across and 2 down still counts as a tap. The drag then starts from the day under the
// press, not the day reached, and the same event goes on to extend the range to the current point.
void PremiumDragCalendar::mouseMoveEvent(QMouseEvent* e) {
  if (!pressAt_) return;
  const QPoint at = e->position().toPoint();
  if (!dragging_) {
    if ((at - *pressAt_).manhattanLength() < 6) return;
    dragging_ = true;
    if (auto day = dayAtPoint(*pressAt_)) handleInteraction(*day, true, false);
  }
  if (auto day = dayAtPoint(at)) handleInteraction(*day, false, true);
}

// Without a drag this is a tap on the day under the release point. After a drag the range already
// stands as the last move left it.
void PremiumDragCalendar::mouseReleaseEvent(QMouseEvent* e) {
  if (pressAt_ && !dragging_)
    if (auto day = dayAtPoint(e->position().toPoint())) handleInteraction(*day, false, false);
  pressAt_.reset();
  dragging_ = false;
}

void PremiumDragCalendar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppThemeExtension t = appThemeTokens();
  const RangeInks inks = rgInks();
  const double cw = width() / 7.0;
  static const char* names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  p.setFont(AppTheme::font(11, 700));
  p.setPen(t.textSecondary);
  for (int c = 0; c < 7; ++c)
    p.drawText(QRectF(c * cw, kHeaderHeight, cw, kWeekdayHeight), Qt::AlignCenter, uiText(names[c]));
  const QDate today = reportToday();
  const bool multi = range_.start != range_.end;
  const int top = kHeaderHeight + kWeekdayHeight;
  // The band's pieces meet on whole pixels: smoothed edges of neighbouring cells would leave a
  // seam of the ground between them.
  const auto band = [&](double left, double right, double y) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(inks.band);
    p.drawRect(QRect(QPoint(static_cast<int>(std::lround(left)), static_cast<int>(y)),
                     QPoint(static_cast<int>(std::lround(right)) - 1, static_cast<int>(y) + 31)));
    p.setRenderHint(QPainter::Antialiasing, true);
  };
  for (int i = 0; i < weeks() * 7; ++i) {
    const QDate d = dayOfCell(i);
    const QRectF cell((i % 7) * cw, top + (i / 7) * kRowHeight, cw, kRowHeight);
    const QRectF circle(cell.center().x() - 16, cell.center().y() - 16, 32, 32);
    const bool selectable = d <= today;
    const bool plain = d.month() == currentMonth_.month() && selectable;
    // Excludes both ends, which draw half a band and a circle of their own.
    const bool inBand = multi && d > range_.start && d < range_.end;
    QColor number = plain ? t.textPrimary : inBand ? inks.dimOnBand : inks.dim;
    bool bold = false;
    // Drops the pen left by the previous cell's number, which would otherwise outline the band and
    // circles.
    p.setPen(Qt::NoPen);
    if (multi) {
      if (d == range_.start) {
        // The band runs from the circle's centre towards the rest of the range and is drawn first,
        // so that the circle covers its straight edge. The end day mirrors this on its left half.
        band(cell.center().x(), cell.right(), circle.top());
        p.setBrush(kRgAccent);
        p.drawEllipse(circle);
        number = Qt::white;
        bold = true;
      } else if (d == range_.end) {
        band(cell.left(), cell.center().x(), circle.top());
        p.setBrush(kRgEnd);
        p.drawEllipse(circle);
        number = inks.endNumber;
        bold = true;
      } else if (inBand) {
        band(cell.left(), cell.right(), circle.top());
      }
    } else if (d == range_.start) {
      p.setBrush(kRgAccent);
      p.drawEllipse(circle);
      number = Qt::white;
      bold = true;
    }
    // Today gets a ring only when it is not an end of the range, where a filled circle already
    // marks it. The ring is drawn 1 pixel inside the circle so that its 1.5 pixel line stays
    // within the same 32 pixels.
    if (d == today && d != range_.start && d != range_.end) {
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(inks.todayRing, 1.5));
      p.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
    p.setPen(number);
    p.setFont(AppTheme::font(13, bold ? 700 : 500));
    p.drawText(circle, Qt::AlignCenter, QString::number(d.day()));
  }
}

// ---- PremiumDateRangePickerDialog

namespace report_range_detail {

// The object name comes from the English label with spaces removed, so "This Week" gives
// rangeChip_ThisWeek whatever text is displayed. With an empty onTap the chip can be pressed but
// does nothing.
QPushButton* rgRangeChip(const QString& label, bool selected, std::function<void()> onTap) {
  const AppThemeExtension t = appThemeTokens();
  auto* chip = new QPushButton(uiText(label));
  chip->setObjectName(QStringLiteral("rangeChip_") + QString(label).remove(QLatin1Char(' ')));
  chip->setProperty("selected", selected);
  chip->setCursor(Qt::PointingHandCursor);
  chip->setFont(AppTheme::font(12, selected ? 700 : 400));
  const RangeInks inks = rgInks();
  // The sheet names the font too: the application's rule for buttons would draw the label larger.
  chip->setStyleSheet(
      selected ? QStringLiteral("QPushButton { background: %1; border: 1.5px solid %2; color: %2; border-radius: 15px;"
                                " padding: 5px 12px; font-size: 12px; font-weight: 700; }")
                     .arg(rgCss(inks.band), rgCss(inks.onBand))
               : QStringLiteral("QPushButton { background: %1; border: 1px solid %2; color: %3; border-radius: 15px;"
                                " padding: 5px 12px; font-size: 12px; font-weight: 400; }")
                     .arg(rgCss(inks.chipFill), t.border.name(), t.textSecondary.name()));
  QObject::connect(chip, &QPushButton::clicked, chip, [onTap] {
    if (onTap) onTap();
  });
  return chip;
}

// Returns the captioned box and hands its empty value label back through the reference, for
// refresh() to fill. The style is bound to the frame's object name so that the icon and label
// inside do not inherit its border.
QWidget* rgDateField(const QString& caption, QLabel*& value) {
  const AppThemeExtension t = appThemeTokens();
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(4);
  col->addWidget(reportLabel(caption, 12, 500, t.textSecondary));
  auto* field = new QFrame;
  field->setObjectName(QStringLiteral("rangeDateField"));
  field->setStyleSheet(QStringLiteral("#rangeDateField { background: %1; border: 1px solid %2; border-radius: 10px; }")
                           .arg(t.surface.name(), t.border.name()));
  auto* row = new QHBoxLayout(field);
  row->setContentsMargins(10, 8, 10, 8);
  row->setSpacing(6);
  row->addWidget(new IconLabel(MaterialIcons::calendarToday, 16, t.textSecondary));
  value = reportPlainLabel(QString(), 13, 600, t.textPrimary);
  row->addWidget(value, 1);
  col->addWidget(field);
  return box;
}

}  // namespace report_range_detail

// Builds the picker around a working copy of the range. The dialog does not close itself: the
// buttons call finish with 1 or -1, and the receiver reads tempRange() and ends the overlay.
// finish is called without a check, so it must not be empty.
PremiumDateRangePickerDialog::PremiumDateRangePickerDialog(ReportDateRange initialRange,
                                                           std::function<void(int)> finish, QWidget* parent)
    : QFrame(parent), tempRange_(initialRange) {
  const AppThemeExtension t = appThemeTokens();
  styleReportCard(this, QStringLiteral("premiumDateRangePickerDialog"), 18, t.border, 1, false);
  setMaximumWidth(380);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(18, 16, 18, 18);
  col->setSpacing(14);
  auto* header = new QHBoxLayout;
  header->addWidget(reportIconTile(MaterialIcons::calendarMonth, kRgAccent, kRgBand, 34, 18, 10));
  header->addWidget(reportLabel(QStringLiteral("Select Date Range"), 16, 700, t.textPrimary), 1);
  auto* close = new QToolButton;
  close->setObjectName(QStringLiteral("rangePickerClose"));
  close->setAutoRaise(true);
  close->setIcon(materialIcon(MaterialIcons::close, 20, t.textSecondary));
  connect(close, &QToolButton::clicked, this, [finish] { finish(-1); });
  header->addWidget(close);
  col->addLayout(header);

  auto* fields = new QHBoxLayout;
  fields->setSpacing(8);
  fields->addWidget(rgDateField(QStringLiteral("From"), from_), 1);
  fields->addWidget(reportPlainLabel(QStringLiteral("-"), 14, 600, t.textSecondary, false), 0, Qt::AlignBottom);
  fields->addWidget(rgDateField(QStringLiteral("To"), to_), 1);
  col->addLayout(fields);

  chips_ = new QWidget;
  chips_->setObjectName(QStringLiteral("rangeChips"));
  // Created without contents, since refresh() fills it. It must stay a QHBoxLayout because
  // refresh() casts it to one to add the stretch.
  new QHBoxLayout(chips_);
  chips_->layout()->setContentsMargins(0, 0, 0, 0);
  chips_->layout()->setSpacing(8);
  col->addWidget(chips_);

  QPointer<PremiumDateRangePickerDialog> self(this);
  // Each calendar gesture lands here, so the fields and chips follow a drag while it is still
  // going on.
  calendar_ = new PremiumDragCalendar(tempRange_, [self](ReportDateRange range) {
    if (!self) return;
    self->tempRange_ = range;
    self->refresh();
  });
  col->addWidget(calendar_);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  auto* cancel = new QPushButton(uiText("Cancel"));
  cancel->setObjectName(QStringLiteral("rangePickerCancel"));
  cancel->setFixedHeight(42);
  cancel->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1.5px solid %1; color: %1;"
                                       " border-radius: 10px; font-weight: 700; }")
                            .arg(rgCss(rgInks().outlined)));
  connect(cancel, &QPushButton::clicked, this, [finish] { finish(-1); });
  auto* apply = new QPushButton(uiText("Apply"));
  apply->setObjectName(QStringLiteral("rangePickerApply"));
  apply->setFixedHeight(42);
  apply->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; border: none; color: white; border-radius: 10px; font-weight: 700; }")
          .arg(rgCss(kRgAccent)));
  connect(apply, &QPushButton::clicked, this, [finish] { finish(1); });
  buttons->addWidget(cancel, 1);
  buttons->addWidget(apply, 1);
  col->addLayout(buttons);
  // Needs the fields, the chip row and the calendar to exist, hence its place at the end.
  refresh();
}

// More than one preset can match: on the 1st of a month, a range of just today lights both Today
// and This Month. Custom appears only when none of the three does.
QStringList PremiumDateRangePickerDialog::selectedChips() const {
  const QDate today = reportToday();
  QStringList out;
  auto match = [this](const QDate& a, const QDate& b) { return tempRange_.start == a && tempRange_.end == b; };
  if (match(today, today)) out << QStringLiteral("Today");
  if (match(reportWeekStart(today), today)) out << QStringLiteral("This Week");
  if (match(QDate(today.year(), today.month(), 1), today)) out << QStringLiteral("This Month");
  if (out.isEmpty()) out << QStringLiteral("Custom");
  return out;
}

// Changes the working range alone; the picker stays open until Apply or Cancel.
void PremiumDateRangePickerDialog::applyPreset(const QDate& start, const QDate& end) {
  tempRange_ = {start, end};
  refresh();
}

// Brings each part of the dialog into line with tempRange_ and rebuilds the chip row from scratch,
// since a chip's style is fixed when it is made.
void PremiumDateRangePickerDialog::refresh() {
  from_->setText(DateTimeUtils::format(tempRange_.start, QStringLiteral("d MMM yyyy")));
  to_->setText(DateTimeUtils::format(tempRange_.end, QStringLiteral("d MMM yyyy")));
  calendar_->setSelectedRange(tempRange_);
  auto* row = chips_->layout();
  while (QLayoutItem* item = row->takeAt(0)) {
    // A tap on a preset chip leads here from that chip's own clicked signal, so deleting it at
    // once would destroy the sender in mid-signal. The layout item is ours after takeAt() and can
    // go immediately; the stretch has an item but no widget.
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  const QStringList selected = selectedChips();
  const QDate today = reportToday();
  QPointer<PremiumDateRangePickerDialog> self(this);
  // Makes a tap handler for one preset, holding the dates by value and the dialog through a
  // guarded pointer.
  auto preset = [self](QDate a, QDate b) {
    return [self, a, b] {
      if (self) self->applyPreset(a, b);
    };
  };
  row->addWidget(rgRangeChip(QStringLiteral("Today"), selected.contains(QStringLiteral("Today")), preset(today, today)));
  row->addWidget(rgRangeChip(QStringLiteral("This Week"), selected.contains(QStringLiteral("This Week")),
                           preset(reportWeekStart(today), today)));
  row->addWidget(rgRangeChip(QStringLiteral("This Month"), selected.contains(QStringLiteral("This Month")),
                           preset(QDate(today.year(), today.month(), 1), today)));
  // Has no handler because it names a state, not a range: it lights up when the dates picked on
  // the calendar fit no preset.
  row->addWidget(rgRangeChip(QStringLiteral("Custom"), selected.contains(QStringLiteral("Custom")), {}));
  static_cast<QHBoxLayout*>(row)->addStretch(1);
}

}  // namespace zk
