// One bill before it becomes an invoice, at /billing/preview/:billId: the
// receipt and the PDF of its template in two tabs, and "Finalize & Save
// Invoice" (or printing, for a bill already finalised).
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "features/billing/domain/providers/billing_action_controller.h"
#include "platform/state/provider_container.h"
#include "shared/models/bill.h"

class QVBoxLayout;

namespace zk {

class BillPreviewScreen : public QWidget {
  Q_OBJECT
 public:
  BillPreviewScreen(ProviderContainer& container, QString billId, QWidget* parent = nullptr);

  int currentTab() const { return tab_; }
  void selectTab(int tab);
  // The page count of the PDF shown on the template tab (0 while none).
  int shownPdfPages() const { return shownPdfPages_; }

 private:
  void rebuild();
  QWidget* buildBody(const Bill& loaded);
  QWidget* buildActionRow(const Bill& bill, QWidget* parent);
  QWidget* buildTemplatePanel(const Bill& bill, QWidget* parent);
  QCoro::Task<void> renderPreview(Bill bill, BusinessProfile profile, InvoiceSettings settings, QPointer<QWidget> host);
  QCoro::Task<void> finalize(Bill bill);
  void onActionState(const BillingActionState& state);

  ProviderContainer& container_;
  QString billId_;
  std::shared_ptr<BillingActionController> actions_;
  BillingActionState lastAction_;
  QVBoxLayout* root_ = nullptr;
  QWidget* content_ = nullptr;
  int tab_ = 0;
  std::optional<int> initialTab_;
  // Raised by every new render: an older render's bytes are dropped.
  int renderGeneration_ = 0;
  int shownPdfPages_ = 0;
};

}  // namespace zk
