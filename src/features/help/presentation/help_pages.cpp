/*
 * Ties the five help route names to factories that each build a fresh screen on the container
 * given here; the route state passed to a factory is ignored.
 */
#include "features/help/presentation/help_pages.h"

#include "core/routing/page_registry.h"
#include "features/help/presentation/screens/faqs_screen.h"
#include "features/help/presentation/screens/help_support_screen.h"
#include "features/help/presentation/screens/knowledge_base_screen.h"
#include "features/help/presentation/screens/user_guide_screen.h"
#include "features/help/presentation/screens/video_tutorials_screen.h"

namespace zk {

void registerHelpPages(PageRegistry& registry, ProviderContainer& container) {
  // The lambdas copy this pointer instead of capturing the reference parameter, so the container
  // has to outlive every call of a factory. The screens are created without a parent, so whoever
  // calls the factory has to parent or delete them.
  ProviderContainer* c = &container;
  registry.add(QStringLiteral("helpSupport"),
               [c](const routing::RouteState&) -> QWidget* { return new HelpSupportScreen(*c); });
  registry.add(QStringLiteral("videoTutorials"),
               [c](const routing::RouteState&) -> QWidget* { return new VideoTutorialsScreen(*c); });
  registry.add(QStringLiteral("faqs"), [c](const routing::RouteState&) -> QWidget* { return new FaqsScreen(*c); });
  registry.add(QStringLiteral("userGuide"),
               [c](const routing::RouteState&) -> QWidget* { return new UserGuideScreen(*c); });
  registry.add(QStringLiteral("knowledgeBase"),
               [c](const routing::RouteState&) -> QWidget* { return new KnowledgeBaseScreen(*c); });
}

}  // namespace zk
