// The answers to commits that named an idempotency key. A commit that
// arrives again (its answer was lost on the way, so the program sent it once
// more) gets the first one's answer and is not applied twice, also after the
// server restarted and on another server process over the same documents:
// the answer is kept as a record among the user's own documents
// (users/{uid}/zk_commit_replies/{key's hash}), written in the commit's own
// transaction, so the commit and its record land together or not at all.
// No request may read or write a record (AccessRules::baseline): the server
// reads and writes them past the rules, as the store's owner.
// Only final answers are kept (done, or refused for good); a commit that
// failed for a passing reason ("unavailable", "aborted", ...) may be sent
// again and run then. The key is bound to a hash of the request: the same key
// with another request is refused, never applied nor answered as the first.
// A repeat that arrives while the first still runs in this process waits for
// it; the answers of this process are kept in memory too, in front of the
// records.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <deque>
#include <memory>

#include "platform/async/completer.h"
#include "server/document_api.h"

namespace zk::server {

class CommitReplies {
 public:
  // A key's answer is kept as long as a program may still send it again.
  static constexpr qint64 kKeptMs = 24LL * 60 * 60 * 1000;
  // A repeat first sent longer ago than this is refused, unapplied: its first
  // answer may have been swept already. Under kKeptMs, so that a record a
  // repeat could still find is never swept from under it.
  static constexpr qint64 kMaxRepeatAgeMs = kKeptMs - 60LL * 60 * 1000;
  static constexpr qsizetype kMaxKeptInMemory = 64 * 1024;
  // A key longer than this is refused.
  static constexpr qsizetype kMaxKeyLength = 128;
  // A user's records older than kKeptMs are swept as the user commits, at
  // most this often and this many at a time.
  static constexpr qint64 kSweepEveryMs = 60LL * 60 * 1000;
  static constexpr int kSweptAtOnce = 100;

  // One keyed commit call. ageMs: how long ago the program first sent it, as
  // the program tells (0 when it does not).
  struct Call {
    QString uid;
    QString key;
    qint64 ageMs = 0;
    QString path;
    QByteArray body;
    std::shared_ptr<backend::DocumentStore> store;
  };

  // The answer of the call: run now, or the one a call with the same key got
  // (or will get) within kKeptMs. Time comes from the injectable clock.
  QCoro::Task<ApiReply> answerOnce(Call call);

  // Where the answer of uid's key is recorded.
  static QString recordPath(const QString& uid, const QString& key);
  // Whether an answer is final, and so kept for the key's repeats.
  static bool isFinal(const ApiReply& reply);

 private:
  QCoro::Task<ApiReply> settle(Call call, QByteArray requestHash);
  void forgetOld(qint64 now);
  void sweepSoon(const QString& uid, const std::shared_ptr<backend::DocumentStore>& store, qint64 now);

  struct Kept {
    Completer<ApiReply> reply;
    QByteArray requestHash;
    qint64 at = 0;
  };
  QHash<QString, Kept> kept_;
  std::deque<std::pair<qint64, QString>> order_;  // oldest first
  QHash<QString, qint64> sweptAt_;                // by uid
};

}  // namespace zk::server
