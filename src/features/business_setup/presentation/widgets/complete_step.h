// The last step of the setup wizard: the summary of what was entered, "Edit"
// back to the first step, and "Go to Dashboard", which creates the business.
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace zk {

class AppButton;

struct CompleteStepView {
  QString businessName;
  QString ownerName;
  QString phone;
  QString address;
  QString gstNumber;
  QString currencyCode;
  QString accountingCycle;
  QString addressHint;  // shown when no address was typed
  bool isLoading = false;
};

struct CompleteStepHandlers {
  std::function<void()> onEdit;
  std::function<void()> onSubmit;
};

class CompleteStep : public QWidget {
  Q_OBJECT
 public:
  CompleteStep(CompleteStepHandlers handlers, const CompleteStepView& view, QWidget* parent = nullptr);

  void refresh(const CompleteStepView& view);

  // The nine summary rows as (label, value), in order.
  std::vector<std::pair<QString, QString>> summary() const;
  AppButton* submitButton() const { return submit_; }
  AppButton* editButton() const { return edit_; }

 private:
  CompleteStepHandlers handlers_;
  std::vector<std::pair<QLabel*, QLabel*>> rows_;
  AppButton* submit_ = nullptr;
  AppButton* edit_ = nullptr;
};

}  // namespace zk
