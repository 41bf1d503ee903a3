// The pieces the wizard's step forms share: labelled text fields with icon,
// required mark and help text, cards, icon tiles and the keystroke formatters.
#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>
#include <QVBoxLayout>

#include <optional>
#include <vector>

#include "core/utils/text_input_formatter.h"
#include "core/widgets/app_text_field.h"
#include "core/widgets/custom_dropdown_field.h"

namespace zk {

// The category's icon and accent for the wizard's category field: the first
// table row whose word the (lower-cased) value contains.
struct CategoryIconStyle {
  char16_t icon;
  std::optional<QColor> color;  // none: the theme's secondary text colour
};
CategoryIconStyle categoryIconFor(const QString& value);


namespace WizardColors {
inline const QColor blue{0x0A, 0x58, 0xFF};
inline const QColor purple{0x8B, 0x5C, 0xF6};
inline const QColor green{0x10, 0xB9, 0x81};
inline const QColor successGreen{0x22, 0xC5, 0x5E};
inline const QColor amber{0xF5, 0x9E, 0x0B};
inline const QColor red{0xD3, 0x2F, 0x2F};
}  // namespace WizardColors

// The label of a field: bold, with a red " *" when required.
QString requiredLabelHtml(const QString& englishLabel, bool required);

// A card of the step forms: surface, thin border, 12 px corners, 20 px inside.
QFrame* makeWizardCard(QWidget* parent, QVBoxLayout** body);

// A title (16, bold) and an optional subtitle under it.
QWidget* makeCardHeading(const QString& title, const QString& subtitle, QWidget* parent);

// A rounded tile holding an icon in the accent (12 % fill).
QWidget* makeIconTile(char16_t icon, const QColor& accent, int tileSize, int iconSize, QWidget* parent);

// The same tile holding a short text (a currency sign) instead of an icon.
QWidget* makeTextTile(const QString& text, const QColor& accent, int tileSize, int pixelSize, QWidget* parent);

// A keystroke formatter for AppTextField from a list of shared formatters.
AppTextField::InputFormatter toFieldFormatter(TextInputFormatterList formatters);

struct WizardTextFieldOptions {
  QString label;
  QString hint;
  AppTextField::Validator validator;
  std::vector<AppTextField::InputFormatter> formatters;
  char16_t prefixIcon = 0;
  bool isRequired = false;
  bool enabled = true;
  QString helperText;
  int maxLines = 1;
  QString objectName;
};

// A text field of the wizard: AppTextField with its label marked, an icon in
// front of the text and the help text under the field.
AppTextField* makeWizardTextField(const WizardTextFieldOptions& o, QWidget* parent);

// The hint of a dropdown: "Select a category" for a category field, else "Select option".
QString dropdownHintFor(const QString& label);

// Menu entries (value, English text) as dropdown items: texts through the copy
// table, and for a category field each category's icon and colour.
std::vector<CustomDropdownItem> dropdownItemsFor(const QString& label,
                                                 const std::vector<std::pair<QString, QString>>& entries);

// Twelve digits starting "91" lose the code, eleven starting "0" lose the zero,
// any other count above ten refuses the edit; digits only.
QString indiaPhoneFormat(const QString& before, const QString& after);
// Upper-cases every letter.
QString upperCaseFormat(const QString& before, const QString& after);

}  // namespace zk
