#include "core/layouts/no_internet_banner.h"

#include <QHBoxLayout>

#include "core/localization/app_language_switch.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_theme_extension.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/painted_looks.h"
#include "core/widgets/ui_text.h"

namespace zk {

namespace {
constexpr char16_t kNoInternetIcon = 0xe2c1;
const QColor kNoInternetOrange(0xF5, 0x7C, 0x00);
const char* const kNoInternetText = "No internet connection. Some actions are disabled.";
}  // namespace

NoInternetBanner::NoInternetBanner(std::shared_ptr<AsyncState<ConnectivityState>> states, QWidget* parent)
    : QFrame(parent), states_(std::move(states)) {
  setObjectName(QStringLiteral("noInternetBanner"));
  paintRoundedBackground(this, {withOpacity(kNoInternetOrange, 0.12), withOpacity(kNoInternetOrange, 0.28), 1, 0, {},
                                Qt::BottomEdge});
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 8, 16, 9);
  row->setSpacing(8);
  row->addWidget(new IconLabel(kNoInternetIcon, 18, kNoInternetOrange, this), 0, Qt::AlignVCenter);
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("noInternetBannerText"));
  text_->setWordWrap(true);
  setLabelLook(text_, kNoInternetOrange, AppTextStyles::bodySmall.pixelSize, 600);
  // At most two lines of it, whatever the width.
  text_->setMaximumHeight(text_->fontMetrics().lineSpacing() * 2 + 2);
  row->addWidget(text_, 1, Qt::AlignVCenter);
  onAppLanguageChange(this, [this] { text_->setText(uiText(QString::fromLatin1(kNoInternetText))); });
  text_->setText(uiText(QString::fromLatin1(kNoInternetText)));
  setVisible(states_ && shownFor(states_->state()));
  if (states_) {
    states_->subscribe(this, [this](const AsyncValue<ConnectivityState>& state) { setVisible(shownFor(state)); });
  }
}

bool NoInternetBanner::shownFor(const AsyncValue<ConnectivityState>& state) {
  return state.hasValue() && state.value().isOfflineOrUnstable();
}

}  // namespace zk
