// The floating bottom bar of the compact layout: four destinations and, in the middle, the
// raised round "Fast Bill" action.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

#include "core/navigation/app_navigation_destinations.h"

namespace zk {

class ShellContext;

// The bar's outline: rounded corners of 24 and, with the notch, the dip for the centre action.
QPainterPath notchedBottomBarPath(const QSizeF& size, bool showNotch);

class NotchedBottomBarPainter {
 public:
  bool showNotch = false;
  QColor fillColor;
  QColor borderColor;
  QColor shadowColor;
  void paint(QPainter& p, const QRectF& rect) const;
  friend bool operator==(const NotchedBottomBarPainter&, const NotchedBottomBarPainter&) = default;
};

// The small receipt with a lightning badge inside the centre action.
class ReceiptWithBoltPainter {
 public:
  QColor color;
  void paint(QPainter& p, const QRectF& box) const;
};

class BottomBarItem : public QAbstractButton {
  Q_OBJECT
 public:
  BottomBarItem(const AppNavigationDestination& destination, bool selected, QWidget* parent = nullptr);
  const AppNavigationDestination& destination() const { return destination_; }
  bool isSelected() const { return selected_; }
  bool isHovered() const { return hovered_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  AppNavigationDestination destination_;
  bool selected_;
  bool hovered_ = false;
};

class FastBillCenterAction : public QAbstractButton {
  Q_OBJECT
 public:
  explicit FastBillCenterAction(bool selected, QWidget* parent = nullptr);
  bool isSelected() const { return selected_; }
  // 0.96 while pressed, else 1.04 when selected and 1.
  double circleScale() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool selected_;
};

class AppBottomNavigationBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBarHeight = 70;
  static constexpr int kRaise = 22;  // the centre action stands this far above the bar

  AppBottomNavigationBar(ShellContext* context, QString currentLocation, QWidget* parent = nullptr);
  void setCurrentLocation(const QString& location);

  const std::vector<AppNavigationDestination>& destinations() const { return destinations_; }
  bool showsCenterAction() const { return center_; }
  std::optional<int> selectedSlot() const { return selected_; }
  const std::vector<BottomBarItem*>& items() const { return items_; }
  FastBillCenterAction* centerAction() const { return action_; }
  QRectF barRect() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void rebuild();
  void place();

  QPointer<ShellContext> context_;
  QString location_;
  std::vector<AppNavigationDestination> destinations_;
  bool center_ = true;
  std::optional<int> selected_;
  std::vector<BottomBarItem*> items_;
  FastBillCenterAction* action_ = nullptr;
};

}  // namespace zk
