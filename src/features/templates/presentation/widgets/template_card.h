// The gallery tile of one template: a live miniature of the sample invoice, the name, a mark when
// it is the business's template, and a menu to preview it or to use it.
#pragma once

#include <QFrame>

#include <functional>
#include <optional>

#include "features/templates/data/services/invoice_template_registry.h"
#include "shared/models/sample_invoice_data.h"

class QMenu;
class QToolButton;

namespace zk {

class SampleInvoicePreview;

class TemplateCard : public QFrame {
  Q_OBJECT

 public:
  TemplateCard(InvoiceTemplate invoiceTemplate, bool isSelected, bool isBusy, bool isOffline,
               std::function<void()> onPreview, std::function<void()> onSelect,
               std::optional<SampleInvoiceData> previewData, QWidget* parent = nullptr);

  const InvoiceTemplate& invoiceTemplate() const { return template_; }
  bool isSelected() const { return selected_; }
  // "Use Template" may be chosen: not the selected card, not saving, not offline.
  bool canSelect() const { return !selected_ && !busy_ && !offline_; }
  QMenu* menu() const { return menu_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  InvoiceTemplate template_;
  bool selected_;
  bool busy_;
  bool offline_;
  std::function<void()> onPreview_;
  std::function<void()> onSelect_;
  QMenu* menu_ = nullptr;
};

}  // namespace zk
