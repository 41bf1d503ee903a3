/*
 * Draws a month calendar in a bottom sheet and hands the picked date back through a coroutine. Two
 * values drive the display, the selected date-time and the first day of the shown month; after
 * either changes, refresh() recomputes the 42 cells with monthGrid() and pushes them into the day
 * widgets. A tap on a day only moves the selection. The date leaves the sheet when Done emits
 * done(), which show() turns into the overlay's result.
 */
#include "features/billing/presentation/widgets/custom_date_picker_bottom_sheet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimeZone>
#include <QVBoxLayout>

#include "core/localization/app_ui_copy.h"
#include "core/theme/theme_controller.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/modal_overlay.h"

namespace zk {

namespace {

const QColor kCalendarAccent("#2563EB");
constexpr char16_t kCalendarChevronLeft = 0xe5cb;
constexpr char16_t kCalendarChevronRight = 0xe5cc;
constexpr char16_t kCalendarArrowDown = 0xe5c5;

// One day of the grid: its number, a filled circle when selected.
class CalendarDayCell : public QWidget {
 public:
  CalendarDayCell(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
    setFixedHeight(42);
    setCursor(Qt::PointingHandCursor);
  }
  // Stores what paintEvent() will draw and requests a repaint. The dynamic properties mirror the
  // day and the selection, so they can be read through QObject::property() without access to this
  // file-local class.
  void setDay(int day, bool inMonth, bool selected) {
    day_ = day;
    inMonth_ = inMonth;
    selected_ = selected;
    setProperty("day", day);
    setProperty("selected", selected);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppThemeExtension t = appThemeTokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The smaller side sets the diameter, so the circle stays round in a wide cell: at 60 by 42 it
    // is 38 across and starts at x 11, y 2.
    const int d = std::min(width(), height()) - 4;
    const QRectF circle((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    QFont f = font();
    f.setPixelSize(15);
    if (selected_) {
      p.setPen(Qt::NoPen);
      p.setBrush(kCalendarAccent);
      p.drawEllipse(circle);
      f.setBold(true);
      p.setPen(Qt::white);
    } else {
      p.setPen(inMonth_ ? t.textPrimary : withOpacity(t.textSecondary, 0.55));
    }
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, QString::number(day_));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
  int day_ = 1;
  bool inMonth_ = true;
  bool selected_ = false;
};

}  // namespace

// Fills the grid by index arithmetic around the weekday of the 1st. February 2024 starts on a
// Thursday, so offset is 4 and days is 29: cell 0 is 31 - 4 + 0 + 1 = 28 January, cell 4 is 1
// February, cell 33 is 1 March and cell 41 is 9 March.
std::array<CalendarCell, 42> CustomDatePickerBottomSheet::monthGrid(int year, int month) {
  const QDate first(year, month, 1);
  // QDate counts Monday as 1 and Sunday as 7, so the remainder moves Sunday to the first column
  // and leaves the other days as they are.
  const int offset = first.dayOfWeek() % 7;  // Sunday 0 .. Saturday 6
  const int days = first.daysInMonth();
  const QDate previousMonth = first.addMonths(-1);
  const QDate nextMonth = first.addMonths(1);
  const int previousDays = previousMonth.daysInMonth();
  // Six weeks hold any month: the largest offset, 6, plus 31 days needs 37 cells.
  std::array<CalendarCell, 42> cells;
  for (int i = 0; i < 42; ++i) {
    if (i < offset) {
      cells[i] = {QDate(previousMonth.year(), previousMonth.month(), previousDays - offset + i + 1), false};
    } else if (i < offset + days) {
      cells[i] = {QDate(year, month, i - offset + 1), true};
    } else {
      cells[i] = {QDate(nextMonth.year(), nextMonth.month(), i - offset - days + 1), false};
    }
  }
  return cells;
}

// The remainder wraps neighbours of the valid range, so 0 gives December and 13 gives January.
// Year 2000 and day 1 only complete a valid date for the formatter.
QString CustomDatePickerBottomSheet::monthName(int month) {
  return DateTimeUtils::format(QDate(2000, (month - 1 + 12) % 12 + 1, 1), QStringLiteral("MMMM"));
}

CustomDatePickerBottomSheet::CustomDatePickerBottomSheet(const QDateTime& initialDate, const QString& title,
                                                         QWidget* parent)
    : QWidget(parent), selected_(initialDate) {
  setObjectName(QStringLiteral("customDatePicker"));
  // The shown month follows the local date, while selected_ keeps the value as passed. Done
  // without a tap on a day therefore returns the initial date with its time of day intact.
  const QDate start = initialDate.toLocalTime().date();
  focused_ = QDate(start.year(), start.month(), 1);
  const AppThemeExtension t = appThemeTokens();
  setMaximumWidth(560);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 10, 20, 20);
  column->setSpacing(12);

  auto* handle = new QFrame(this);
  handle->setFixedSize(44, 5);
  handle->setStyleSheet(QStringLiteral("background:%1; border-radius:2px;").arg(t.border.name()));
  column->addWidget(handle, 0, Qt::AlignHCenter);

  auto* header = new QHBoxLayout;
  auto* titleLabel = new QLabel(title, this);
  titleLabel->setObjectName(QStringLiteral("datePickerTitle"));
  titleLabel->setStyleSheet(QStringLiteral("font-size:18px; font-weight:700; color:%1;").arg(t.textPrimary.name()));
  header->addWidget(titleLabel, 1);
  auto* doneButton = new AppButton(AppUiCopy::active(QStringLiteral("Done")), [this] { Q_EMIT done(selected_); }, 0,
                                   AppButtonVariant::text);
  doneButton->setObjectName(QStringLiteral("datePickerDone"));
  header->addWidget(doneButton);
  column->addLayout(header);

  auto* monthRow = new QHBoxLayout;
  auto* previous = new AppButton(QString(), [this] { showPreviousMonth(); }, kCalendarChevronLeft,
                                 AppButtonVariant::text);
  previous->setObjectName(QStringLiteral("datePickerPrevious"));
  auto* next = new AppButton(QString(), [this] { showNextMonth(); }, kCalendarChevronRight, AppButtonVariant::text);
  next->setObjectName(QStringLiteral("datePickerNext"));
  monthLabel_ = new QLabel(this);
  monthLabel_->setObjectName(QStringLiteral("datePickerMonth"));
  monthLabel_->setStyleSheet(QStringLiteral("font-size:16px; font-weight:600; color:%1;").arg(t.textPrimary.name()));
  monthRow->addWidget(previous);
  monthRow->addStretch(1);
  monthRow->addWidget(monthLabel_);
  monthRow->addWidget(new IconLabel(kCalendarArrowDown, 20, t.textSecondary, this));
  monthRow->addStretch(1);
  monthRow->addWidget(next);
  column->addLayout(monthRow);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  const char* weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  for (int c = 0; c < 7; ++c) {
    auto* head = new QLabel(AppUiCopy::active(QString::fromLatin1(weekdays[c])), this);
    head->setAlignment(Qt::AlignCenter);
    head->setStyleSheet(QStringLiteral("font-size:12px; font-weight:600; color:%1;").arg(t.textSecondary.name()));
    grid->addWidget(head, 0, c);
  }
  for (int i = 0; i < 42; ++i) {
    // The cell captures its position, not a date, because the same 42 widgets serve every month.
    // selectCell() works out the date at the time of the tap.
    auto* cell = new CalendarDayCell([this, i] { selectCell(i); }, this);
    cell->setObjectName(QStringLiteral("dayCell_%1").arg(i));
    cells_[i] = cell;
    // Row 0 holds the weekday headings, so cell 9 lands in row 2, column 2.
    grid->addWidget(cell, 1 + i / 7, i % 7);
  }
  column->addLayout(grid);
  // Must come last, since it writes to monthLabel_ and to all the entries of cells_.
  refresh();
}

// focused_ is kept on the 1st, so stepping by months never has to shorten the day, as it would
// from the 31st to a month of 30 days.
void CustomDatePickerBottomSheet::showPreviousMonth() {
  focused_ = focused_.addMonths(-1);
  refresh();
}

void CustomDatePickerBottomSheet::showNextMonth() {
  focused_ = focused_.addMonths(1);
  refresh();
}

// Rebuilds the grid that refresh() last showed, so an index means the same day here as on screen.
// An index outside the grid is ignored.
void CustomDatePickerBottomSheet::selectCell(int index) {
  if (index < 0 || index >= 42) return;
  const CalendarCell cell = monthGrid(focused_.year(), focused_.month())[index];
  // A tapped day becomes local midnight; the time of day of the initial date is not carried over.
  selected_ = QDateTime(cell.date, QTime(0, 0), Qt::LocalTime);
  // A tap on a faded day also turns the page to its month. With February 2024 shown, cell 33
  // selects 1 March and the calendar moves to March, where the day can be highlighted.
  if (!cell.inFocusedMonth) focused_ = QDate(cell.date.year(), cell.date.month(), 1);
  refresh();
}

void CustomDatePickerBottomSheet::refresh() {
  monthLabel_->setText(monthName(focused_.month()) + QLatin1Char(' ') + QString::number(focused_.year()));
  const QDate chosen = selected_.toLocalTime().date();
  const auto grid = monthGrid(focused_.year(), focused_.month());
  for (int i = 0; i < 42; ++i) {
    // A day of a neighbouring month is not highlighted even when it is the chosen date, so the
    // circle appears only on the page of its own month.
    const bool selected = grid[i].inFocusedMonth && grid[i].date == chosen;
    // The cast holds because the constructor stores nothing but CalendarDayCell objects in cells_.
    static_cast<CalendarDayCell*>(cells_[i])->setDay(grid[i].date.day(), grid[i].inFocusedMonth, selected);
  }
}

void CustomDatePickerBottomSheet::paintEvent(QPaintEvent*) {
  const AppThemeExtension t = appThemeTokens();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // The shape reaches 24 pixels below the widget, so the lower rounded corners are clipped away
  // and the sheet meets the bottom edge square.
  path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 24), 24, 24);
  p.fillPath(path, t.surface);
}

QCoro::Task<std::optional<QDateTime>> CustomDatePickerBottomSheet::show(QWidget* context, QDateTime initialDate,
                                                                        QString title) {
  auto* overlay = new ModalOverlay(context, ModalOverlay::Placement::bottom, true);
  QPointer<ModalOverlay> guard(overlay);
  auto* sheet = new CustomDatePickerBottomSheet(initialDate, title);
  // Shared by the slot and the coroutine, so the date can be read after the wait without touching
  // the sheet or the overlay.
  auto chosen = std::make_shared<QDateTime>();
  // The overlay is the context object, so the connection ends with it. The date is stored before
  // finish(), because the waiting coroutine reads it once a result arrives.
  QObject::connect(sheet, &CustomDatePickerBottomSheet::done, overlay, [guard, chosen](const QDateTime& date) {
    *chosen = date;
    if (guard) guard->finish(1);
  });
  overlay->setSurface(sheet);
  overlay->open();
  const int result = co_await overlay->waitForResult();
  // Done finishes with 1; a negative result means that no date was confirmed, even if a day had
  // been tapped.
  if (result < 0) co_return std::nullopt;
  co_return *chosen;
}

}  // namespace zk
