// The month calendar from which the bill editor picks its invoice date and
// due date: a title with "Done", a month row with previous and next, the
// weekday headings and a fixed grid of six weeks.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <optional>

namespace zk {

struct CalendarCell {
  QDate date;
  bool inFocusedMonth = false;
  friend bool operator==(const CalendarCell&, const CalendarCell&) = default;
};

class CustomDatePickerBottomSheet : public QWidget {
  Q_OBJECT
 public:
  CustomDatePickerBottomSheet(const QDateTime& initialDate, const QString& title, QWidget* parent = nullptr);

  // The 42 days shown for a month, Sunday first: the tail of the month
  // before, the month, then the start of the month after.
  static std::array<CalendarCell, 42> monthGrid(int year, int month);
  // "January".."December" (English whatever the language).
  static QString monthName(int month);

  // Opens the sheet over the window of `context`; the chosen date, or none
  // when it was dismissed.
  static QCoro::Task<std::optional<QDateTime>> show(QWidget* context, QDateTime initialDate, QString title);

  const QDateTime& selectedDate() const { return selected_; }
  const QDate& focusedMonth() const { return focused_; }
  void showPreviousMonth();
  void showNextMonth();
  // A tap on cell 0..41 of the shown grid.
  void selectCell(int index);

 Q_SIGNALS:
  void done(const QDateTime& date);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void refresh();

  QDateTime selected_;
  QDate focused_;  // the first day of the shown month
  QLabel* monthLabel_;
  std::array<QWidget*, 42> cells_{};
};

}  // namespace zk
