// The full preview of one template: the drawing of the sample invoice in its frame, a switch
// between the invoice and its compact view, what the template supports, and a way to make the
// shown template the business's default.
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

class QVBoxLayout;

namespace zk {

class ProviderContainer;

class TemplatePreviewScreen : public QWidget {
  Q_OBJECT

 public:
  TemplatePreviewScreen(ProviderContainer& container, QString templateId, QWidget* parent = nullptr);

  const QString& previewTemplateId() const { return previewTemplateId_; }
  bool compactView() const { return compactView_; }

  // "3 of 11", or "3/11" in a row narrower than 415.
  static QString pageLabel(int position, int count, int rowWidth);
  // The index an arrow leads to, wrapping at both ends; none with one template or fewer.
  static std::optional<int> wrappedIndex(int newIndex, int count);
  // The capability chips of a template, in their order.
  static QStringList capabilityLabels(const InvoiceTemplate& t);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void render();
  void navigate(int newIndex);
  void onSelectionState(const TemplateSelectionState& next);
  // Keeps the previewed id among the offered ones, so the panel, the header and a save agree.
  void keepOffered();
  bool isOffline() const;
  QWidget* buildHeader(QWidget* parent, const InvoiceTemplate& shown);
  QWidget* buildToggles(QWidget* parent, int position, int count, int rowWidth);
  QWidget* buildPanel(QWidget* parent);
  QWidget* buildChips(QWidget* parent, const InvoiceTemplate& shown);
  QWidget* buildSaveButton(QWidget* parent, bool isCurrentDefault);

  ProviderContainer& container_;
  QString previewTemplateId_;
  bool compactView_ = false;
  std::shared_ptr<TemplateSelectionController> controller_;
  TemplateSelectionState previousSelection_;
  bool startedSave_ = false;
  AsyncValue<InvoiceSettings> settings_;
  std::optional<SampleInvoiceData> previewData_;
  ConnectivityState connectivity_;
  std::vector<InvoiceTemplate> offered_;
  QVBoxLayout* root_ = nullptr;
  QWidget* content_ = nullptr;
  bool wide_ = false;
};

}  // namespace zk
