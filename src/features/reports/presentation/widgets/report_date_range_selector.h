// The period control of the report screens: the selector in every report
// header, the custom-range dialog it opens, and the month calendar on which a
// range of days up to today is tapped or dragged.
#pragma once

#include <QFrame>
#include <QToolButton>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "features/reports/presentation/utils/report_date_range.h"

class QLabel;
class QMenu;

namespace zk {

class ReportDateRangeSelector : public QWidget {
  Q_OBJECT
 public:
  ReportDateRangeSelector(ReportRangeOption selectedOption, std::optional<ReportDateRange> customRange,
                          bool disabled, bool compact, std::function<void(ReportRangeSelection)> onChanged,
                          QWidget* parent = nullptr);
  // Runs a menu choice: a preset calls back at once; custom opens the dialog.
  void selectRange(ReportRangeOption option);
  QToolButton* button() const { return button_; }
  QMenu* menu() const { return menu_; }
  bool isCompact() const { return compact_; }
  QString rangeText() const;

 private:
  QCoro::Task<> pickCustomRange();
  ReportRangeOption option_;
  std::optional<ReportDateRange> custom_;
  bool compact_;
  std::function<void(ReportRangeSelection)> onChanged_;
  QToolButton* button_;
  QMenu* menu_;
};

// Opens the dialog over a dimming barrier; the applied range, or none when
// it was cancelled, closed or dismissed.
QCoro::Task<std::optional<ReportDateRange>> showPremiumDateRangePicker(QWidget* context, ReportDateRange initialRange);

class PremiumDragCalendar : public QWidget {
  Q_OBJECT
 public:
  PremiumDragCalendar(ReportDateRange selectedRange, std::function<void(ReportDateRange)> onRangeChanged,
                      QWidget* parent = nullptr);
  // The dialog hands the edited range back; a different one replaces the drawn range.
  void setSelectedRange(const ReportDateRange& range);
  QDate currentMonth() const { return currentMonth_; }
  const ReportDateRange& range() const { return range_; }
  bool canGoForward() const;
  void previousMonth();
  void nextMonth();
  // Rows of the shown month and the day of cell i.
  int weeks() const;
  int leading() const;
  QDate dayOfCell(int index) const;
  // The day under a grid position, none above the grid or without a width.
  static std::optional<QDate> dayAt(const QDate& monthStart, double x, double y, double gridWidth);
  void handleInteraction(const QDate& day, bool isStart, bool isUpdate);
  // The grid's rectangle in this widget.
  QRect gridRect() const;

  static constexpr int kHeaderHeight = 44;
  static constexpr int kWeekdayHeight = 32;
  static constexpr int kRowHeight = 40;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void relayout();
  std::optional<QDate> dayAtPoint(const QPoint& p) const;
  QDate currentMonth_;
  ReportDateRange range_;
  std::optional<QDate> dragAnchor_;
  std::optional<QPoint> pressAt_;
  bool dragging_ = false;
  std::function<void(ReportDateRange)> onRangeChanged_;
  QToolButton* back_;
  QToolButton* forward_;
  QLabel* title_;
};

class PremiumDateRangePickerDialog : public QFrame {
  Q_OBJECT
 public:
  explicit PremiumDateRangePickerDialog(ReportDateRange initialRange, std::function<void(int)> finish,
                                        QWidget* parent = nullptr);
  const ReportDateRange& tempRange() const { return tempRange_; }
  PremiumDragCalendar* calendar() const { return calendar_; }
  // Which chips are selected now ("Today", "This Week", "This Month", "Custom").
  QStringList selectedChips() const;
  void applyPreset(const QDate& start, const QDate& end);

 private:
  void refresh();
  ReportDateRange tempRange_;
  PremiumDragCalendar* calendar_;
  QLabel* from_;
  QLabel* to_;
  QWidget* chips_;
};

}  // namespace zk
