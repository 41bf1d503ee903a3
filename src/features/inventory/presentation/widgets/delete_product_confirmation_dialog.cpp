/*
 * Asks for confirmation before a product is removed and runs the removal from start to finish. The
 * flow passes an online guard, then a check through the inventory controller, then the dialog, and
 * only after a yes does it delete, refresh the inventory provider and report. The dialog merely
 * emits its answer; an overlay turns that into an integer which the waiting coroutine converts
 * back to a bool. Since the page can vanish during any wait, it is held through a QPointer and
 * tested again before it is used.
 */
#include "features/inventory/presentation/widgets/delete_product_confirmation_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/connectivity/connectivity_providers.h"
#include "core/connectivity/guard_online_action.h"
#include "core/constants/route_constants.h"
#include "core/services/network_image_cache.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/stored_image.h"
#include "core/widgets/ui_text.h"
#include "features/inventory/domain/providers/inventory_provider.h"
#include "features/inventory/presentation/widgets/inventory_visuals.h"
#include "platform/routing/router.h"
#include "shared/models/product_categories.h"

namespace zk {

namespace {

// The large delete icon in its tinted circle, with the exclamation badge.
class DeleteBadge : public QWidget {
 public:
  explicit DeleteBadge(QWidget* parent) : QWidget(parent) { setFixedSize(84, 84); }

 protected:
  // The circle covers 4 to 76 and the small badge 54 to 80 on both axes, so the badge overlaps the
  // lower right edge. Order matters: the badge is drawn last, to lie on top. Its 3 pixel pen in
  // the surface colour is centred on the outline, reaching 81.5, still inside the 84 pixel widget,
  // and looks like a gap between badge and circle.
  void paintEvent(QPaintEvent*) override {
    const AppThemeExtension t = appThemeTokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(t.error, 0.12));
    p.drawEllipse(QRectF(4, 4, 72, 72));
    paintMaterialIcon(p, QRectF(4, 4, 72, 72), MaterialIcons::deleteIcon, t.error, 38);
    p.setBrush(t.error);
    p.setPen(QPen(t.surface, 3));
    p.drawEllipse(QRectF(54, 54, 26, 26));
    paintMaterialIcon(p, QRectF(54, 54, 26, 26), MaterialIcons::priorityHigh, Qt::white, 16);
  }
};

// Prefers the controller's own message. An error with an empty message counts as none, so the user
// never gets a blank notice. The fallback is read as UTF-8.
QString failureText(const InventoryState& state, const char* fallback) {
  if (state.error && !state.error->message.isEmpty()) return state.error->message;
  return QString::fromUtf8(fallback);
}

}  // namespace

// The product is read only while the widgets are built; later changes to it do not reach an open
// dialog.
DeleteProductConfirmationDialog::DeleteProductConfirmationDialog(const Product& product,
                                                                 std::shared_ptr<NetworkImageCache> images,
                                                                 QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("deleteProductConfirmationDialog"));
  setFixedWidth(380);
  const AppThemeExtension t = appThemeTokens();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 28, 24, 24);
  column->setSpacing(14);
  column->addWidget(new DeleteBadge(this), 0, Qt::AlignHCenter);

  auto* title = makeInventoryLabel(uiText("Delete Product?"), 20, 700, false, this);
  title->setObjectName(QStringLiteral("deleteProductTitle"));
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  auto* message = makeInventoryLabel(
      uiText("This will permanently remove this product from inventory.\nThis action cannot be undone."), 14, 400,
      true, this);
  message->setAlignment(Qt::AlignCenter);
  message->setWordWrap(true);
  column->addWidget(message);

  // The product: picture, name, SKU and category.
  auto* card = new QFrame(this);
  card->setObjectName(QStringLiteral("deleteProductCard"));
  card->setAttribute(Qt::WA_StyledBackground, true);
  // The selector names this one object because QLabel derives from QFrame: a bare QFrame rule
  // would also put the border and background on the labels inside the card.
  card->setStyleSheet(QStringLiteral("QFrame#deleteProductCard { background:%1; border:1px solid %2; border-radius:14px; }")
                          .arg(t.surfaceVariant.name(), t.border.name()));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(12, 12, 12, 12);
  row->setSpacing(12);
  auto* picture = new StoredImage(std::move(images), MaterialIcons::inventory2, card);
  picture->setObjectName(QStringLiteral("deleteProductImage"));
  picture->setFixedSize(68, 68);
  picture->setCornerRadius(10);
  // A product without an image yields an empty source rather than skipping the widget, so the row
  // keeps its layout.
  picture->setSource(product.imageUrl.value_or(QString()).trimmed());
  row->addWidget(picture);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  auto* name = makeInventoryLabel(QString(), 15, 700, false, card);
  name->setObjectName(QStringLiteral("deleteProductName"));
  // The label is created empty first so that its own font can measure the name. The cut is made
  // once, at a fixed 230 pixels, and the tooltip keeps the full name.
  name->setText(name->fontMetrics().elidedText(product.name, Qt::ElideRight, 230));
  name->setToolTip(product.name);
  texts->addWidget(name);
  // A missing SKU and one made of blanks are treated alike: "  " trims to empty and the line reads
  // "SKU: -".
  const QString sku = product.sku.value_or(QString()).trimmed();
  auto* skuLine = makeInventoryLabel(uiText("SKU: ") + (sku.isEmpty() ? QStringLiteral("-") : sku), 13, 400, true, card);
  skuLine->setObjectName(QStringLiteral("deleteProductSku"));
  texts->addWidget(skuLine);
  auto* category = makeInventoryLabel(uiText("Category: ") + uiText(ProductCategories::labelFor(product.category)), 13,
                                      400, true, card);
  category->setObjectName(QStringLiteral("deleteProductCategory"));
  texts->addWidget(category);
  row->addLayout(texts, 1);
  column->addWidget(card);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  // Both buttons only emit closed, with false here and true for Delete. Neither hides the dialog
  // nor deletes anything; that is left to whoever listens.
  cancel_ = new AppButton(uiText("Cancel"), [this] { Q_EMIT closed(false); }, 0, AppButtonVariant::secondary, false,
                          true, std::nullopt, std::nullopt, this);
  cancel_->setObjectName(QStringLiteral("deleteProductCancel"));
  cancel_->setButtonHeight(48);
  delete_ = new AppButton(uiText("Delete"), [this] { Q_EMIT closed(true); }, MaterialIcons::deleteIcon,
                          AppButtonVariant::primary, false, true, t.error, QColor(Qt::white), this);
  delete_->setObjectName(QStringLiteral("deleteProductConfirm"));
  delete_->setButtonHeight(48);
  buttons->addWidget(cancel_, 1);
  buttons->addWidget(delete_, 1);
  column->addLayout(buttons);
}

// Fills just the rounded shape, so the corners outside the 24 pixel radius are left unpainted by
// this widget.
void DeleteProductConfirmationDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 24, 24);
  p.fillPath(path, appThemeTokens().surface);
}

// Product is taken by value so the coroutine keeps its own copy while suspended.
QCoro::Task<bool> DeleteProductConfirmationDialog::open(QWidget* context, Product product,
                                                        std::shared_ptr<NetworkImageCache> images) {
  auto* overlay = new ModalOverlay(context, ModalOverlay::Placement::center, true);
  auto* dialog = new DeleteProductConfirmationDialog(product, std::move(images));
  // Delete becomes 1 and Cancel 0. Below, only 1 counts as consent, so any other result is a
  // refusal.
  QObject::connect(dialog, &DeleteProductConfirmationDialog::closed, overlay,
                   [overlay](bool confirmed) { overlay->finish(confirmed ? 1 : 0); });
  overlay->setSurface(dialog);
  overlay->open();
  const int answer = co_await overlay->waitForResult();
  co_return answer == 1;
}

// The container is a plain pointer used after several waits, so it must outlive the whole flow.
// The product is a copy for the same reason.
QCoro::Task<void> runProductDeleteFlow(QPointer<QWidget> page, ProviderContainer* container, Product product,
                                       ProductDeleteOrigin origin) {
  if (!page) co_return;
  auto connectivity = container->read(connectivityServiceProvider);
  // The guard gets an action that does nothing but succeed, so its result serves purely as a gate:
  // an empty optional ends the flow.
  auto answerTrue = []() -> QCoro::Task<bool> { co_return true; };
  auto guard = guardOnlineAction(page.data(), connectivity, answerTrue,
                                 uiText("Internet is required to remove products."));
  const std::optional<bool> online = co_await guard;
  if (!online || !page) co_return;

  // Held for the whole flow, so its stored failure is there to be read.
  Subscription keep = container->listen(inventoryControllerProvider, [](const InventoryState&) {});
  auto controller = container->read(inventoryControllerProvider);
  // The flag carries the outcome out of the try block: it stays false if the call or the wait
  // throws, and the failure is then reported from the controller's state.
  bool checked = false;
  try {
    auto check = controller->canHardDeleteProduct(product.productId);
    co_await check;
    checked = true;
  } catch (...) {
  }
  if (!page) co_return;
  if (!checked) {
    showSnackBar(page, uiText(failureText(controller->state(), "Could not check product history. Please try again.")),
                 appThemeTokens().error);
    co_return;
  }

  auto images = container->read(networkImageCacheProvider);
  auto ask = DeleteProductConfirmationDialog::open(page, product, images);
  const bool confirmed = co_await ask;
  if (!confirmed) co_return;
  // After a yes, a flow begun from a list stops if its page is gone, whereas one begun from the
  // details page still carries out the deletion without it.
  if (origin == ProductDeleteOrigin::list && !page) co_return;

  bool deleted = false;
  try {
    auto remove = controller->hardDeleteProduct(product.productId);
    co_await remove;
    deleted = true;
  } catch (...) {
  }
  if (!deleted) {
    if (page)
      showSnackBar(page, uiText(failureText(controller->state(), "Could not remove product. Please try again.")),
                   appThemeTokens().error);
    co_return;
  }
  // The flow's own subscription ends before the provider is invalidated. Both come after the
  // failure branch, which still needs the stored error.
  keep.cancel();
  container->invalidate(inventoryControllerProvider);
  // The refresh above has already happened, so a vanished page costs only the message and the
  // navigation.
  if (!page) co_return;
  showSnackBar(page, uiText("Product deleted successfully."), appColorScheme().success);
  // The details page would be showing a product that no longer exists, so it leaves for the
  // inventory route; a list stays where it is. The router lookup may give null, in which case no
  // navigation takes place.
  if (origin == ProductDeleteOrigin::details) {
    if (auto* router = routing::Router::of(page)) router->go(RouteConstants::inventory);
  }
}

}  // namespace zk
