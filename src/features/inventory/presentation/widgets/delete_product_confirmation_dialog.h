// The one confirmation before a product is deleted for good, and the removal
// flow the inventory list and the product details page share: the online
// guard, the zero-stock check, the question, the deletion.
#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

#include "platform/state/provider_container.h"
#include "shared/models/product.h"

namespace zk {

class AppButton;
class NetworkImageCache;

class DeleteProductConfirmationDialog : public QWidget {
  Q_OBJECT
 public:
  DeleteProductConfirmationDialog(const Product& product, std::shared_ptr<NetworkImageCache> images,
                                  QWidget* parent = nullptr);

  // Over the window of `context`; true only when "Delete" was pressed (a tap
  // outside closes it with no answer).
  static QCoro::Task<bool> open(QWidget* context, Product product, std::shared_ptr<NetworkImageCache> images);

  AppButton* deleteButton() const { return delete_; }
  AppButton* cancelButton() const { return cancel_; }

 Q_SIGNALS:
  void closed(bool confirmed);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  AppButton* cancel_;
  AppButton* delete_;
};

enum class ProductDeleteOrigin { list, details };

// The removal flow started from a page; every step after a wait first checks
// that the page is still there (the deletion itself, once confirmed on the
// details page, goes ahead).
QCoro::Task<void> runProductDeleteFlow(QPointer<QWidget> page, ProviderContainer* container, Product product,
                                       ProductDeleteOrigin origin);

}  // namespace zk
