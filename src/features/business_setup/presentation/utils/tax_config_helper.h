// The wording, length limit and rule of the wizard's tax step.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace zk {

struct TaxConfig {
  QString label;
  QString shortLabel;
  QString question;
  QString yesLabel;
  QString noLabel;
  QString hint;
  QString helperText;
  int maxLength = 15;
  // Nothing for an acceptable number, else the message to show.
  std::function<std::optional<QString>(const QString&)> validator;

  // The only tax regime offered is India's GST; the GSTIN's state code is
  // checked against the business's chosen state.
  static TaxConfig getForCountry(const QString& selectedState);
};

}  // namespace zk
