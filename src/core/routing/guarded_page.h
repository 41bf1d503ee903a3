// A page builder's guard: a page whose data cannot be reached (no ready account scope, say)
// shows why instead of taking the window down.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace zk {

// The page `build` makes, or an error view with the reason; `what` names the page in the log
// ("Customer page" logs "Customer page could not be built: ...").
QWidget* guardedPage(const QString& what, const std::function<QWidget*()>& build);

}  // namespace zk
