/*
 * Adds one play to a tutorial's counter on behalf of a signed-in caller. The handler checks the
 * caller, then the id, then the stored document, and each refusal throws a BackendException with
 * its own code before anything is written. Registration keeps only the function that yields the
 * store, so the store is asked for on each accepted call.
 */
#include "core/platform/video_tutorial_functions.h"

#include "platform/errors.h"

namespace zk {
namespace {

QCoro::Task<Value> recordVideoTutorialPlay(std::function<std::shared_ptr<backend::DocumentStore>()> backendStore,
                                           FunctionCallContext context, Value data) {
  if (context.uid.isEmpty())
    throw BackendException(QStringLiteral("unauthenticated"), QStringLiteral("Sign in to record a play."),
                           QStringLiteral("firebase_functions"));
  const QString tutorialId = data.asMap().value(QStringLiteral("tutorialId")).toString().trimmed();
  // The id becomes part of a document path, so a slash would reach elsewhere: "a/b/c" would name
  // video_tutorials/a/b/c. An id of blanks alone is empty after the trim.
  if (tutorialId.isEmpty() || tutorialId.contains(QLatin1Char('/')))
    throw BackendException(QStringLiteral("invalid-argument"), QStringLiteral("A tutorial id is required."),
                           QStringLiteral("firebase_functions"));
  auto store = backendStore();
  const backend::DocumentReference ref = store->doc(QStringLiteral("video_tutorials/") + tutorialId);
  const backend::DocumentSnapshot snapshot = co_await ref.get(backend::Source::Server);
  // A missing document, a missing or non-boolean isActive and a false one all get the same answer.
  const Value* active = snapshot.data.find(QStringLiteral("isActive"));
  if (!snapshot.exists || !active || !active->isBool() || !active->toBool())
    throw BackendException(QStringLiteral("not-found"), QStringLiteral("Tutorial not found."),
                           QStringLiteral("firebase_functions"));
  ValueMap change;
  // An increment, not a number worked out from the snapshot, so plays recorded at the same time do
  // not overwrite each other.
  change.insert(QStringLiteral("playCount"), backend::FieldValue::increment(1));
  co_await ref.update(std::move(change));
  ValueMap answer;
  answer.insert(QStringLiteral("ok"), Value(true));
  co_return Value(std::move(answer));
}

}  // namespace

void registerVideoTutorialFunctions(EmbeddedCloudFunctions& functions,
                                    std::function<std::shared_ptr<backend::DocumentStore>()> backendStore) {
  functions.registerHandler(QStringLiteral("recordVideoTutorialPlay"),
                            [backendStore](FunctionCallContext context, Value data) {
                              return recordVideoTutorialPlay(backendStore, std::move(context), std::move(data));
                            });
}

}  // namespace zk
