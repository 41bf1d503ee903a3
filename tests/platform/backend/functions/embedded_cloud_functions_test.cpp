/*
 * Runs registered handlers through an in-process function registry and checks both the values and
 * the error codes that come back. Calls and handlers are coroutines; runTask drives each one on
 * the event loop, so a result or exception reaches the test as if the call were synchronous.
 */
#include "platform/backend/functions/embedded_cloud_functions.h"

#include <gtest/gtest.h>

#include "platform/backend/auth/task_runner.h"
#include "platform/errors.h"

namespace zk {
namespace {

// Gives an empty string when the call succeeds, so a missing error fails the caller's comparison.
// Exceptions of other types pass through and fail the test.
QString callError(CloudFunctions& functions, const QString& name, const Value& data = {}) {
  try {
    test::runTask(functions.call(name, data));
  } catch (const BackendException& e) {
    EXPECT_EQ(e.component(), "cloud_functions");
    return e.code();
  }
  return {};
}

TEST(EmbeddedCloudFunctionsTest, CallsTheRegisteredHandlerWithTheCallerAndTheData) {
  QString uid = "uid-1";
  EmbeddedCloudFunctions functions([&] { return uid; });
  functions.registerHandler("recordVideoTutorialPlay",
                            [](FunctionCallContext context, Value data) -> QCoro::Task<Value> {
                              co_return Value(ValueMap{{"uid", context.uid}, {"videoId", data["videoId"]},
                                                       {"counted", true}});
                            });
  const Value result = test::runTask(functions.call("recordVideoTutorialPlay", ValueMap{{"videoId", "v7"}}));
  EXPECT_EQ(result, Value(ValueMap{{"uid", "uid-1"}, {"videoId", "v7"}, {"counted", true}}));
  // The lambda refers to uid itself, so the existing registration sees the empty caller on its
  // next call.
  uid.clear();
  EXPECT_EQ(test::runTask(functions.call("recordVideoTutorialPlay", ValueMap{}))["uid"], Value(""));
}

TEST(EmbeddedCloudFunctionsTest, ErrorsCarryTheirCodes) {
  EmbeddedCloudFunctions functions;
  functions.registerHandler("refuses", [](FunctionCallContext, Value) -> QCoro::Task<Value> {
    throw BackendException("invalid-argument", "videoId is required", "cloud_firestore");
    // Not reached, but it makes the lambda a coroutine, so the throw happens inside the task.
    co_return Value();
  });
  functions.registerHandler("crashes", [](FunctionCallContext, Value) -> QCoro::Task<Value> {
    throw std::runtime_error("boom");
    co_return Value();
  });
  EXPECT_EQ(callError(functions, "missing"), "not-found");
  // The handler's code is kept while its component is replaced: callError expects cloud_functions,
  // not cloud_firestore.
  EXPECT_EQ(callError(functions, "refuses"), "invalid-argument");
  EXPECT_EQ(callError(functions, "crashes"), "internal");
}

}  // namespace
}  // namespace zk
