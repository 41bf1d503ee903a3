// What a registered page's builder hands its screen: navigation and snack bars that act on the
// page while it lives and do nothing once it is gone, and the online check of the writes.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "platform/state/provider_container.h"

namespace zk {

class PageHandle {
 public:
  // The page, once the builder has made it.
  void attach(QWidget* page) { *page_ = page; }
  QWidget* page() const { return *page_; }

  // Replaces the stack with `route` (go) or puts it on top (push), through the page's router.
  std::function<void(const QString&)> go() const;
  std::function<void(const QString&)> push() const;
  // A snack bar over the page, in the error colour when asked.
  std::function<void(const QString&, bool isError)> snackBar() const;

 private:
  std::shared_ptr<QPointer<QWidget>> page_ = std::make_shared<QPointer<QWidget>>();
};

// Whether the connectivity service counts as online at the moment of the call (true when the
// service is gone).
std::function<QCoro::Task<bool>()> onlineCheck(ProviderContainer& container);

}  // namespace zk
