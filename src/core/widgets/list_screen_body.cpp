/*
 * Builds a scrolled page as one column: controls, the rows container, the end space and a stretch.
 * The loading indicator, the empty message and the rows share one layout. Showing either of the
 * first two clears it, while addRow only appends, so a caller moving on to rows calls clear()
 * first.
 */
#include "core/widgets/list_screen_body.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/widgets/layout_clearing.h"

namespace zk {

ListScreenBody::ListScreenBody(QScrollArea* scroll, const ListScreenLook& look, QWidget* screen) : QWidget(scroll) {
  // `screen` must not have a layout yet, since a widget takes only one.
  auto* outer = new QVBoxLayout(screen);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
  if (!look.pageObjectName.isEmpty()) setObjectName(look.pageObjectName);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(look.margins);
  column_->setSpacing(16);
  rows_ = new QWidget(this);
  rowsLayout_ = new QVBoxLayout(rows_);
  rowsLayout_->setContentsMargins(0, 0, 0, 0);
  rowsLayout_->setSpacing(look.rowSpacing);
  column_->addWidget(rows_);
  column_->addSpacing(look.endSpace);
  // Takes up spare height, so that short content stays at the top.
  column_->addStretch(1);
  scroll->setWidget(this);
}

void ListScreenBody::addControl(QWidget* control, Qt::Alignment alignment) {
  // The counter is also the next index: the third control goes in at 2, just above the rows.
  column_->insertWidget(controls_++, control, 0, alignment);
}

void ListScreenBody::addControl(QLayout* control) { column_->insertLayout(controls_++, control); }

void ListScreenBody::clear() {
  clearLayoutItems(rowsLayout_);
  // The widgets behind these pointers are about to be deleted, and both pointers also tell which
  // state is shown.
  empty_ = nullptr;
  loading_ = nullptr;
}

void ListScreenBody::showLoading(QWidget* indicator) {
  clear();
  loading_ = indicator;
  rowsLayout_->addWidget(indicator, 0, Qt::AlignHCenter);
}

void ListScreenBody::showEmpty(QWidget* icon, QLabel* message) {
  clear();
  auto* box = new QWidget(rows_);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 40, 0, 40);
  icon->setParent(box);
  column->addWidget(icon, 0, Qt::AlignHCenter);
  message->setParent(box);
  message->setAlignment(Qt::AlignCenter);
  column->addWidget(message);
  empty_ = message;
  rowsLayout_->addWidget(box);
}

void ListScreenBody::addRow(QWidget* row) { rowsLayout_->addWidget(row); }

// Searches nested children too; cleared rows have already left the tree and are not found.
QWidget* ListScreenBody::row(const QString& objectName) const { return rows_->findChild<QWidget*>(objectName); }

QString ListScreenBody::emptyText() const { return empty_ ? empty_->text() : QString(); }

QString ListScreenBody::emptyMessage(const QString& typed, const QString& none, const QString& noMatch) {
  if (typed.trimmed().isEmpty()) return none;
  return noMatch + QLatin1Char('"') + typed + QLatin1Char('"');
}

}  // namespace zk
