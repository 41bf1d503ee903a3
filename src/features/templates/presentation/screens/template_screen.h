// The gallery of invoice templates: every offered template as a card drawn from the business's
// last invoice, a search and one filter chip, the default marked, and a way to change it.
#pragma once

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "core/connectivity/connectivity_state.h"
#include "features/templates/data/services/invoice_template_registry.h"
#include "features/templates/presentation/providers/template_providers.h"
#include "platform/state/async_value.h"
#include "shared/models/sample_invoice_data.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace zk {

class ProviderContainer;

class TemplateScreen : public QWidget {
  Q_OBJECT

 public:
  explicit TemplateScreen(ProviderContainer& container, QWidget* parent = nullptr);

  // The offered templates that pass the search (lower-cased, not trimmed) and the filter key.
  static std::vector<InvoiceTemplate> filterTemplates(const std::vector<InvoiceTemplate>& offered,
                                                      const QString& query, const QString& filterKey);
  // 1 below 360, 2 below 600, 3 below 900, else 4.
  static int gridColumns(int width);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void render();
  void renderGrid();
  void onSelectionState(const TemplateSelectionState& next);
  QString selectedId() const;
  bool isOffline() const;

  ProviderContainer& container_;
  std::shared_ptr<TemplateSelectionController> controller_;
  TemplateSelectionState previousSelection_;
  bool startedSave_ = false;
  AsyncValue<InvoiceSettings> settings_;
  std::optional<SampleInvoiceData> previewData_;
  ConnectivityState connectivity_;
  std::vector<InvoiceTemplate> offered_;
  QString filterKey_ = QStringLiteral("all");
  QString query_;
  int columns_ = 0;

  QLabel* title_ = nullptr;
  QLabel* subtitle_ = nullptr;
  QWidget* offlineBanner_ = nullptr;
  QWidget* warningBanner_ = nullptr;
  QLabel* warningText_ = nullptr;
  QLineEdit* search_ = nullptr;
  std::vector<QPushButton*> chips_;
  QStackedWidget* body_ = nullptr;
  QWidget* loading_ = nullptr;
  QWidget* errorHost_ = nullptr;
  QWidget* gridHost_ = nullptr;
  QGridLayout* grid_ = nullptr;
  QWidget* empty_ = nullptr;
};

}  // namespace zk
