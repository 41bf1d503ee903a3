// The counter bill at /fast-bill: lines from the product list, a barcode or
// typed in, Cash / UPI / Due, and "Save & Print" (Ctrl+P; Ctrl+S saves).
#pragma once

#include <QWidget>

#include <memory>

#include "features/fast_bill/presentation/providers/fast_bill_provider.h"
#include "platform/state/provider_container.h"

// Declares the counter bill's widget and its ties to a FastBillController and a ProviderContainer.
// The builders that take a FastBillState get the bill as a const argument, so they can't change it
// through that argument. Saving, scanning and the pickers are coroutines.
class QComboBox;
class QVBoxLayout;

namespace zk {

class AppButton;

class FastBillScreen : public QWidget {
  Q_OBJECT
 public:
  explicit FastBillScreen(ProviderContainer& container, QWidget* parent = nullptr);

  // Returned by value, so a caller that keeps it shares ownership and the controller can outlive
  // the screen.
  std::shared_ptr<FastBillController> controller() const { return controller_; }
  // The limit is exclusive: a width of 768 is still narrow, 769 is wide.
  bool isWideLayout() const { return width() > 768; }
  QCoro::Task<void> handleSave(bool print);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void render(const FastBillState& state);
  QWidget* buildLines(const FastBillState& state, QWidget* parent);
  QWidget* buildLine(const BillItem& item, bool full, QWidget* parent);
  QWidget* buildSummary(const FastBillState& state, QWidget* parent);
  QWidget* buildDueChip(const FastBillState& state, QWidget* parent);
  QWidget* buildActionRow(const FastBillState& state, QWidget* parent);
  QWidget* buildEmptyState(QWidget* parent);
  QCoro::Task<void> scanBarcode();
  QCoro::Task<void> addManualItem();
  QCoro::Task<void> pickProducts();
  QCoro::Task<void> selectDueCustomer();
  QCoro::Task<void> handleBack();
  void onPaymentChoice(const QString& mode);
  void toastError(const QString& message);
  void toastSuccess(const QString& message);

  // Held by reference and not owned, so the container has to outlive the screen.
  ProviderContainer& container_;
  std::shared_ptr<FastBillController> controller_;
  QVBoxLayout* root_ = nullptr;
  QWidget* content_ = nullptr;
  QString lastNonDueMode_ = QStringLiteral("cash");
  bool lastWide_ = false;
};

}  // namespace zk
