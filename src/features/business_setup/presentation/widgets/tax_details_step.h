// The second step of the setup wizard: whether the business has a GST
// number, and with one the number, its business and registration types and
// the state its first two digits name.
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>

namespace zk {

class AppTextField;
class CustomDropdownField;

struct TaxDetailsStepView {
  bool isGstRegistered = false;
  QString gstBusinessType;
  QString gstRegistrationType;
  QString stateText;  // the business's chosen State
  bool isIndia = true;
};

struct TaxDetailsStepHandlers {
  std::function<void()> onChooseYes;
  std::function<void()> onChooseNo;
  std::function<void(const QString&)> onGstBusinessTypeChanged;
  std::function<void(const QString&)> onGstRegistrationTypeChanged;
  std::function<void()> onGstBusinessTypeInfo;
};

// The state a GST number's first two digits name; else the chosen State when
// it is not blank; else "Bihar".
QString detectedGstState(const QString& gstText, const QString& stateText);

class RadioOptionRow;

class TaxDetailsStep : public QWidget {
  Q_OBJECT
 public:
  TaxDetailsStep(TaxDetailsStepHandlers handlers, const TaxDetailsStepView& view, QWidget* parent = nullptr);

  void refresh(const TaxDetailsStepView& view);
  bool validateForm();

  AppTextField* gstNumberField() const { return gstNumber_; }
  CustomDropdownField* gstBusinessTypeField() const { return gstBusinessType_; }
  CustomDropdownField* gstRegistrationTypeField() const { return gstRegistrationType_; }
  QWidget* gstBlock() const { return gstBlock_; }
  QWidget* yesOption() const;
  QWidget* noOption() const;
  QString detectedStateText() const;

 private:
  void refreshDetectedState();

  TaxDetailsStepHandlers handlers_;
  TaxDetailsStepView view_;
  RadioOptionRow* yes_ = nullptr;
  RadioOptionRow* no_ = nullptr;
  QWidget* gstBlock_ = nullptr;
  QWidget* indiaBlock_ = nullptr;
  AppTextField* gstNumber_ = nullptr;
  CustomDropdownField* gstBusinessType_ = nullptr;
  CustomDropdownField* gstRegistrationType_ = nullptr;
  QLabel* detectedState_ = nullptr;
};

}  // namespace zk
