/*
 * Keeps the ids of bookmarked tutorials in memory, seeded from local storage, and writes the whole
 * list back after a change. The state changes before the write is awaited, so listeners see a
 * toggle without waiting for the disk. The providers also supply the live catalogue, whose value a
 * caller can pass to clean() to drop outdated ids.
 */
#include "features/help/presentation/providers/video_tutorial_provider.h"

#include <QSet>

#include "core/providers/service_providers.h"

namespace zk {

// The base class is initialised first, so storage is read here before it is moved into the member.
// Storage that is null or not yet initialised gives an empty list.
TutorialBookmarksController::TutorialBookmarksController(std::shared_ptr<LocalStorageService> storage)
    : Observable<QStringList>(storage && storage->isInitialized() ? storage->readStringList() : QStringList()),
      storage_(std::move(storage)) {}

QCoro::Task<void> TutorialBookmarksController::toggle(QString tutorialId) {
  QStringList next = state();
  if (next.contains(tutorialId)) next.removeAll(tutorialId);
  else next.append(tutorialId);
  setState(next);
  // The local copy keeps the storage alive through the write even if the controller goes away
  // meanwhile.
  auto storage = storage_;
  if (storage) co_await storage->writeStringList(next);
}

QCoro::Task<void> TutorialBookmarksController::clean(VideoTutorialCatalogue catalogue) {
  if (catalogue.fromCache || catalogue.tutorials.empty()) co_return;
  QSet<QString> active;
  for (const auto& t : catalogue.tutorials) active.insert(t.id);
  QStringList kept;
  for (const QString& id : state())
    if (active.contains(id)) kept.append(id);
  // kept is a filtered copy, so an equal size means nothing was dropped and the write is skipped.
  // Bookmarks [a, b, c] with a and c active give [a, c], which is stored.
  if (kept.size() >= state().size()) co_return;
  setState(kept);
  auto storage = storage_;
  if (storage) co_await storage->writeStringList(kept);
}

const Provider<std::shared_ptr<VideoTutorialService>> videoTutorialServiceProvider{
    QStringLiteral("videoTutorialService"), [](Ref& ref) {
      return std::make_shared<VideoTutorialService>(ref.watch(documentStoreProvider),
                                                    ref.watch(cloudFunctionsProvider));
    }};

const Provider<std::shared_ptr<AsyncState<VideoTutorialCatalogue>>> activeVideoTutorialsProvider{
    QStringLiteral("activeVideoTutorials"),
    [](Ref& ref) {
      auto service = ref.watch(videoTutorialServiceProvider);
      return liveAsyncState<VideoTutorialCatalogue>(
          ref, [service](std::function<void(const VideoTutorialCatalogue&)> onNext, backend::ErrorListener onError) {
            return service->watchActiveTutorials(std::move(onNext), std::move(onError));
          });
    },
    Lifetime::AutoDispose};

const Provider<std::shared_ptr<TutorialBookmarksController>> tutorialBookmarksProvider{
    QStringLiteral("tutorialBookmarks"), [](Ref& ref) {
      return std::make_shared<TutorialBookmarksController>(ref.watch(localStorageServiceProvider));
    }};

}  // namespace zk
