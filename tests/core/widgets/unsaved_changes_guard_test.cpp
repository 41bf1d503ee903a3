/*
 * Checks what the guard does with a request to go back: leave at once when nothing has changed,
 * otherwise ask first. The question is either the built-in dialog or a callback given by the test,
 * and leaving follows only a yes. While an answer is pending the guard is busy and drops further
 * requests. The last test sends the request through the router instead of calling the guard.
 */
#include "core/widgets/unsaved_changes_guard.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include "core/widgets/app_button.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/modal_overlay.h"
#include "widget_test_support.h"

namespace zk {
namespace {

// An answer the test gives later.
struct PendingAnswer {
  std::coroutine_handle<> waiter;
  bool answer = false;
};
// Suspends the awaiting coroutine every time and leaves its handle in the pending answer. Nothing
// else wakes it: the test sets the answer first and then resumes, because the value is read at
// that moment.
struct AwaitAnswer {
  PendingAnswer* pending;
  bool await_ready() const { return false; }
  void await_suspend(std::coroutine_handle<> h) { pending->waiter = h; }
  bool await_resume() const { return pending->answer; }
};

TEST(UnsavedChangesGuard, CleanScreenLeavesWithoutAsking) {
  auto window = test::shownWindow(1280, 800);
  int left = 0;
  // The flag after the leave callback says whether there are unsaved changes; the two empty
  // arguments are the discard callback and the custom question.
  auto* guard = new UnsavedChangesGuard(new QLabel("form"), [&] { ++left; }, false, {}, {},
                                        window.get());
  guard->handleBackRequest();
  EXPECT_EQ(left, 1);
  EXPECT_FALSE(ModalOverlay::topOverlay(window.get()));
  EXPECT_FALSE(guard->isBusy());
}

TEST(UnsavedChangesGuard, StayKeepsTheScreenAndDiscardLeavesAfterOnDiscard) {
  auto window = test::shownWindow(1280, 800);
  std::vector<std::string> events;
  auto* guard = new UnsavedChangesGuard(
      new QLabel("form"), [&] { events.push_back("leave"); }, true,
      [&]() -> QCoro::Task<void> {
        events.push_back("discard");
        co_return;
      },
      {}, window.get());

  guard->handleBackRequest();
  auto* dialog = window->findChild<ConfirmationDialog*>();
  ASSERT_TRUE(dialog);
  window->findChild<AppButton*>("confirmationAction_stay")->click();
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(guard->isBusy());
  // No event loop runs here, so deferred deletions are carried out by hand before the guard asks a
  // second time.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  guard->handleBackRequest();  // asks again
  // Searches the top overlay alone, so the button found belongs to the question now open.
  auto* discard = ModalOverlay::topOverlay(window.get())->findChild<AppButton*>("confirmationAction_discard");
  ASSERT_TRUE(discard);
  discard->click();
  // The discard callback must have finished before the screen is left, hence the check on the
  // order.
  EXPECT_EQ(events, (std::vector<std::string>{"discard", "leave"}));
}

TEST(UnsavedChangesGuard, TwoQuickBackRequestsAskOnce) {
  auto window = test::shownWindow(800, 800);
  int asked = 0;
  int left = 0;
  auto pending = std::make_shared<PendingAnswer>();
  auto* guard = new UnsavedChangesGuard(
      new QLabel("form"), [&] { ++left; }, true, {},
      [&, pending](QWidget*) -> QCoro::Task<bool> {
        ++asked;
        co_return co_await AwaitAnswer{pending.get()};
      },
      window.get());
  guard->handleBackRequest();
  // The first question is still suspended here, so this request must not raise the count.
  guard->handleBackRequest();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(guard->isBusy());
  pending->answer = true;
  ASSERT_TRUE(pending->waiter);
  // Runs the rest of the guard's work inside this call, so the effects can be checked on the next
  // line.
  pending->waiter.resume();
  EXPECT_EQ(left, 1);
  EXPECT_FALSE(guard->isBusy());
}

TEST(UnsavedChangesGuard, BackRequestsThroughTheRouterAreIntercepted) {
  using namespace routing;
  int asked = 0;
  RouterConfig c;
  c.initialLocation = "/list";
  c.routes.push_back(RouteNode::page("/list", "list", [](const RouteState&) { return new QLabel("list"); }));
  c.routes.push_back(RouteNode::page("/edit", "edit", [&asked](const RouteState&) {
    auto* page = new QWidget;
    auto* guard = new UnsavedChangesGuard(nullptr, {}, true, {},
                                          [&asked](QWidget*) -> QCoro::Task<bool> {
                                            ++asked;
                                            co_return false;
                                          },
                                          page);
    guard->setObjectName("guard");
    return page;
  }));
  Router router(std::move(c));
  router.push("/edit");
  // The question answers no at once, so the pop is refused and the location stays.
  EXPECT_FALSE(router.maybePop());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(router.currentLocation(), "/edit");
}

}  // namespace
}  // namespace zk
