// The invoice list at /billing: search, period and sort, the summary cards,
// the four tabs, the rows of the current page and the pager.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

#include "features/billing/domain/providers/billing_action_controller.h"
#include "features/billing/domain/providers/billing_provider.h"
#include "platform/state/provider_container.h"

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;

namespace zk {

class AppButton;

class BillingScreen : public QWidget {
  Q_OBJECT
 public:
  explicit BillingScreen(ProviderContainer& container, QWidget* parent = nullptr);

  // For tests: the footer text, the row of a bill, whether the cards show.
  QString footerText() const;
  QWidget* rowFor(const QString& billId) const;
  bool metricsShown() const { return metricsShown_; }
  // The changes a row's actions menu offers, in order ("view", ...).
  QStringList rowActions(const Bill& bill) const;
  void runRowAction(const Bill& bill, const QString& action);

 private:
  void render(const BillingState& state);
  void renderBody(const BillingState& state);
  QWidget* buildHeader(QWidget* parent);
  QWidget* buildSearchRow(QWidget* parent);
  QWidget* buildMetrics(const BillingState& state, QWidget* parent);
  QWidget* buildTabs(const BillingState& state, QWidget* parent);
  QWidget* buildRow(const Bill& bill, QWidget* parent);
  QWidget* buildFooter(const BillingState& state, QWidget* parent);
  void openFilterMenu();
  QCoro::Task<void> pickPeriod(bool months);
  void handleSearch(const QString& text);
  void openBill(const Bill& bill);
  void recordPayment(const Bill& bill);
  QCoro::Task<void> deleteDraft(Bill bill);
  QCoro::Task<void> deleteFinalizedInvoice(Bill bill);
  void onActionState(const BillingActionState& state);
  DateTime now() const;

  ProviderContainer& container_;
  std::shared_ptr<BillingController> controller_;
  std::shared_ptr<BillingActionController> actions_;
  BillingActionState lastAction_;
  QVBoxLayout* bodyLayout_ = nullptr;
  QWidget* bodyHost_ = nullptr;
  QLineEdit* search_ = nullptr;
  QToolButton* metricsButton_ = nullptr;
  QToolButton* filterButton_ = nullptr;
  QLabel* footer_ = nullptr;
  QTimer debounce_;
  bool metricsShown_ = false;
};

}  // namespace zk
