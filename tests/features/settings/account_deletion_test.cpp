/*
 * Checks account deletion requests at four levels: parsing stored values, validating the form
 * state, submitting and cancelling through the controller and repository, and the backend's access
 * rules. The first two groups work on plain values, while the rest share a fixture in which a
 * signed-in app and an admin store use the same backend path. Those tests act through the app,
 * then read or alter the stored documents through the admin store, so they can compare what the
 * form believes with what the backend holds. A successful submit clears the form, so it has to be
 * filled again before another attempt.
 */
#include <QTimeZone>

#include <gtest/gtest.h>

#include "features/settings/presentation/providers/account_deletion_provider.h"
#include "platform/backend/auth/task_runner.h"
#include "support/program_instance.h"
#include "support/test_support.h"

namespace zk {
namespace {

using test::runTask;

TEST(AccountDeletionRequestReading, StatusAndTimes) {
  // Surrounding spaces are ignored but a capital letter is not: " rejected " reads as "rejected",
  // while "Approved" falls back to "pending", as empty and null values do. The short form
  // "cancelled" is read as "cancelled_by_user".
  const std::pair<Value, const char*> statuses[] = {
      {Value("cancelled"), "cancelled_by_user"}, {Value("Approved"), "pending"}, {Value(" rejected "), "rejected"},
      {Value(""), "pending"},                    {Value(), "pending"},           {Value("completed"), "completed"}};
  for (const auto& [stored, read] : statuses) EXPECT_EQ(AccountDeletionRequest::readStatus(stored), read);

  const QDateTime now(QDate(2025, 1, 2), QTime(3, 4), QTimeZone::utc());
  const QDateTime created(QDate(2024, 12, 1), QTime(9, 0), QTimeZone::utc());
  // The map carries no id, so the document id passed beside it becomes the request id. A message
  // of spaces alone reads as no message.
  const auto fromCreated = AccountDeletionRequest::fromJson(
      ValueMap{{"createdAt", Timestamp::fromDateTime(created)}, {"message", "  "}}, "doc1", now);
  EXPECT_EQ(fromCreated.requestId, "doc1");
  EXPECT_EQ(fromCreated.requestedAt, created);
  EXPECT_FALSE(fromCreated.message.has_value());
  // Without a createdAt the supplied time is used, here 2 January 2025 at 03:04. Passing it in as
  // an argument keeps the result independent of the clock.
  EXPECT_EQ(AccountDeletionRequest::fromJson(ValueMap{}, "doc1", now).requestedAt, now);
}

TEST(AccountDeletionRefusals, InOrderWithCodes) {
  AccountDeletionRequest approved;
  approved.status = "approved";
  AccountDeletionRequest rejected;
  rejected.status = "rejected";
  // Each case starts from this state, which passes validation, so a refusal can come only from
  // what the case changes. It has no message, which is accepted because the reason is not "Other".
  const auto valid = [] {
    AccountDeletionState s;
    s.selectedReason = "Business closed";
    s.confirmationChecked = true;
    return s;
  };
  // The first two cases break two rules at once, so their codes fix the order: offline is reported
  // before a missing reason, and an active request before a missing confirmation. The limit of 500
  // characters applies after trimming: 501 are refused, yet 500 with a space at each end, 502 in
  // all, pass. An approved request blocks a new one and a rejected one does not. A null code means
  // no refusal is expected.
  const struct {
    std::function<void(AccountDeletionState&)> change;
    const char* code;
  } cases[] = {
      {[](AccountDeletionState& s) { s.isOffline = true; s.selectedReason.reset(); }, "offline"},
      {[&](AccountDeletionState& s) { s.latestRequest = approved; s.confirmationChecked = false; },
       "account-deletion-active-request"},
      {[](AccountDeletionState& s) { s.selectedReason.reset(); }, "account-deletion-reason-required"},
      {[](AccountDeletionState& s) { s.selectedReason = "Other"; s.message = "   "; }, "account-deletion-message-required"},
      {[](AccountDeletionState& s) { s.message = QString(501, 'x'); }, "account-deletion-message-too-long"},
      {[](AccountDeletionState& s) { s.confirmationChecked = false; }, "account-deletion-confirmation-required"},
      {[](AccountDeletionState& s) { s.message = " " + QString(500, 'x') + " "; }, nullptr},
      {[&](AccountDeletionState& s) { s.latestRequest = rejected; }, nullptr},
  };
  for (const auto& c : cases) {
    AccountDeletionState s = valid();
    c.change(s);
    const auto refusal = s.submitValidationError();
    if (!c.code) {
      EXPECT_FALSE(refusal.has_value()) << refusal->message.toStdString();
    } else {
      // This must stop the test on failure, because the next line dereferences the refusal.
      ASSERT_TRUE(refusal.has_value()) << c.code;
      EXPECT_EQ(refusal->code, QString(c.code));
    }
  }
}

class AccountDeletionTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    app = std::make_unique<test::ProgramInstance>(file("backend"), file("a"));
    app->signIn("u1", "Asha", "asha@example.com");
    admin = test::adminStore(file("backend"));
    controller = app->read(accountDeletionControllerProvider);
  }
  // "Other" makes a message mandatory, and the padding around it lets a test see that the stored
  // text is trimmed.
  void fillForm() {
    controller->selectReason("Other");
    controller->updateMessage("  Moving abroad  ");
    controller->toggleConfirmation(true);
  }
  SecurityInfo info() {
    SecurityInfo i;
    i.email = "asha@example.com";
    i.activeBusinessId = "b1";
    return i;
  }
  // Reads through the admin store, so the result is what the backend holds and not the
  // controller's copy.
  ValueMap stored(const QString& id) { return runTask(admin->doc("account_deletion_requests/" + id).get()).data; }

  std::unique_ptr<test::ProgramInstance> app;
  std::shared_ptr<backend::EmbeddedDocumentStore> admin;
  std::shared_ptr<AccountDeletionController> controller;
};

TEST_F(AccountDeletionTest, SubmitStoresAPendingRequestAndASecondIsRefused) {
  fillForm();
  ASSERT_TRUE(runTask(controller->submitRequest(info()))) << controller->state().error->message.toStdString();
  const AccountDeletionState after = controller->state();
  EXPECT_EQ(after.successMessage, QString("Your account deletion request has been submitted."));
  EXPECT_FALSE(after.selectedReason.has_value());
  EXPECT_TRUE(after.message.isEmpty());
  ASSERT_TRUE(after.latestRequest.has_value());
  const ValueMap data = stored(after.latestRequest->requestId);
  // Pins the exact number of stored fields, so adding or dropping one must be matched here.
  EXPECT_EQ(data.size(), 20);
  EXPECT_EQ(data.value("status"), Value("pending"));
  EXPECT_EQ(data.value("message"), Value("Moving abroad"));
  EXPECT_EQ(data.value("uid"), Value("u1"));
  EXPECT_TRUE(data.value("createdAt").isTimestamp());
  EXPECT_TRUE(data.value("adminNote").isNull());

  // The backend still holds a pending request, whatever the form believes.
  controller->syncLatestRequest(std::nullopt);
  fillForm();
  EXPECT_FALSE(runTask(controller->submitRequest(info())));
  // With the latest request cleared, the form's own check passes and would otherwise have answered
  // "account-deletion-active-request". This different code shows that the refusal came from the
  // later look at the backend.
  EXPECT_EQ(controller->state().error->code, QString("account-deletion-request-pending"));
}

TEST_F(AccountDeletionTest, TwoSubmissionsAtOnceMakeOneRequest) {
  auto repository = app->read(accountDeletionRepositoryProvider);
  AccountDeletionSubmission submission;
  submission.uid = "u1";
  submission.email = "asha@example.com";
  submission.reason = "Other";
  submission.message = QString("Moving abroad");
  // Both start before either has written: each finds no pending request in
  // its first look, and only the transaction tells them apart.
  auto outcome = [](std::shared_ptr<AccountDeletionRepository> repo,
                    AccountDeletionSubmission s) -> QCoro::Task<QString> {
    // The repository and submission are by-value parameters, so the coroutine keeps its own copies
    // across the suspension. Turning the exception into a string lets both outcomes be compared as
    // plain results.
    try {
      co_await repo->submitRequest(std::move(s));
    } catch (const AppException& e) {
      co_return e.codeOr();
    }
    co_return QString("stored");
  };
  // A QCoro task starts running when it is called, so both calls must precede the first runTask.
  // Finishing one before creating the other would test only submissions in sequence.
  QCoro::Task<QString> first = outcome(repository, submission);
  QCoro::Task<QString> second = outcome(repository, submission);
  const QStringList results{runTask(std::move(first)), runTask(std::move(second))};
  // Either submission may win, so the outcomes are counted and not matched to a position.
  EXPECT_EQ(results.count("stored"), 1) << results.join(", ").toStdString();
  EXPECT_EQ(results.count("account-deletion-request-pending"), 1) << results.join(", ").toStdString();
  EXPECT_EQ(runTask(admin->collection("account_deletion_requests").get()).docs.size(), 1u);

  // Once that request is cancelled, a new one may be made.
  const QString id = runTask(admin->collection("account_deletion_requests").get()).docs.front().id;
  runTask(repository->cancelRequest(id, "u1"));
  EXPECT_EQ(runTask(outcome(repository, submission)), "stored");
}

TEST_F(AccountDeletionTest, CancelOnlyWhilePendingAndARacingApprovalStands) {
  fillForm();
  ASSERT_TRUE(runTask(controller->submitRequest(info())));
  // This copy keeps its pending status while the stored document changes, so the refusal below has
  // to rest on the stored status.
  const AccountDeletionRequest held = *controller->state().latestRequest;

  // The reviewer approves after the screen showed the request as pending.
  runTask(admin->doc("account_deletion_requests/" + held.requestId).update(ValueMap{{"status", "approved"}}));
  EXPECT_FALSE(runTask(controller->cancelRequest(held)));
  EXPECT_EQ(controller->state().error->message, "This account deletion request can no longer be cancelled.");
  EXPECT_EQ(controller->state().error->code, QString("account-deletion-cancel-not-allowed"));
  EXPECT_FALSE(controller->state().successMessage.has_value());
  EXPECT_EQ(stored(held.requestId).value("status"), Value("approved"));

  // Putting the stored status back to pending lets the same held copy be cancelled.
  runTask(admin->doc("account_deletion_requests/" + held.requestId).update(ValueMap{{"status", "pending"}}));
  EXPECT_TRUE(runTask(controller->cancelRequest(held)));
  EXPECT_EQ(controller->state().successMessage, QString("Your account deletion request has been cancelled."));
  const ValueMap cancelled = stored(held.requestId);
  EXPECT_EQ(cancelled.value("status"), Value("cancelled_by_user"));
  EXPECT_TRUE(cancelled.value("cancelledAt").isTimestamp());
}

TEST_F(AccountDeletionTest, NobodySignedInActsForNobody) {
  // Signing out leaves the user id in local storage, so this separates the two sources of
  // identity: a submit that relied on the stored id would go through as "u1".
  runTask(app->firebase->auth()->signOut());
  ASSERT_TRUE(app->storage->currentUserId().has_value());  // the last user is still stored
  fillForm();
  EXPECT_FALSE(runTask(controller->submitRequest(info())));
  EXPECT_EQ(controller->state().error->code, QString("missing-auth-user"));
  EXPECT_EQ(runTask(admin->collection("account_deletion_requests").get()).size(), 0);
}

TEST_F(AccountDeletionTest, RulesAllowOnlyTheOwnersPendingRequestAndItsCancellation) {
  auto store = app->store();
  // True only for a backend refusal with the code "permission-denied". Success or another backend
  // code gives false, and other exception types escape and fail the test.
  const auto denied = [](QCoro::Task<void> task) {
    try {
      runTask(std::move(task));
    } catch (const BackendException& e) {
      return e.code() == "permission-denied";
    }
    return false;
  };
  // The app may create this document as it stands, as the unguarded set below shows. Each variant
  // differs from it in one field, so a denial can be traced to that field.
  const ValueMap base{{"uid", "u1"}, {"status", "pending"}, {"reason", "Business closed"},
                      {"createdAt", backend::FieldValue::serverTimestamp()}};
  ValueMap forOther = base;
  forOther.insert("uid", "u2");
  ValueMap approved = base;
  approved.insert("status", "approved");
  ValueMap reviewed = base;
  reviewed.insert("adminNote", "ok");
  EXPECT_TRUE(denied(store->doc("account_deletion_requests/r1").set(forOther)));
  EXPECT_TRUE(denied(store->doc("account_deletion_requests/r1").set(approved)));
  EXPECT_TRUE(denied(store->doc("account_deletion_requests/r1").set(reviewed)));
  runTask(store->doc("account_deletion_requests/r1").set(base));

  runTask(admin->doc("account_deletion_requests/r2").set(forOther));
  // The read yields a value but the helper takes a task without one, so a small coroutine awaits
  // it and drops the result. The admin store could write this document for "u2", though the app
  // was denied the same content.
  EXPECT_TRUE(denied([](auto s) -> QCoro::Task<void> { co_await s->doc("account_deletion_requests/r2").get(); }(store)));
  EXPECT_TRUE(denied(store->doc("account_deletion_requests/r1").update(ValueMap{{"status", "approved"}})));
  // Apart from the changed reason, these are the fields of the cancellation accepted below, so the
  // extra field alone causes the denial.
  EXPECT_TRUE(denied(store->doc("account_deletion_requests/r1").update(
      ValueMap{{"status", "cancelled_by_user"}, {"reason", "changed"},
               {"cancelledAt", backend::FieldValue::serverTimestamp()},
               {"updatedAt", backend::FieldValue::serverTimestamp()}})));
  EXPECT_TRUE(denied(store->doc("account_deletion_requests/r1").remove()));
  // The request must still be pending here, which depends on the earlier updates and the removal
  // having been denied.
  runTask(store->doc("account_deletion_requests/r1").update(
      ValueMap{{"status", "cancelled_by_user"}, {"cancelledAt", backend::FieldValue::serverTimestamp()},
               {"updatedAt", backend::FieldValue::serverTimestamp()}}));
  // Once cancelled it stays so.
  EXPECT_TRUE(denied(store->doc("account_deletion_requests/r1").update(
      ValueMap{{"status", "pending"}, {"updatedAt", backend::FieldValue::serverTimestamp()}})));
}

}  // namespace
}  // namespace zk
