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

namespace WizardIcons {
inline constexpr char16_t store = 0xe8d1;
inline constexpr char16_t storefront = 0xea12;
inline constexpr char16_t description = 0xe873;
inline constexpr char16_t checkCircle = 0xe86c;
inline constexpr char16_t check = 0xe5ca;
inline constexpr char16_t person = 0xe7fd;
inline constexpr char16_t phoneAndroid = 0xe324;
inline constexpr char16_t email = 0xe0be;
inline constexpr char16_t locationOn = 0xe0c8;
inline constexpr char16_t globe = 0xe80b;
inline constexpr char16_t map = 0xe55b;
inline constexpr char16_t locationCity = 0xe7f1;
inline constexpr char16_t pinDrop = 0xe55e;
inline constexpr char16_t shoppingBag = 0xf1cc;
inline constexpr char16_t wallet = 0xe850;
inline constexpr char16_t qrScanner = 0xf206;
inline constexpr char16_t payments = 0xef63;
inline constexpr char16_t upload = 0xe2c3;
inline constexpr char16_t refresh = 0xe5d5;
inline constexpr char16_t deleteIcon = 0xe872;
inline constexpr char16_t language = 0xe894;
inline constexpr char16_t help = 0xe8fd;
inline constexpr char16_t arrowForward = 0xe5c8;
inline constexpr char16_t arrowBack = 0xe5c4;
inline constexpr char16_t business = 0xe0af;
inline constexpr char16_t assignment = 0xe85d;
inline constexpr char16_t info = 0xe88e;
inline constexpr char16_t infoOutline = 0xe88f;
inline constexpr char16_t calendar = 0xe935;
inline constexpr char16_t rupee = 0xeaf0;
inline constexpr char16_t edit = 0xe3c9;
inline constexpr char16_t inventory = 0xe1a1;
inline constexpr char16_t star = 0xe838;
inline constexpr char16_t waves = 0xe176;
inline constexpr char16_t remove = 0xe15b;
inline constexpr char16_t squareFoot = 0xea49;
inline constexpr char16_t logout = 0xe9ba;
}  // namespace WizardIcons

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
