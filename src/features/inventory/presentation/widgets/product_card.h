// One product of the inventory list: picture with its stock badge, name and
// codes, stock and price figures, and a menu to view, edit or delete it.
#pragma once

#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>

#include "shared/models/product.h"

namespace zk {

class NetworkImageCache;
class StoredImage;

class ProductCard : public QWidget {
  Q_OBJECT
 public:
  // The codes line shows the SKU from this width on.
  static constexpr int kWideCardWidth = 430;

  ProductCard(Product product, std::shared_ptr<NetworkImageCache> images, std::function<void()> onOpen,
              std::function<void()> onEdit, std::function<void()> onDelete, QWidget* parent = nullptr);

  const Product& product() const { return product_; }
  QLabel* codesLabel() const { return codes_; }
  QLabel* stockLabel() const { return stock_; }
  QToolButton* menuButton() const { return menuButton_; }
  QMenu* menu() const { return menu_; }

  // "SKU: … | Brand: …" or "Brand: …" for a card of that width.
  static QString codesLine(const Product& product, int cardWidth);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent*) override;

 private:
  Product product_;
  std::function<void()> onOpen_;
  QLabel* name_;
  QLabel* codes_;
  QLabel* stock_;
  QToolButton* menuButton_;
  QMenu* menu_;
};

}  // namespace zk
