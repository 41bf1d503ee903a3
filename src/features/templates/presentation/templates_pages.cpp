/*
 * Registers a builder for each template route; a builder creates a new screen per call, inside
 * guardedPage().
 */
#include "features/templates/presentation/templates_pages.h"

#include <functional>

#include "core/routing/guarded_page.h"
#include "features/templates/presentation/screens/template_preview_screen.h"
#include "features/templates/presentation/screens/template_screen.h"

namespace zk {

namespace {

QWidget* guardedTemplatePage(const std::function<QWidget*()>& build) {
  return guardedPage(QStringLiteral("Template page"), build);
}

}  // namespace

void registerTemplatePages(PageRegistry& registry, ProviderContainer& container) {
  // The builders keep this pointer, so the container must outlive the registry's use of them.
  ProviderContainer* c = &container;
  registry.add(QStringLiteral("templates"), [c](const routing::RouteState&) -> QWidget* {
    return guardedTemplatePage([c] { return new TemplateScreen(*c); });
  });
  registry.add(QStringLiteral("templatePreview"), [c](const routing::RouteState& s) -> QWidget* {
    // A route without the parameter yields an empty id, which is still passed on to the screen.
    const QString id = s.pathParameter(QStringLiteral("templateId")).value_or(QString());
    return guardedTemplatePage([c, id] { return new TemplatePreviewScreen(*c, id); });
  });
}

}  // namespace zk
