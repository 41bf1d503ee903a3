// The answers to commits that named an idempotency key, kept for a while:
// a commit that arrives again (its connection closed before the answer got
// back, so the program sent it once more) gets the first one's answer and
// is not applied twice. A repeat that arrives while the first still runs
// waits for it.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include <deque>
#include <functional>

#include "platform/async/completer.h"
#include "server/document_api.h"

namespace zk::server {

class CommitReplies {
 public:
  static constexpr int kKeptMs = 10 * 60 * 1000;
  static constexpr qsizetype kMaxKept = 64 * 1024;
  // A key longer than this is refused.
  static constexpr qsizetype kMaxKeyLength = 128;

  CommitReplies();

  // The answer of the call under key (per user): run now, or the one a call
  // with the same key got (or will get) within the last kKeptMs.
  QCoro::Task<ApiReply> answerOnce(QString uid, QString key, std::function<QCoro::Task<ApiReply>()> call);

 private:
  void forgetOld(qint64 now);

  struct Kept {
    Completer<ApiReply> reply;
    qint64 at = 0;
  };
  QHash<QString, Kept> kept_;
  std::deque<std::pair<qint64, QString>> order_;  // oldest first
  QElapsedTimer clock_;
};

}  // namespace zk::server
