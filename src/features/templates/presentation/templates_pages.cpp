#include "features/templates/presentation/templates_pages.h"

#include <QDebug>

#include <exception>
#include <functional>

#include "core/errors/error_handler.h"
#include "core/widgets/app_empty_state.h"
#include "features/templates/presentation/screens/template_preview_screen.h"
#include "features/templates/presentation/screens/template_screen.h"

namespace zk {

namespace {

// A page whose data cannot be reached (no ready account scope, say) shows why.
QWidget* guardedTemplatePage(const std::function<QWidget*()>& build) {
  std::exception_ptr failure;
  try {
    return build();
  } catch (...) {
    failure = std::current_exception();
  }
  const Failure shown = ErrorHandler::handle(failure);
  qWarning().noquote() << "Template page could not be built:" << shown.message;
  return new AppErrorView(shown.message);
}

}  // namespace

void registerTemplatePages(PageRegistry& registry, ProviderContainer& container) {
  ProviderContainer* c = &container;
  registry.add(QStringLiteral("templates"), [c](const routing::RouteState&) -> QWidget* {
    return guardedTemplatePage([c] { return new TemplateScreen(*c); });
  });
  registry.add(QStringLiteral("templatePreview"), [c](const routing::RouteState& s) -> QWidget* {
    const QString id = s.pathParameter(QStringLiteral("templateId")).value_or(QString());
    return guardedTemplatePage([c, id] { return new TemplatePreviewScreen(*c, id); });
  });
}

}  // namespace zk
