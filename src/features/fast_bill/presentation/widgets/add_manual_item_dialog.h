// The dialog for a line that is not an inventory product: name, quantity,
// unit, rate, discount and, on a GST bill, GST % and HSN/SAC.
#pragma once

#include <QWidget>

#include <functional>

#include "features/fast_bill/presentation/providers/fast_bill_provider.h"

namespace zk {

class AppTextField;

class AddManualItemDialog : public QWidget {
  Q_OBJECT
 public:
  using OnAdd = std::function<void(ManualItemInput)>;
  AddManualItemDialog(bool isGstBill, OnAdd onAdd, QWidget* parent = nullptr);

  // Opens it over the window of `context`; resumes when it closes.
  static QCoro::Task<void> show(QWidget* context, bool isGstBill, OnAdd onAdd);

  // "Add Item": checks every field; true when the item went to onAdd.
  bool submit();

 Q_SIGNALS:
  void closeRequested();

 private:
  bool gst_;
  OnAdd onAdd_;
  AppTextField* name_;
  AppTextField* quantity_;
  AppTextField* unit_;
  AppTextField* rate_;
  AppTextField* discount_;
  AppTextField* tax_ = nullptr;
  AppTextField* hsn_ = nullptr;
};

}  // namespace zk
