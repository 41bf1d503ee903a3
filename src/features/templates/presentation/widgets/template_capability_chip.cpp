/*
 * Builds a pill from an icon and a caption in a row. The label's text drives both:
 * defaultIconFor() looks for known words in it to choose the icon, and the caption shows it
 * through uiText(). Theme colours are read once, in the constructor.
 */
#include "features/templates/presentation/widgets/template_capability_chip.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/theme/theme_controller.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/ui_text.h"

namespace zk {

char16_t TemplateCapabilityChip::defaultIconFor(const QString& label) {
  const QString text = label.toLower();
  struct Rule {
    QStringList words;
    char16_t icon;
  };
  // Order decides when a label matches several rows: "Thermal GST" gets the print icon because
  // that row stands before the one for "gst". The words must be lower case, as the label is
  // lowered before the search.
  static const Rule rules[] = {
      {{QStringLiteral("a4")}, MaterialIcons::description},
      {{QStringLiteral("thermal"), QStringLiteral("58mm"), QStringLiteral("80mm")}, MaterialIcons::print},
      {{QStringLiteral("gst")}, MaterialIcons::percent},
      {{QStringLiteral("qr")}, MaterialIcons::qrCode},
      {{QStringLiteral("signature")}, MaterialIcons::gesture},
      {{QStringLiteral("logo")}, MaterialIcons::image},
      {{QStringLiteral("stamp")}, MaterialIcons::approval},
      {{QStringLiteral("terms")}, MaterialIcons::notes},
      {{QStringLiteral("words"), QStringLiteral("amount")}, MaterialIcons::translate},
  };
  for (const Rule& rule : rules) {
    for (const QString& word : rule.words) {
      // This finds parts of words too, so "Logos" matches "logo".
      if (text.contains(word)) return rule.icon;
    }
  }
  // Labels without a known word, the empty one included, get the star.
  return MaterialIcons::starBorder;
}

TemplateCapabilityChip::TemplateCapabilityChip(const QString& label, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("templateCapabilityChip"));
  const AppThemeExtension t = appThemeTokens();
  QColor text = t.textPrimary;
  text.setAlphaF(0.85);
  QColor fill = t.primary;
  fill.setAlphaF(0.06);
  // HexArgb keeps the alpha set above, which the plain name() would drop. The id selector keeps
  // the border off the child labels.
  setStyleSheet(QStringLiteral("#templateCapabilityChip { background:%1; border:1px solid %2; border-radius:14px; }")
                    .arg(fill.name(QColor::HexArgb), t.border.name()));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 5, 12, 5);
  row->setSpacing(6);
  auto* icon = new QLabel(this);
  // Rendering at the device pixel ratio keeps the icon sharp on high-density screens.
  icon->setPixmap(materialIconPixmap(defaultIconFor(label), 16, text, devicePixelRatioF()));
  row->addWidget(icon);
  auto* caption = new QLabel(uiText(label), this);
  caption->setObjectName(QStringLiteral("templateCapabilityChipLabel"));
  caption->setStyleSheet(QStringLiteral("color:%1; font-weight:700; font-size:12px; background:transparent;")
                             .arg(text.name(QColor::HexArgb)));
  row->addWidget(caption);
  // Maximum stops a layout from stretching the pill beyond its content.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

}  // namespace zk
