// The document store of a shared backend: every call goes to
// zorvikavro-server over HTTPS, listeners over one WebSocket. The server
// checks each call against the access rules for the user its session token
// names. Offline (the server does not answer), Source::Default and
// Source::Cache reads answer from the documents this store last saw, marked
// fromCache; everything else fails with "unavailable". Listeners resume by
// themselves once the server answers again, with change sets against what
// they last delivered; so does a listener the server answered with
// "unavailable" (it is up without its database): it is not ended but sent
// again. While the server does not answer or cannot serve, the store looks
// again by itself, with a growing pause (the waiting listeners, else a read
// of the user's own document), so that a quiet program learns of the
// server's return too.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

#include "platform/async/clock.h"
#include "platform/backend/document_store.h"
#include "platform/backend/remote/server_reachability.h"

namespace zk::backend {

class RemoteDocumentStore final : public DocumentStore {
 public:
  struct Options {
    // https://host:port of the server.
    QUrl serverUrl;
    // When set, the server must present exactly this certificate (a
    // self-signed one is then accepted); otherwise the system's authorities
    // decide.
    QByteArray pinnedCertificate;  // DER; empty for none
    // The session token for the signed-in user (never called while signed
    // out). Its failure fails the call.
    std::function<QCoro::Task<QString>(QString uid)> sessionToken;
    // A new token when the server refused `refused` (see remote_http.h); a
    // call or a listener is then sent once more with it. Without it a
    // refusal fails the call.
    std::function<QCoro::Task<QString>(QString uid, QString refused)> renewSessionToken;
    int requestTimeoutMs = 15'000;
    // How long a commit goes on being sent again while its answer does not
    // come; past it the commit fails with "deadline-exceeded", its outcome
    // unknown (never "unavailable", which tells it was not saved).
    int commitWaitMs = 60'000;
    // The first pause before a lost listener socket is opened again; it
    // doubles up to maxReconnectDelayMs.
    int reconnectDelayMs = 250;
    int maxReconnectDelayMs = 5'000;
    // The first pause before the store looks again whether a server that did
    // not answer, or could not serve, serves again; it doubles up to
    // maxRecoveryDelayMs, so the return is seen within that much.
    int recoveryDelayMs = 1'000;
    int maxRecoveryDelayMs = 8'000;
    // The clock of those pauses; defaultClock() when null.
    Clock* clock = nullptr;
  };

  explicit RemoteDocumentStore(Options options);
  ~RemoteDocumentStore() override;
  RemoteDocumentStore(const RemoteDocumentStore&) = delete;
  RemoteDocumentStore& operator=(const RemoteDocumentStore&) = delete;

  // Whether the server answered the last call (true before the first).
  bool isOnline() const;
  // The same, with a signal when it changes; lives as long as the store.
  std::shared_ptr<ServerReachability> reachability() const;

  QCoro::Task<DocumentSnapshot> getDocument(QString path, Source source) override;
  QCoro::Task<std::vector<DocumentSnapshot>> getDocuments(std::vector<QString> paths, Source source) override;
  QCoro::Task<QuerySnapshot> runQuery(QueryPlan queryPlan, Source source) override;
  QCoro::Task<std::int64_t> runCount(QueryPlan queryPlan) override;
  QCoro::Task<void> commitWrites(std::vector<WriteOp> writes) override;
  ListenerRegistration listenDocument(const QString& path, DocumentListener onNext,
                                      ErrorListener onError) override;
  ListenerRegistration listenQuery(const QueryPlan& queryPlan, QueryListener onNext,
                                   ErrorListener onError) override;

 protected:
  QCoro::Task<bool> commitTransaction(std::vector<Transaction::Read> reads,
                                      std::vector<WriteOp> writes) override;

 private:
  struct Impl;
  std::shared_ptr<Impl> d;
};

}  // namespace zk::backend
