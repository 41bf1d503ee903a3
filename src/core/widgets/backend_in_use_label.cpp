/*
 * Words the line about the backend in use and keeps it current as the language or theme changes.
 * The label holds its own copy of the backend description, which is not changed after
 * construction, so both handlers simply rebuild from it.
 */
#include "core/widgets/backend_in_use_label.h"

#include "core/localization/app_language_switch.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/ui_text.h"

namespace zk {

QString backendInUseText(const backend::remote::BackendInUse& backend) {
  // The reason (the settings reader's own sentence) goes on a line of its own.
  if (!backend.startsAtAll) return uiText("backend.json cannot be used.") + QLatin1Char('\n') + uiText(backend.problem);
  // Said as the owner thinks of it: where the shop's records are kept.
  QString line = backend.serverAddress.isEmpty()
                     ? uiText("Your shop's data is kept on this computer")
                     : uiText("Your shop's data is kept on the shared server at %1").arg(backend.serverAddress);
  // A backend can start and still have a problem to report; the reason then follows the line about
  // where the data is kept.
  if (!backend.problem.isEmpty()) line += QLatin1Char('\n') + uiText(backend.problem);
  return line;
}

BackendInUseLabel::BackendInUseLabel(backend::remote::BackendInUse backend, QWidget* parent)
    : QLabel(parent), backend_(std::move(backend)) {
  setObjectName(QStringLiteral("backendInUse"));
  setAlignment(Qt::AlignCenter);
  setWordWrap(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  setText(backendInUseText(backend_));
  connect(&ThemeController::instance(), &ThemeController::themeChanged, this, [this] { applyTheme(); });
  onAppLanguageChange(this, [this] { setText(backendInUseText(backend_)); });
  applyTheme();
}

// The colour depends on the problem text alone: the error colour when there is one, the secondary
// text colour otherwise.
void BackendInUseLabel::applyTheme() {
  const AppThemeExtension t = appThemeTokens();
  setFont(AppTheme::font(12, 400));
  const QColor color = backend_.problem.isEmpty() ? t.textSecondary : t.error;
  setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
}

}  // namespace zk
