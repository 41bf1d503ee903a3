// What the window shows after the splash: the maintenance page, the forced-update page, a
// progress page while the installed version is compared, or the application under its router.
#pragma once

#include <QPointer>
#include <QStackedWidget>

#include <memory>
#include <optional>

#include "core/routing/app_environment.h"
#include "platform/routing/router.h"

namespace zk {

class MaintenanceModeView;
class ForceUpdateView;

class AppContentGate : public QStackedWidget {
  Q_OBJECT
 public:
  enum class Face { maintenance, forceUpdate, checkingUpdate, application };

  explicit AppContentGate(AppEnvironment* environment, QWidget* parent = nullptr);
  ~AppContentGate() override;

  Face face() const { return face_; }
  // The router of the application face (null before the application is first shown).
  routing::Router* router() const { return router_.get(); }
  // How many routers this gate has built.
  int routerBuilds() const { return routerBuilds_; }

  // The face for a gate state.
  static Face faceFor(const ContentGateState& state);

 protected:
  // A change of language builds again the pages that do not re-read their own texts.
  void changeEvent(QEvent* event) override;

 private:
  void rebuild();
  void rebuildRouter();
  void onSessionEnded(const QString& message);

  QPointer<AppEnvironment> env_;
  Face face_ = Face::checkingUpdate;
  bool faceSet_ = false;
  bool everKnewUpdateStatus_ = false;
  std::unique_ptr<routing::Router> router_;
  std::optional<AppRouterInputs> lastInputs_;
  std::shared_ptr<bool> routerReadiness_;
  QPointer<QWidget> current_;
  int routerBuilds_ = 0;
};

}  // namespace zk
