/*
 * Chooses between the blocking pages and the routed application, and keeps that choice current as
 * the environment signals changes. rebuild turns the gate state into a face and swaps the visible
 * page, while rebuildRouter creates or replaces the router behind the application face. Both try
 * to keep what is on screen: an unchanged face keeps its page, and a router whose current location
 * is still allowed is kept with its pages. Language changes and the end of a session are handled
 * here too, since both reach across the pages of the router.
 */
#include "core/routing/app_content_gate.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "core/constants/route_constants.h"
#include "core/localization/app_language_switch.h"
#include "core/layouts/app_control_views.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/app_button.h"
#include "core/widgets/ui_text.h"

namespace zk {

namespace {

// Created without a parent; the stack takes ownership when rebuild adds it. The stretches above
// and below keep the spinner in the vertical middle.
QWidget* progressPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("updateCheckPage"));
  setSurface(page, "page");
  auto* layout = new QVBoxLayout(page);
  auto* spinner = new CircularProgress(36, 4, std::nullopt, page);
  layout->addStretch();
  layout->addWidget(spinner, 0, Qt::AlignCenter);
  layout->addStretch();
  return page;
}

}  // namespace

AppContentGate::AppContentGate(AppEnvironment* environment, QWidget* parent)
    : QStackedWidget(parent), env_(environment) {
  setObjectName(QStringLiteral("appContentGate"));
  if (env_) {
    connect(env_, &AppEnvironment::gateChanged, this, &AppContentGate::rebuild);
    connect(env_, &AppEnvironment::routerInputsChanged, this, [this] {
      if (face_ == Face::application) rebuildRouter();
    });
    // A sign-in or sign-out keeps the router and only has it check its redirect again; there is
    // nothing to do before the first router exists.
    connect(env_, &AppEnvironment::authStateChanged, this, [this] {
      if (router_) router_->refresh();
    });
    connect(env_, &AppEnvironment::sessionEnded, this, &AppContentGate::onSessionEnded);
  }
  // The signals report later changes only, so the first face has to be worked out here. With a
  // null environment this returns at once and the gate stays empty.
  rebuild();
}

AppContentGate::~AppContentGate() {
  // The router deletes its own view.
  if (router_ && router_->view()) removeWidget(router_->view());
}

// The order of the tests is the priority: maintenance wins over a required update, and that over a
// running check. With forceUpdateEnabled true, an absent status gives checkingUpdate, while a
// status with isRequired false gives application.
AppContentGate::Face AppContentGate::faceFor(const ContentGateState& s) {
  if (s.maintenanceModeEnabled) return Face::maintenance;
  if (s.forceUpdate && s.forceUpdate->isRequired) return Face::forceUpdate;
  if (s.forceUpdateEnabled && !s.forceUpdate) return Face::checkingUpdate;
  return Face::application;
}

void AppContentGate::rebuild() {
  if (!env_) return;
  const ContentGateState state = env_->gateState();
  // Never reset, so one known status is enough for the life of the gate.
  if (state.forceUpdate) everKnewUpdateStatus_ = true;
  Face face = faceFor(state);
  // Once the installed version has been compared, a later refresh never returns to the progress page.
  if (face == Face::checkingUpdate && everKnewUpdateStatus_) face = Face::application;
  // faceSet_ is false before the first run and after a language change; both count as a change
  // even if the face is the same.
  const bool changed = !faceSet_ || face != face_;
  faceSet_ = true;
  face_ = face;

  if (face == Face::application) {
    env_->startBootstraps();
    if (!router_) rebuildRouter();
    if (router_ && currentWidget() != router_->view()) setCurrentWidget(router_->view());
    if (current_ && current_ != router_->view()) {
      removeWidget(current_);
      current_->deleteLater();
    }
    current_ = router_ ? router_->view() : nullptr;
    return;
  }
  if (!changed && current_) {
    // The face is the same, so its page stays and only the maintenance page is told whether a
    // retry is still running.
    if (auto* m = qobject_cast<MaintenanceModeView*>(current_.data())) m->setRetrying(state.refreshing);
    return;
  }
  QWidget* page = nullptr;
  if (face == Face::maintenance) {
    // The page's callback holds a guarded pointer, so a click after the environment has been
    // destroyed does nothing.
    QPointer<AppEnvironment> env = env_;
    page = new MaintenanceModeView(state.maintenanceMessage, [env] {
      if (env) env->retryApplicationControl();
    }, state.refreshing);
  } else if (face == Face::forceUpdate) {
    QPointer<AppEnvironment> env = env_;
    // Copied out because state is a local of this call, while the button can be pressed much
    // later.
    const QString url = state.forceUpdate->updateUrl;
    page = new ForceUpdateView(state.forceUpdate->message, [env, url] {
      if (env) env->openUpdateTarget(url);
    });
  } else {
    page = progressPage();
  }
  addWidget(page);
  setCurrentWidget(page);
  // The router's view is left in the stack when a blocking page covers it, so the application can
  // come back with its pages intact. An earlier blocking page is deleted later and not at once,
  // because its own button may have led to this call.
  if (current_ && (!router_ || current_ != router_->view())) {
    removeWidget(current_);
    current_->deleteLater();
  }
  current_ = page;
}

void AppContentGate::rebuildRouter() {
  if (!env_) return;
  AppRouterInputs inputs = env_->routerInputs();
  // Inputs that would give the same router change nothing, so a repeated signal does not cost the
  // user the open page.
  if (router_ && lastInputs_ && lastInputs_->sameRouterAs(inputs)) return;
  // While the page on screen is still allowed under the new state, the router and the page
  // stay, and with them what the page holds: the processing run, the half-filled setup
  // wizard. A new router would build the page again, and a processing page that starts again
  // begins a new session attempt, which is itself a new session state.
  if (router_ && lastInputs_ && routerReadiness_ && lastInputs_->environment.guards == inputs.environment.guards) {
    // An unset isSignedIn function counts as signed out.
    const bool signedIn = inputs.isSignedIn ? inputs.isSignedIn() : false;
    // No redirect for the current location means the page may stay. If the guards differ, this
    // test is not reached and a new router is built.
    if (!appRedirect(signedIn, inputs.accountSessionReady, router_->currentLocation())) {
      *routerReadiness_ = inputs.accountSessionReady;
      lastInputs_ = std::move(inputs);
      return;
    }
  }
  // Each router gets its own bool, so later updates do not reach the router being retired.
  auto readiness = std::make_shared<bool>(inputs.accountSessionReady);
  std::unique_ptr<routing::Router> next = buildAppRouter(inputs, readiness);
  ++routerBuilds_;
  lastInputs_ = std::move(inputs);
  // The new view is added and shown before the old one is removed, so the stack does not fall back
  // to some other page in between.
  addWidget(next->view());
  if (face_ == Face::application) setCurrentWidget(next->view());
  if (router_) {
    QWidget* old = router_->view();
    if (old) removeWidget(old);
    // The old pages may be running the code that asked for this rebuild.
    routing::Router* retired = router_.release();
    retired->retire();
    // The zero timer fires from the event loop, once the current calls have returned. It has no
    // context object, so the old router is deleted even if the gate is destroyed first.
    QTimer::singleShot(0, [retired] { delete retired; });
  }
  router_ = std::move(next);
  routerReadiness_ = std::move(readiness);
  if (face_ == Face::application) current_ = router_->view();
}

void AppContentGate::changeEvent(QEvent* event) {
  QStackedWidget::changeEvent(event);
  if (event->type() != QEvent::LanguageChange) return;
  // Pages that update their own texts are left alone, and with them whatever the user has entered
  // there.
  if (router_) router_->rebuildPages([](const QWidget* page) { return !retranslatesItself(page); });
  if (face_ != Face::application) {
    // The maintenance and update pages are made again in the new language.
    faceSet_ = false;
    // With faceSet_ cleared, rebuild sees a change and does not return early with the old page.
    rebuild();
  }
}

void AppContentGate::onSessionEnded(const QString& message) {
  QPointer<AppContentGate> self(this);
  // After the current frame: the dialog, and at once the sign-in page.
  QTimer::singleShot(0, this, [self, message] {
    // Checked when the timer runs, not when the signal came: without a router, or with the gate
    // hidden, there is neither a dialog nor a move to the sign-in page.
    if (!self || !self->router_ || !self->isVisible()) return;
    // Built on the gate and not on a router page, because the navigation at the end replaces that
    // page while the dialog is open.
    auto* overlay = new ModalOverlay(self, ModalOverlay::Placement::center, true);
    overlay->setObjectName(QStringLiteral("sessionEndedDialog"));
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("sessionEndedCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector names the card, so the background and the rounded corners do not spread to the
    // labels and the button inside it.
    card->setStyleSheet(QStringLiteral("#sessionEndedCard{background:%1;border-radius:16px;}")
                            .arg(appThemeTokens().surface.name()));
    card->setMaximumWidth(400);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 20);
    auto* title = new QLabel(uiText("Session ended"), card);
    title->setObjectName(QStringLiteral("sessionEndedTitle"));
    setTextStyle(title, AppTextStyles::titleMedium);
    auto* body = new QLabel(uiText(message), card);
    body->setObjectName(QStringLiteral("sessionEndedMessage"));
    body->setWordWrap(true);
    setTextStyle(body, AppTextStyles::bodyMedium);
    auto* ok = new AppButton(uiText("OK"), [overlay] { overlay->finish(0); });
    ok->setObjectName(QStringLiteral("sessionEndedOk"));
    layout->addWidget(title);
    layout->addSpacing(8);
    layout->addWidget(body);
    layout->addSpacing(16);
    layout->addWidget(ok, 0, Qt::AlignRight);
    overlay->setSurface(card);
    overlay->open();
    self->router_->go(RouteConstants::login);
  });
}

}  // namespace zk
