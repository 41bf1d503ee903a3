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

namespace zk {

namespace OrderIcons {
inline constexpr char16_t add = 0xe145;
inline constexpr char16_t arrowDownward = 0xe5db;
inline constexpr char16_t arrowUpward = 0xe5d8;
inline constexpr char16_t bulb = 0xe0f0;
inline constexpr char16_t cancel = 0xe5c9;
inline constexpr char16_t check = 0xe5ca;
inline constexpr char16_t checkCircle = 0xe86c;
inline constexpr char16_t chevronLeft = 0xe5cb;
inline constexpr char16_t chevronRight = 0xe5cc;
inline constexpr char16_t close = 0xe5cd;
inline constexpr char16_t deleteOutline = 0xe92e;
inline constexpr char16_t doneAll = 0xe877;
inline constexpr char16_t download = 0xe2c4;
inline constexpr char16_t filter = 0xe152;
inline constexpr char16_t hardware = 0xea59;
inline constexpr char16_t inventory = 0xe1a1;
inline constexpr char16_t localOffer = 0xe54e;
inline constexpr char16_t location = 0xe55f;
inline constexpr char16_t map = 0xe55b;
inline constexpr char16_t moreVert = 0xe5d4;
inline constexpr char16_t pendingActions = 0xf1bb;
inline constexpr char16_t phone = 0xe0cd;
inline constexpr char16_t remove = 0xe15b;
inline constexpr char16_t save = 0xe161;
inline constexpr char16_t search = 0xe8b6;
inline constexpr char16_t share = 0xe80d;
inline constexpr char16_t shipping = 0xe558;
inline constexpr char16_t shoppingCart = 0xe8cc;
inline constexpr char16_t sort = 0xe164;
inline constexpr char16_t store = 0xe8d1;
inline constexpr char16_t storefront = 0xea12;
inline constexpr char16_t tool = 0xe869;
inline constexpr char16_t verified = 0xef76;
inline constexpr char16_t visibility = 0xe8f4;
inline constexpr char16_t visibilityOff = 0xe8f5;
inline constexpr char16_t waves = 0xe176;
inline constexpr char16_t wifiOff = 0xe648;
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
