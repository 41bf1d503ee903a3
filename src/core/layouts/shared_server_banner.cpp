#include "core/layouts/shared_server_banner.h"

#include <QHBoxLayout>

#include "core/localization/app_language_switch.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/painted_looks.h"
#include "core/widgets/ui_text.h"
#include "platform/backend/remote/remote_http.h"

namespace zk {

namespace {
constexpr char16_t kCloudOff = 0xe2c1;
}  // namespace

SharedServerBanner::SharedServerBanner(std::shared_ptr<backend::ServerReachability> reachability, QWidget* parent)
    : QFrame(parent), reachability_(std::move(reachability)) {
  setObjectName(QStringLiteral("sharedServerBanner"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 8, 16, 9);
  row->setSpacing(8);
  row->addStretch();
  icon_ = new IconLabel(kCloudOff, 18, appThemeTokens().error, this);
  row->addWidget(icon_, 0, Qt::AlignVCenter);
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("sharedServerBannerText"));
  text_->setWordWrap(true);
  row->addWidget(text_, 0, Qt::AlignVCenter);
  row->addStretch();
  connect(&ThemeController::instance(), &ThemeController::themeChanged, this, [this] { applyTheme(); });
  onAppLanguageChange(this, [this] { follow(); });
  applyTheme();
  follow();
  if (reachability_) {
    connect(reachability_.get(), &backend::ServerReachability::reachableChanged, this, [this] { follow(); });
    connect(reachability_.get(), &backend::ServerReachability::servingChanged, this, [this] { follow(); });
  }
}

void SharedServerBanner::follow() {
  // A server that does not answer at all says more than one that answers
  // without its records: that sentence wins while both hold.
  const bool unreachable = reachability_ && !reachability_->isReachable();
  const bool notServing = reachability_ && !reachability_->isServing();
  text_->setText(uiText(unreachable || !notServing ? backend::remote::kServerUnreachableMessage
                                                   : backend::remote::kServerNotServingMessage));
  setVisible(unreachable || notServing);
}

void SharedServerBanner::applyTheme() {
  const AppThemeExtension t = appThemeTokens();
  icon_->setIconColor(t.error);
  setLabelLook(text_, t.error, AppTextStyles::bodySmall.pixelSize, 600);
  paintRoundedBackground(this, {withOpacity(t.error, 0.12), withOpacity(t.error, 0.2), 1, 0, {}, Qt::BottomEdge});
}

}  // namespace zk
