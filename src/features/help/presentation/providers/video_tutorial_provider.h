// The tutorial catalogue, the play report and the bookmarks kept on this
// device.
#pragma once

#include <QStringList>

#include <memory>

#include "core/providers/backend_providers.h"
#include "core/providers/live_state.h"
#include "core/services/local_storage_service.h"
#include "features/help/data/services/video_tutorial_service.h"
#include "platform/state/state.h"

namespace zk {

// The bookmarked tutorial ids, in the order they were added.
class TutorialBookmarksController : public Observable<QStringList> {
 public:
  explicit TutorialBookmarksController(std::shared_ptr<LocalStorageService> storage);

  bool isBookmarked(const QString& id) const { return state().contains(id); }
  QCoro::Task<void> toggle(QString tutorialId);
  // Drops bookmarks of tutorials no longer in the catalogue. Only a complete
  // answer of the backend counts: a cached or empty catalogue may simply be
  // missing tutorials, so it prunes nothing.
  QCoro::Task<void> clean(VideoTutorialCatalogue catalogue);

 private:
  std::shared_ptr<LocalStorageService> storage_;
};

extern const Provider<std::shared_ptr<VideoTutorialService>> videoTutorialServiceProvider;
extern const Provider<std::shared_ptr<AsyncState<VideoTutorialCatalogue>>> activeVideoTutorialsProvider;
extern const Provider<std::shared_ptr<TutorialBookmarksController>> tutorialBookmarksProvider;

}  // namespace zk
