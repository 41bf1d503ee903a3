// Opens the promotion's link in an external application (the browser or
// the store application) through the link launcher.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/services/link_launcher.h"

namespace zk {

class CrossPlatformPromoUrlLauncher {
 public:
  // False for a link that does not parse, when the system refuses it and on
  // any error.
  static QCoro::Task<bool> openPromoUrl(std::shared_ptr<LinkLauncher> launcher, QString link);
};

}  // namespace zk
