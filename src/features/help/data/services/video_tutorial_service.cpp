/*
 * Turns each snapshot of the whole tutorial collection into a sorted catalogue for a listener, and
 * reports plays through a cloud function. The active tutorials are picked here, not in the query,
 * so inactive documents are delivered too.
 */
#include "features/help/data/services/video_tutorial_service.h"

#include <algorithm>

namespace zk {

VideoTutorialService::VideoTutorialService(std::shared_ptr<backend::DocumentStore> store,
                                           std::shared_ptr<CloudFunctions> functions)
    : store_(std::move(store)), functions_(std::move(functions)) {}

std::vector<VideoTutorial> VideoTutorialService::activeTutorialsOf(const backend::QuerySnapshot& snapshot) {
  std::vector<VideoTutorial> tutorials;
  for (const auto& doc : snapshot.docs) {
    try {
      VideoTutorial t = VideoTutorial::fromMap(doc.id, doc.data);
      if (t.isActive) tutorials.push_back(std::move(t));
    } catch (const VideoTutorialFormatError&) {
      // Not a tutorial: left out of the catalogue.
    }
  }
  // Low display order comes first, and equal orders put the later publication first: (2, May), (1,
  // March), (1, April) becomes (1, April), (1, March), (2, May). Full ties keep snapshot order.
  std::stable_sort(tutorials.begin(), tutorials.end(), [](const VideoTutorial& a, const VideoTutorial& b) {
    if (a.displayOrder != b.displayOrder) return a.displayOrder < b.displayOrder;
    return a.publishedAt.microsecondsSinceEpoch() > b.publishedAt.microsecondsSinceEpoch();
  });
  return tutorials;
}

backend::ListenerRegistration VideoTutorialService::watchActiveTutorials(
    std::function<void(const VideoTutorialCatalogue&)> onNext, backend::ErrorListener onError) const {
  return store_->collection(QStringLiteral("video_tutorials"))
      .onSnapshot(
          [onNext = std::move(onNext)](const backend::QuerySnapshot& snapshot) {
            onNext(VideoTutorialCatalogue{activeTutorialsOf(snapshot), snapshot.metadata.fromCache});
          },
          std::move(onError));
}

QCoro::Task<void> VideoTutorialService::recordPlay(QString tutorialId) {
  ValueMap args;
  args.insert(QStringLiteral("tutorialId"), Value(tutorialId));
  const Value data(std::move(args));
  // The coroutine's own share keeps the functions object alive during the call even if the service
  // goes away first.
  auto functions = functions_;
  co_await functions->call(recordPlayFunction, data);
}

}  // namespace zk
