/*
 * Stacks a spinner over a word-wrapped message and centres the pair vertically between two equal
 * stretches.
 */
#include "core/widgets/app_loader.h"

#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/ui_text.h"

namespace zk {

// The message is passed through uiText once, here, so message() answers the text as displayed,
// which may differ from the argument.
AppLoader::AppLoader(const QString& message, QWidget* parent)
    : QWidget(parent), message_(new QLabel(uiText(message), this)) {
  setObjectName(QStringLiteral("appLoader"));
  auto* layout = new QVBoxLayout(this);
  layout->addStretch();
  auto* spinner = new CircularProgress(36, 4, std::nullopt, this);
  layout->addWidget(spinner, 0, Qt::AlignHCenter);
  layout->addSpacing(16);
  message_->setObjectName(QStringLiteral("loaderMessage"));
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  setTextStyle(message_, AppTextStyles::bodyMedium);
  layout->addWidget(message_);
  layout->addStretch();
}

}  // namespace zk
