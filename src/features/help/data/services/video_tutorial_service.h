// The read-only tutorial catalogue and the play report.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

#include "features/help/domain/entities/video_tutorial.h"
#include "platform/backend/document_store.h"
#include "platform/backend/functions/cloud_functions.h"

namespace zk {

// The catalogue as one snapshot delivered it.
struct VideoTutorialCatalogue {
  std::vector<VideoTutorial> tutorials;  // active ones, in catalogue order
  bool fromCache = false;
};

class VideoTutorialService {
 public:
  // The embedded functions have no regions; the name stays for the record.
  static inline const QString region = QStringLiteral("asia-south1");
  static inline const QString recordPlayFunction = QStringLiteral("recordVideoTutorialPlay");

  VideoTutorialService(std::shared_ptr<backend::DocumentStore> store, std::shared_ptr<CloudFunctions> functions);

  backend::ListenerRegistration watchActiveTutorials(std::function<void(const VideoTutorialCatalogue&)> onNext,
                                                     backend::ErrorListener onError) const;
  QCoro::Task<void> recordPlay(QString tutorialId);

  // The active tutorials of one snapshot, by display order then newest
  // first; documents that are not tutorials are skipped.
  static std::vector<VideoTutorial> activeTutorialsOf(const backend::QuerySnapshot& snapshot);

 private:
  std::shared_ptr<backend::DocumentStore> store_;
  std::shared_ptr<CloudFunctions> functions_;
};

}  // namespace zk
