#include "server/commit_replies.h"

#include <exception>

namespace zk::server {

CommitReplies::CommitReplies() { clock_.start(); }

void CommitReplies::forgetOld(qint64 now) {
  while (!order_.empty() && (now - order_.front().first >= kKeptMs || kept_.size() > kMaxKept)) {
    const auto it = kept_.constFind(order_.front().second);
    // A key asked again later sits further back in the order as well.
    if (it != kept_.cend() && it->at == order_.front().first) kept_.erase(it);
    order_.pop_front();
  }
}

QCoro::Task<ApiReply> CommitReplies::answerOnce(QString uid, QString key, std::function<QCoro::Task<ApiReply>()> call) {
  if (key.size() > kMaxKeyLength) {
    co_return ApiReply::error(QStringLiteral("invalid-argument"), QStringLiteral("The idempotency key is too long."));
  }
  const qint64 now = clock_.elapsed();
  forgetOld(now);
  const QString slot = uid + QLatin1Char('\n') + key;
  if (const auto it = kept_.constFind(slot); it != kept_.cend()) {
    Completer<ApiReply> earlier = it->reply;
    co_return co_await earlier;
  }
  Completer<ApiReply> reply;
  kept_.insert(slot, Kept{reply, now});
  order_.emplace_back(now, slot);
  std::exception_ptr failure;
  ApiReply answer;
  try {
    QCoro::Task<ApiReply> running = call();
    answer = co_await running;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // Nothing to answer a repeat with: it runs afresh.
    kept_.remove(slot);
    reply.fail(failure);
    std::rethrow_exception(failure);
  }
  reply.complete(answer);
  co_return answer;
}

}  // namespace zk::server
