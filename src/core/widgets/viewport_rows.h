// A column of equal rows that is as tall as all of them but holds a row's
// widgets only while the row is in or near the enclosing scroll area's view:
// rows are made as they scroll in and dropped as they scroll out, so a long
// list costs the widgets of a few screens, not of every row.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>

namespace zk {

class ViewportRows : public QWidget {
  Q_OBJECT
 public:
  // `make(i)` gives row i's widget (parented here on return); `dropped(i, w)`
  // is told before a row's widget is let go (hidden, deleted later).
  using Make = std::function<QWidget*(int)>;
  using Dropped = std::function<void(int, QWidget*)>;

  explicit ViewportRows(QWidget* parent = nullptr);

  // Drops every live row and lays out `count` rows of `rowHeight`, `gap`
  // pixels apart.
  void setRows(int count, int rowHeight, int gap, Make make, Dropped dropped = {});
  int rowCount() const { return count_; }
  int liveRowCount() const { return static_cast<int>(live_.size()); }
  QWidget* liveRow(int index) const;
  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int slot() const { return rowHeight_ + gap_; }
  void watchScrollArea();
  void syncRows();
  void drop(int index, QWidget* row);
  void dropAll();

  int count_ = 0;
  int rowHeight_ = 0;
  int gap_ = 0;
  Make make_;
  Dropped dropped_;
  std::map<int, QWidget*> live_;
  QPointer<QWidget> viewport_;
  QMetaObject::Connection scrolled_;  // the watched scroll bar's
};

}  // namespace zk
