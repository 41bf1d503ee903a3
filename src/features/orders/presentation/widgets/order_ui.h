// Small drawing pieces the order screens share: their icons, a text label
// in one style and colour, a rounded card, a tinted chip, and a money text.
#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

#include "core/widgets/material_icon_codes.h"

namespace zk {

// The Material icons by their names in the font, and the names these
// screens give some of them.
namespace OrderIcons {
using namespace MaterialIcons;
inline constexpr char16_t bulb = MaterialIcons::lightbulb;
inline constexpr char16_t download = MaterialIcons::fileDownload;
inline constexpr char16_t filter = MaterialIcons::filterList;
inline constexpr char16_t inventory = MaterialIcons::inventory2;
inline constexpr char16_t location = MaterialIcons::place;
inline constexpr char16_t shipping = MaterialIcons::localShipping;
inline constexpr char16_t tool = MaterialIcons::build;
}  // namespace OrderIcons

// What the order screens show when the active business could not be loaded:
// the failure's own message when it is an AppException, else a fixed sentence.
QString businessContextFailureText(const std::exception_ptr& error);

// A label of `pixelSize` and `weight`, in `color` (the theme's primary text
// when none), cut with an ellipsis to one line unless wrapping is asked for.
QLabel* orderLabel(const QString& text, int pixelSize, int weight = 400, std::optional<QColor> color = std::nullopt,
                   bool wrap = false, QWidget* parent = nullptr);

// A card on the theme's card surface: rounded corners and a thin border.
class OrderCardFrame : public QFrame {
  Q_OBJECT
 public:
  explicit OrderCardFrame(QWidget* parent = nullptr, int radius = 12);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int radius_;
};

// A card that answers a click on its free area.
class OrderClickableCard : public OrderCardFrame {
  Q_OBJECT
 public:
  explicit OrderClickableCard(std::function<void()> onClick, QWidget* parent = nullptr);
  void click() {
    if (onClick_) onClick_();
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  std::function<void()> onClick_;
};

// A rounded chip of text on a tinted background.
class OrderChip : public QLabel {
  Q_OBJECT
 public:
  OrderChip(const QString& text, const QColor& foreground, const QColor& background, int pixelSize = 12,
            QWidget* parent = nullptr);
  void setColors(const QColor& foreground, const QColor& background);
  QColor foreground() const { return foreground_; }
  QColor background() const { return background_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor foreground_;
  QColor background_;
};

// An icon drawn from the icon font, as a label.
QLabel* orderIcon(char16_t icon, int size, const QColor& color, QWidget* parent = nullptr);

// The amount as money in the active business currency.
QString orderMoney(double amount);

}  // namespace zk
