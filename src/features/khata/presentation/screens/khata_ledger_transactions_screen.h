// One customer's credit ledger at /khata-ledger/{customerId}/transactions:
// who they are and what they owe, figures over the entries on screen, a
// period and a type filter, the entries with their running balances, older
// history on demand, the PDF statement and the way to record an entry.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "features/customer/domain/providers/customer_provider.h"
#include "features/customer/domain/providers/customer_transactions_provider.h"
#include "platform/state/provider_container.h"

namespace zk {

class AppButton;
class NetworkImageCache;
class PullToRefreshArea;

// The sums and counts of the stored types "opening", "sale" and "payment".
struct LoadedLedgerStats {
  double openingAmount = 0, saleAmount = 0, paymentAmount = 0;
  int openingCount = 0, saleCount = 0, paymentCount = 0;
  static LoadedLedgerStats fromTransactions(const std::vector<LedgerTransaction>& entries);
};

class KhataLedgerTransactionsScreen : public QWidget {
  Q_OBJECT
 public:
  KhataLedgerTransactionsScreen(ProviderContainer& container, QString customerId, QWidget* parent = nullptr);

  // The held entries the filters keep, newest first. period: "7", "30",
  // "AllTime"; type: "All", "Sale", "Payment".
  static std::vector<LedgerTransaction> filterLoadedTransactions(const std::vector<LedgerTransaction>& entries,
                                                                 const QString& period, const QString& type,
                                                                 const DateTime& now);
  static LedgerTransactionQuery statementQuery(const QString& period, const QString& type, const DateTime& now);
  static QString statementScopeLabel(const QString& period, const QString& type);
  static std::pair<QString, QString> statementScopeParts(const QString& period, const QString& type);

  bool isShowingNotFound() const;
  QComboBox* periodFilter() const { return period_; }
  QComboBox* typeFilter() const { return type_; }
  AppButton* statementButton() const { return statement_; }
  QWidget* rowFor(const QString& transactionId) const;
  int shownRows() const;
  QString footerText() const;
  QString errorText() const;
  bool isExporting() const { return exporting_; }

  QCoro::Task<void> exportStatement();
  // The footer's Retry: a refresh, unless older history waits behind a cursor.
  void retry();

 private:
  void render();
  void renderLedger(const Customer& customer, const CustomerTransactionsState& history);
  QWidget* buildHeader(const Customer& customer);
  QWidget* buildRow(const LedgerTransaction& entry);
  void ensureHistory();

  ProviderContainer& container_;
  QString customerId_;
  std::shared_ptr<CustomerController> customers_;
  std::shared_ptr<CustomerTransactionsController> history_;
  std::shared_ptr<NetworkImageCache> images_;
  std::optional<Customer> customer_;
  QStackedWidget* stack_;
  QWidget* notFound_;
  QWidget* ledgerPage_;
  PullToRefreshArea* scroll_;
  QVBoxLayout* content_;
  QComboBox* period_;
  QComboBox* type_;
  AppButton* statement_ = nullptr;
  QLabel* outstanding_;
  QWidget* rowsHost_ = nullptr;
  QLabel* footer_ = nullptr;
  QLabel* error_ = nullptr;
  bool exporting_ = false;
};

}  // namespace zk
