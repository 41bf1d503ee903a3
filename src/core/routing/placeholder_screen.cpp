/*
 * Lays out a card with the translated title at the top centre of the page, and keeps the raw
 * title, the screen name and the parameters for the accessors to give back.
 */
#include "core/routing/placeholder_screen.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/ui_text.h"

namespace zk {

PlaceholderScreen::PlaceholderScreen(QString title, QString screen, Parameters parameters,
                                     QWidget* parent)
    : QWidget(parent),
      title_(std::move(title)),
      screen_(std::move(screen)),
      parameters_(std::move(parameters)) {
  setObjectName(QStringLiteral("placeholderScreen"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(24, 24, 24, 24);

  auto* card = new QFrame(this);
  card->setObjectName(QStringLiteral("placeholderCard"));
  card->setMinimumWidth(420);
  card->setMaximumWidth(720);
  setSurface(card, "card");
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(24, 20, 24, 20);
  layout->setSpacing(8);

  // Only the label is translated; title() still returns the text as it was passed in.
  auto* heading = new QLabel(uiText(title_), card);
  heading->setObjectName(QStringLiteral("placeholderTitle"));
  setTextStyle(heading, AppTextStyles::titleLarge);
  layout->addWidget(heading);

  outer->addWidget(card, 0, Qt::AlignTop | Qt::AlignHCenter);
  // Takes the spare height below the card, which would otherwise be shared out around it.
  outer->addStretch();
}

std::optional<QString> PlaceholderScreen::parameter(const QString& key) const {
  // A linear search in the given order: with a key listed twice, the first value wins.
  for (const auto& [k, v] : parameters_) {
    if (k == key) return v;
  }
  return std::nullopt;
}

}  // namespace zk
