// Where a retailer builds a direct order from one wholesaler's products: the
// wholesaler's name and place, a searchable, paged product list, the lines
// with their steppers, the notes, the totals, and "Save Draft" and "Place
// Order" at the bottom. Leaving with lines asks first.
#pragma once

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

#include "features/orders/presentation/providers/order_form_controller.h"
#include "platform/state/provider_container.h"

namespace zk {

class AppButton;
class UnsavedChangesGuard;

class CreateOrderScreen : public QWidget {
  Q_OBJECT
 public:
  enum class BackAction { cancel, discard, saveDraft };

  CreateOrderScreen(ProviderContainer& container, QString wholesalerBusinessId, std::optional<QString> draftId,
                    QWidget* parent = nullptr);

  std::shared_ptr<OrderFormController> controller() const;
  QLineEdit* searchField() const { return search_; }
  QPlainTextEdit* notesField() const { return notes_; }
  AppButton* saveDraftButton() const { return saveDraft_; }
  AppButton* placeOrderButton() const { return placeOrder_; }
  bool usesDesktopBody() const { return desktop_; }

  // Asks whether to leave an unfinished order; true to leave.
  QCoro::Task<bool> confirmLeaveOrder();
  QCoro::Task<void> onBackPressed();
  QCoro::Task<void> placeOrder();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void showBusinessState();
  void buildForm();
  void rebuildParts();
  void arrange();
  void onFormState(const OrderFormState& next);
  QCoro::Task<void> loadDraftIfNeeded();
  void onScroll();

  ProviderContainer& container_;
  QString wholesalerId_;
  std::optional<QString> draftId_;
  QVBoxLayout* root_;
  QWidget* content_ = nullptr;
  QLabel* title_ = nullptr;
  QLineEdit* search_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  AppButton* saveDraft_ = nullptr;
  AppButton* placeOrder_ = nullptr;
  UnsavedChangesGuard* guard_ = nullptr;
  QBoxLayout* columns_ = nullptr;
  QScrollArea* productScroll_ = nullptr;
  QVBoxLayout* shopArea_ = nullptr;
  QVBoxLayout* productArea_ = nullptr;
  QVBoxLayout* cartArea_ = nullptr;
  bool desktop_ = true;
  bool formBuilt_ = false;
  bool draftRequested_ = false;
  std::optional<OrderFormState> last_;
};

}  // namespace zk
