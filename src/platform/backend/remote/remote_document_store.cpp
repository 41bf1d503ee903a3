#include "platform/backend/remote/remote_document_store.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <map>

#include "platform/async/completer.h"
#include "platform/async/fire_and_forget.h"
#include "platform/backend/remote/remote_http.h"
#include "platform/backend/remote/wire_protocol.h"
#include "platform/backend/store/query_matcher.h"
#include "platform/backend/store/value_codec.h"
#include "platform/modules/network_module.h"

namespace zk::backend {

namespace {

[[noreturn]] void serverUnavailable() {
  throwStoreError(ErrorCode::Unavailable, remote::kServerUnreachableMessage);
}

// The member an answer must carry, of the type it must have: anything else
// is an answer that cannot be read ("unavailable"), never an empty one.
QJsonValue requiredMember(const QJsonObject& answer, const QString& name, QJsonValue::Type type) {
  QJsonValue v = answer.value(name);
  if (v.type() != type) wire::throwUnreadableAnswer();
  return v;
}

// A document of an answer; a malformed one is the answer's fault.
DocumentSnapshot answeredSnapshot(const QJsonValue& v, QByteArray* record) {
  try {
    return wire::decodeSnapshot(v, record);
  } catch (const BackendException&) {
    wire::throwUnreadableAnswer();
  }
}

// Each attempt of a commit is its own: a transaction run again after a
// conflict sends new writes under a new key.
QByteArray newCommitKey() { return QUuid::createUuid().toByteArray(QUuid::WithoutBraces); }

}  // namespace

// Thrown inside the store when the server did not answer at all.
struct RemoteNetworkDown {};

struct RemoteDocumentStore::Impl {
  Options options;
  RemoteDocumentStore* store = nullptr;
  // This object, for callbacks that may outlive it.
  std::weak_ptr<Impl> self_;
  remote::ServerConnections network;
  // Whether the server answers, and the signal of its changes.
  std::shared_ptr<ServerReachability> online = std::make_shared<ServerReachability>();
  // The documents last seen, by path, for reads while the server is away:
  // kept as the records they came in, decoded only when read from here.
  struct Cached {
    std::int64_t revision = 0;
    QByteArray record;
  };
  QHash<QString, Cached> cache;

  struct Listener {
    bool forDocument = true;
    QString path;
    QueryPlan plan;
    DocumentListener onDocument;
    QueryListener onQuery;
    ErrorListener onError;
    bool delivered = false;
    // The server answered it with "unavailable": it is sent again once the
    // server may serve again.
    bool waiting = false;
    // The token its listen message carried, and whether the server's refusal
    // of a token has been answered with a renewed one already.
    QString token;
    bool renewed = false;
    DocumentSnapshot lastDocument;
    std::vector<DocumentSnapshot> lastDocs;
  };
  std::map<qint64, Listener> listeners;
  qint64 nextListenerId = 1;
  std::unique_ptr<modules::MessageSocket> socket;
  QTimer reconnect;
  int reconnectDelay = 0;
  // While one of this store's writes is on its way, and for a short beat
  // after the last one returns, listener messages wait: the caller of a write
  // sees it finish, and runs on, before any snapshot it caused. The beat
  // covers the snapshot that arrives just behind the write's answer.
  static constexpr int kHoldAfterWriteMs = 25;
  int writesInFlight = 0;
  std::vector<QString> heldMessages;
  bool flushPending = false;

  bool holdingMessages() const { return writesInFlight > 0 || flushPending || !heldMessages.empty(); }

  // ---- the server's return ------------------------------------------------------

  // While the server does not answer or cannot serve, the store looks again
  // after a pause that doubles each time: the waiting listeners are sent
  // again (their answers tell), or, with none, the user's own document is
  // read. A listener's answer or any call served ends the looking.
  TimerHandle recovery;
  int recoveryDelay = 0;
  bool probing = false;

  Clock& clock() const { return options.clock ? *options.clock : defaultClock(); }

  void scheduleRecovery() {
    if (!store || recovery.isActive() || probing) return;
    recoveryDelay = recoveryDelay == 0 ? options.recoveryDelayMs
                                       : std::min(recoveryDelay * 2, options.maxRecoveryDelayMs);
    std::weak_ptr<Impl> weak = self_;
    recovery = clock().singleShot(std::chrono::milliseconds(recoveryDelay), [weak] {
      if (auto d = weak.lock()) d->recover();
    });
  }

  // Reachability changed: looking starts when the server fails, and stops
  // (the waiting listeners sent at once) when it works again.
  void followReachability() {
    if (!online->isWorking()) {
      scheduleRecovery();
      return;
    }
    recovery.cancel();
    recoveryDelay = 0;
    resendWaiting();
  }

  void recover() {
    if (resendWaiting()) return;
    if (online->isWorking()) {
      recoveryDelay = 0;
      return;
    }
    // Signed out nothing is asked; the next call tells.
    if (store->currentUserId().isEmpty()) return;
    fireAndForget(probe(self_.lock()), QStringLiteral("Shared server check"));
  }

  // Sends every waiting listener again; false when none waited.
  bool resendWaiting() {
    std::vector<qint64> ids;
    for (auto& [id, listener] : listeners) {
      if (!listener.waiting) continue;
      listener.waiting = false;
      ids.push_back(id);
    }
    auto self = self_.lock();
    for (qint64 id : ids) sendListen(self, id);
    return !ids.empty();
  }

  static QCoro::Task<void> probe(std::shared_ptr<Impl> d) {
    d->probing = true;
    try {
      const QJsonObject body{{QStringLiteral("path"), QStringLiteral("users/") + d->store->currentUserId()},
                             {QStringLiteral("source"), wire::sourceName(Source::Server)}};
      QCoro::Task<Documents> read = d->readCall(QStringLiteral("/v1/get"), body, true);
      co_await read;
    } catch (...) {
      // Whatever came is in the reachability now.
    }
    d->probing = false;
    if (d->store && !d->online->isWorking()) d->scheduleRecovery();
  }

  struct WriteInFlight {
    explicit WriteInFlight(std::shared_ptr<Impl> impl) : d(std::move(impl)) { ++d->writesInFlight; }
    ~WriteInFlight() {
      if (--d->writesInFlight > 0) return;
      d->flushPending = true;
      std::weak_ptr<Impl> weak = d;
      QTimer::singleShot(kHoldAfterWriteMs, [weak] {
        auto self = weak.lock();
        if (!self || self->writesInFlight > 0) return;
        self->flushPending = false;
        std::vector<QString> held = std::move(self->heldMessages);
        self->heldMessages.clear();
        for (const QString& text : held) self->received(text);
      });
    }
    WriteInFlight(const WriteInFlight&) = delete;
    WriteInFlight& operator=(const WriteInFlight&) = delete;
    std::shared_ptr<Impl> d;
  };

  // record: the document's data as it came (wire::decodeSnapshot), perhaps
  // a view of the answer. A document read again unchanged, as a list's
  // page mostly is, keeps the copy it has.
  void remember(const DocumentSnapshot& s, const QByteArray& record) {
    if (!s.exists) {
      cache.remove(s.path);
      return;
    }
    auto it = cache.find(s.path);
    if (it != cache.end() && it->revision == s.revision && it->record == record) return;
    // A deep copy: the record may only view the answer's bytes.
    cache.insert(s.path, Cached{s.revision, QByteArray(record.constData(), record.size())});
  }

  static DocumentSnapshot cachedSnapshot(const QString& path, const Cached* cached) {
    DocumentSnapshot s;
    s.path = path;
    s.id = path.section(QLatin1Char('/'), -1);
    s.metadata.fromCache = true;
    if (cached) {
      s.exists = true;
      s.revision = cached->revision;
      s.data = store::decodeDocument(cached->record);
    }
    return s;
  }

  DocumentSnapshot cachedDocument(const QString& path) const {
    const auto it = cache.constFind(path);
    return cachedSnapshot(path, it == cache.constEnd() ? nullptr : &it.value());
  }

  // Each cached document is read by the fields the query looks at; only the
  // answer's are decoded whole.
  QuerySnapshot cachedQuery(const QueryPlan& plan) const {
    const store::NormalizedQuery q = store::normalizeQuery(plan);
    std::vector<std::pair<std::vector<QByteArray>, QHash<QString, Cached>::const_iterator>> found;
    for (auto it = cache.constBegin(); it != cache.constEnd(); ++it) {
      const QString& path = it.key();
      if (!store::inScope(plan, path.left(std::max<qsizetype>(path.lastIndexOf(QLatin1Char('/')), 0)))) continue;
      const ValueMap fields = store::decodeFields(it->record, q.fieldsUsed);
      if (!store::matchesFilters(q, path, fields)) continue;
      auto keys = store::orderKeys(q, path, fields);
      if (!keys || !store::withinCursors(q, *keys)) continue;
      found.emplace_back(std::move(*keys), it);
    }
    std::sort(found.begin(), found.end(),
              [&q](const auto& a, const auto& b) { return store::compareOrderKeys(q, a.first, b.first) < 0; });
    if (q.limit && static_cast<int>(found.size()) > *q.limit) found.resize(static_cast<size_t>(*q.limit));
    if (q.reverseResult) std::reverse(found.begin(), found.end());
    QuerySnapshot out;
    for (const auto& entry : found) out.docs.push_back(cachedSnapshot(entry.second.key(), &entry.second.value()));
    out.docChanges = store::diffResults({}, out.docs);
    out.metadata.fromCache = true;
    return out;
  }

  // The snapshots of a JSON array, each with its record.
  static void decodeDocs(const QJsonValue& array, std::vector<DocumentSnapshot>& docs,
                         std::vector<QByteArray>& records) {
    if (!array.isArray()) wire::throwUnreadableAnswer();
    const QJsonArray list = array.toArray();
    docs.reserve(static_cast<size_t>(list.size()));
    records.reserve(static_cast<size_t>(list.size()));
    for (const QJsonValue& v : list) {
      records.emplace_back();
      docs.push_back(answeredSnapshot(v, &records.back()));
    }
  }

  void rememberAll(const std::vector<DocumentSnapshot>& docs, const std::vector<QByteArray>& records) {
    for (size_t i = 0; i < docs.size(); ++i) remember(docs[i], records[i]);
  }

  QUrl endpoint(const QString& path) const {
    QUrl url = options.serverUrl;
    url.setPath(path);
    return url;
  }

  QCoro::Task<QString> tokenForCurrentUser() {
    const QString uid = store->currentUserId();
    if (uid.isEmpty() || !options.sessionToken) co_return QString();
    QCoro::Task<QString> token = options.sessionToken(uid);
    co_return co_await token;
  }

  // One call. Throws RemoteNetworkDown when the server does not answer, and
  // the server's error as a BackendException. A commit names itself with an
  // idempotency key, so that the server applies it once however often it
  // arrives. accept: the answer the call takes when not JSON.
  QCoro::Task<remote::ServerConnections::Answer> callFor(QString path, QJsonObject body, QByteArray idempotencyKey,
                                                         QByteArray accept) {
    remote::CallSettings settings{options.serverUrl, options.pinnedCertificate, options.requestTimeoutMs};
    settings.idempotencyKey = std::move(idempotencyKey);
    settings.accept = std::move(accept);
    settings.keyedWaitMs = options.commitWaitMs;
    bool unreachable = false;
    bool unconfirmed = false;
    remote::ServerConnections::Answer answer;
    try {
      QCoro::Task<remote::ServerConnections::Answer> post =
          remote::postAs(network, settings, std::move(path), std::move(body), store->currentUserId(),
                         options.sessionToken, options.renewSessionToken);
      answer = co_await post;
    } catch (const remote::ServerUnreachable&) {
      unreachable = true;
    } catch (const remote::AnswerNeverCame&) {
      unconfirmed = true;
    } catch (const BackendException& e) {
      online->setReachable(true);  // it answered, with an error
      online->setServing(e.code() != QLatin1String("unavailable"));
      throw;
    }
    online->setReachable(!unreachable && !unconfirmed);
    if (!unreachable && !unconfirmed) online->setServing(true);
    if (unreachable) throw RemoteNetworkDown{};
    // Never "not saved": it may have been.
    if (unconfirmed) throwStoreError(ErrorCode::DeadlineExceeded, remote::kChangeUnconfirmedMessage);
    co_return answer;
  }

  QCoro::Task<QJsonObject> call(QString path, QJsonObject body, QByteArray idempotencyKey = {}) {
    QCoro::Task<remote::ServerConnections::Answer> post =
        callFor(std::move(path), std::move(body), std::move(idempotencyKey), QByteArray());
    const remote::ServerConnections::Answer answer = co_await post;
    co_return remote::answerObject(answer);
  }

  // records may view body.
  struct Documents {
    std::vector<DocumentSnapshot> docs;
    std::vector<QByteArray> records;
    QByteArray body;
  };

  // A read answered with documents: in their own bytes, or in JSON (a
  // server that does not speak them), the one document under "doc" when one,
  // else the list under "docs".
  QCoro::Task<Documents> readCall(QString path, QJsonObject body, bool one) {
    QCoro::Task<remote::ServerConnections::Answer> post =
        callFor(std::move(path), std::move(body), QByteArray(), QByteArray(wire::kDocumentsContentType));
    const remote::ServerConnections::Answer answer = co_await post;
    Documents out;
    if (answer.contentType == wire::kDocumentsContentType) {
      out.body = answer.body;
      wire::decodeDocumentBytes(out.body, out.docs, out.records);
      if (one && out.docs.size() != 1) wire::throwUnreadableAnswer();
      co_return out;
    }
    const QJsonObject object = remote::answerObject(answer);
    if (one) {
      out.records.emplace_back();
      out.docs.push_back(answeredSnapshot(object.value(QStringLiteral("doc")), &out.records.back()));
    } else {
      decodeDocs(object.value(QStringLiteral("docs")), out.docs, out.records);
    }
    co_return out;
  }

  // ---- listeners -------------------------------------------------------------

  QUrl socketUrl() const {
    QUrl url = endpoint(QStringLiteral("/v1/listen"));
    url.setScheme(url.scheme() == QLatin1String("http") ? QStringLiteral("ws") : QStringLiteral("wss"));
    return url;
  }

  void ensureSocket(const std::shared_ptr<Impl>& self) {
    if (socket) return;
    std::weak_ptr<Impl> weak = self;
    modules::MessageSocket::Handlers handlers;
    handlers.connected = [weak] {
      if (auto d = weak.lock()) {
        d->online->setReachable(true);
        d->reconnectDelay = 0;
        // Sending may end a listener at once (no session): ids first.
        std::vector<qint64> ids;
        for (const auto& entry : d->listeners) ids.push_back(entry.first);
        for (qint64 id : ids) d->sendListen(d, id);
      }
    };
    // A listener socket that breaks, or cannot be opened, is the server not
    // answering just as a failed call is: reachability follows it both ways
    // (connected above), so a quiet program learns of it too.
    handlers.failed = [weak] {
      if (auto d = weak.lock()) d->online->setReachable(false);
    };
    handlers.closed = [weak] {
      if (auto d = weak.lock()) d->scheduleReconnect();
    };
    handlers.received = [weak](const QString& text) {
      auto d = weak.lock();
      if (!d) return;
      if (d->holdingMessages()) {
        d->heldMessages.push_back(text);
      } else {
        d->received(text);
      }
    };
    socket = modules::network().newMessageSocket(options.pinnedCertificate, 256ll * 1024 * 1024, std::move(handlers));
    socket->open(socketUrl());
  }

  void scheduleReconnect() {
    if (listeners.empty() || reconnect.isActive()) return;
    reconnectDelay = reconnectDelay == 0 ? options.reconnectDelayMs
                                         : std::min(reconnectDelay * 2, options.maxReconnectDelayMs);
    reconnect.start(reconnectDelay);
  }

  void reopen(const std::shared_ptr<Impl>& self) {
    if (listeners.empty()) return;
    // The old socket closes without a word to this store.
    socket.reset();
    ensureSocket(self);
  }

  void sendListen(const std::shared_ptr<Impl>& self, qint64 id) {
    std::weak_ptr<Impl> weak = self;
    fireAndForget(sendListenWithToken(weak, id), QStringLiteral("Listener start"));
  }

  static QCoro::Task<void> sendListenWithToken(std::weak_ptr<Impl> weak, qint64 id) {
    QString token;
    std::optional<BackendException> refused;
    {
      auto d = weak.lock();
      if (!d) co_return;
      try {
        QCoro::Task<QString> tokenTask = d->tokenForCurrentUser();
        token = co_await tokenTask;
      } catch (const BackendException& e) {
        refused = e;
      }
    }
    auto d = weak.lock();
    if (!d) co_return;
    // Without a session the listener cannot start: it hears why.
    if (refused) {
      d->finishListener(id, *refused);
      co_return;
    }
    if (!d->socket || !d->socket->isConnected()) co_return;
    auto it = d->listeners.find(id);
    if (it == d->listeners.end()) co_return;
    it->second.token = token;
    QJsonObject message{{QStringLiteral("op"), QStringLiteral("listen")}, {QStringLiteral("id"), id}};
    if (!token.isEmpty()) message.insert(QStringLiteral("token"), token);
    if (it->second.forDocument) {
      message.insert(QStringLiteral("path"), it->second.path);
    } else {
      message.insert(QStringLiteral("query"), wire::encodeQuery(it->second.plan));
    }
    d->socket->send(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
  }

  void finishListener(qint64 id, const BackendException& e) {
    auto it = listeners.find(id);
    if (it == listeners.end()) return;
    ErrorListener onError = std::move(it->second.onError);
    listeners.erase(it);
    if (onError) onError(e);
  }

  // The server refused a listener's session: renewed once, the listener is
  // sent again; failing that it ends with the refusal.
  static QCoro::Task<void> renewAndListen(std::weak_ptr<Impl> weak, qint64 id, QString refusedToken,
                                          BackendException refusal) {
    std::optional<BackendException> failed;
    {
      auto d = weak.lock();
      if (!d) co_return;
      try {
        QCoro::Task<QString> renewal = d->options.renewSessionToken(d->store->currentUserId(), refusedToken);
        co_await renewal;
      } catch (const BackendException& e) {
        failed = e;
      } catch (const remote::ServerUnreachable&) {
        failed = refusal;
      }
    }
    auto d = weak.lock();
    if (!d) co_return;
    if (failed) {
      d->finishListener(id, *failed);
      co_return;
    }
    if (d->listeners.count(id)) d->sendListen(d, id);
  }

  void sendUnlisten(qint64 id) {
    if (!socket || !socket->isConnected()) return;
    const QJsonObject message{{QStringLiteral("op"), QStringLiteral("unlisten")}, {QStringLiteral("id"), id}};
    socket->send(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
  }

  void received(const QString& text) {
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    const qint64 id = message.value(QStringLiteral("id")).toInteger(-1);
    auto it = listeners.find(id);
    if (it == listeners.end()) return;
    Listener& listener = it->second;
    try {
      if (message.contains(QStringLiteral("error"))) {
        const QJsonObject error = message.value(QStringLiteral("error")).toObject();
        const BackendException e(error.value(QStringLiteral("code")).toString(QStringLiteral("unknown")),
                                 error.value(QStringLiteral("message")).toString());
        if (e.code() == QLatin1String("unauthenticated") && !listener.renewed && !listener.token.isEmpty() &&
            options.renewSessionToken && !self_.expired()) {
          listener.renewed = true;
          fireAndForget(renewAndListen(self_, id, listener.token, e), QStringLiteral("Listener session renewal"));
          return;
        }
        // Up without its records: the listener waits for them, as it waits
        // for a server that does not answer.
        if (e.code() == QLatin1String("unavailable")) {
          listener.waiting = true;
          online->setReachable(true);
          online->setServing(false);
          scheduleRecovery();
          return;
        }
        ErrorListener onError = std::move(listener.onError);
        listeners.erase(it);
        if (onError) onError(e);
        return;
      }
      // An answer with documents: the server serves.
      listener.waiting = false;
      online->setReachable(true);
      online->setServing(true);
      if (listeners.find(id) == listeners.end()) return;
      if (listener.forDocument) {
        QByteArray record;
        const DocumentSnapshot snap = answeredSnapshot(message.value(QStringLiteral("doc")), &record);
        if (listener.delivered && snap.exists == listener.lastDocument.exists &&
            snap.revision == listener.lastDocument.revision)
          return;  // the same state again, after the socket came back
        remember(snap, record);
        listener.delivered = true;
        listener.renewed = false;
        listener.lastDocument = snap;
        DocumentListener onNext = listener.onDocument;
        onNext(snap);
        return;
      }
      QuerySnapshot result;
      std::vector<QByteArray> records;
      decodeDocs(message.value(QStringLiteral("docs")), result.docs, records);
      result.docChanges = store::diffResults(listener.delivered ? listener.lastDocs : std::vector<DocumentSnapshot>{},
                                             result.docs);
      if (listener.delivered && result.docChanges.empty()) return;
      rememberAll(result.docs, records);
      listener.delivered = true;
      listener.renewed = false;
      listener.lastDocs = result.docs;
      QueryListener onNext = listener.onQuery;
      onNext(result);
    } catch (const BackendException&) {
      // An answer that cannot be read: the listener waits for the next one.
    }
  }

  ListenerRegistration addListener(const std::shared_ptr<Impl>& self, Listener listener) {
    const qint64 id = nextListenerId++;
    listeners.emplace(id, std::move(listener));
    if (socket && socket->isConnected()) {
      sendListen(self, id);
    } else if (!socket) {
      ensureSocket(self);
    }
    std::weak_ptr<Impl> weak = self;
    return ListenerRegistration([weak, id] {
      auto d = weak.lock();
      if (!d) return;
      if (d->listeners.erase(id) > 0) d->sendUnlisten(id);
    });
  }
};

RemoteDocumentStore::RemoteDocumentStore(Options options) : d(std::make_shared<Impl>()) {
  d->options = std::move(options);
  d->store = this;
  d->self_ = d;
  d->reconnect.setSingleShot(true);
  std::weak_ptr<Impl> weak = d;
  QObject::connect(&d->reconnect, &QTimer::timeout, [weak] {
    if (auto self = weak.lock()) self->reopen(self);
  });
  const auto follow = [weak] {
    if (auto self = weak.lock()) self->followReachability();
  };
  QObject::connect(d->online.get(), &ServerReachability::reachableChanged, d->online.get(), follow);
  QObject::connect(d->online.get(), &ServerReachability::servingChanged, d->online.get(), follow);
}

RemoteDocumentStore::~RemoteDocumentStore() {
  d->store = nullptr;  // a call still on its way finds the store gone
  d->recovery.cancel();
  d->listeners.clear();
  d->socket.reset();
}

bool RemoteDocumentStore::isOnline() const { return d->online->isReachable(); }

std::shared_ptr<ServerReachability> RemoteDocumentStore::reachability() const { return d->online; }

QCoro::Task<DocumentSnapshot> RemoteDocumentStore::getDocument(QString path, Source source) {
  validateDocumentPath(path);
  if (source == Source::Cache) co_return d->cachedDocument(path);
  std::shared_ptr<Impl> self = d;
  bool down = false;
  DocumentSnapshot snap;
  Impl::Documents answer;
  try {
    const QJsonObject body{{QStringLiteral("path"), path}, {QStringLiteral("source"), wire::sourceName(Source::Server)}};
    QCoro::Task<Impl::Documents> call = self->readCall(QStringLiteral("/v1/get"), body, true);
    answer = co_await call;
    snap = std::move(answer.docs.front());
    if (snap.path != path) wire::throwUnreadableAnswer();
  } catch (const RemoteNetworkDown&) {
    down = true;
  }
  if (down) {
    if (source == Source::Default) co_return self->cachedDocument(path);
    serverUnavailable();
  }
  self->remember(snap, answer.records.front());
  co_return snap;
}

QCoro::Task<std::vector<DocumentSnapshot>> RemoteDocumentStore::getDocuments(std::vector<QString> paths,
                                                                             Source source) {
  for (const QString& path : paths) validateDocumentPath(path);
  std::shared_ptr<Impl> self = d;
  std::vector<DocumentSnapshot> snaps;
  snaps.reserve(paths.size());
  if (source == Source::Cache || paths.empty()) {
    for (const QString& path : paths) snaps.push_back(self->cachedDocument(path));
    co_return snaps;
  }
  bool down = false;
  bool unknownCall = false;
  Impl::Documents answer;
  try {
    QJsonArray list;
    for (const QString& path : paths) list.append(path);
    const QJsonObject body{{QStringLiteral("paths"), list}, {QStringLiteral("source"), wire::sourceName(Source::Server)}};
    QCoro::Task<Impl::Documents> call = self->readCall(QStringLiteral("/v1/getAll"), body, false);
    answer = co_await call;
    snaps = std::move(answer.docs);
  } catch (const RemoteNetworkDown&) {
    down = true;
  } catch (const BackendException& e) {
    // A server from before the call reads them one by one.
    if (e.code() != QLatin1String("unimplemented")) throw;
    unknownCall = true;
  }
  if (unknownCall) {
    QCoro::Task<std::vector<DocumentSnapshot>> oneByOne = DocumentStore::getDocuments(std::move(paths), source);
    co_return co_await oneByOne;
  }
  if (down) {
    if (source != Source::Default) serverUnavailable();
    snaps.clear();
    for (const QString& path : paths) snaps.push_back(self->cachedDocument(path));
    co_return snaps;
  }
  if (snaps.size() != paths.size()) wire::throwUnreadableAnswer();
  for (size_t i = 0; i < snaps.size(); ++i) {
    if (snaps[i].path != paths[i]) wire::throwUnreadableAnswer();
  }
  self->rememberAll(snaps, answer.records);
  co_return snaps;
}

QCoro::Task<QuerySnapshot> RemoteDocumentStore::runQuery(QueryPlan queryPlan, Source source) {
  std::shared_ptr<Impl> self = d;
  if (source == Source::Cache) co_return self->cachedQuery(queryPlan);
  bool down = false;
  QuerySnapshot result;
  Impl::Documents answer;
  try {
    const QJsonObject body{{QStringLiteral("query"), wire::encodeQuery(queryPlan)}};
    QCoro::Task<Impl::Documents> call = self->readCall(QStringLiteral("/v1/query"), body, false);
    answer = co_await call;
    result.docs = std::move(answer.docs);
  } catch (const RemoteNetworkDown&) {
    down = true;
  }
  if (down) {
    if (source == Source::Default) co_return self->cachedQuery(queryPlan);
    serverUnavailable();
  }
  self->rememberAll(result.docs, answer.records);
  result.docChanges = store::diffResults({}, result.docs);
  co_return result;
}

QCoro::Task<std::int64_t> RemoteDocumentStore::runCount(QueryPlan queryPlan) {
  std::shared_ptr<Impl> self = d;
  bool down = false;
  std::int64_t n = 0;
  try {
    const QJsonObject body{{QStringLiteral("query"), wire::encodeQuery(queryPlan)}};
    QCoro::Task<QJsonObject> call = self->call(QStringLiteral("/v1/count"), body);
    const QJsonObject answer = co_await call;
    bool ok = false;
    n = requiredMember(answer, QStringLiteral("count"), QJsonValue::String).toString().toLongLong(&ok);
    if (!ok || n < 0) wire::throwUnreadableAnswer();
  } catch (const RemoteNetworkDown&) {
    down = true;
  }
  if (down) serverUnavailable();
  co_return n;
}

QCoro::Task<void> RemoteDocumentStore::commitWrites(std::vector<WriteOp> writes) {
  if (writes.size() > static_cast<size_t>(kMaxWritesPerBatch)) {
    throwStoreError(ErrorCode::InvalidArgument,
                    QStringLiteral("A batch can hold at most %1 writes.").arg(kMaxWritesPerBatch));
  }
  std::shared_ptr<Impl> self = d;
  const Impl::WriteInFlight inFlight(self);
  bool down = false;
  try {
    const QJsonObject body{{QStringLiteral("writes"), wire::encodeWrites(writes)}};
    QCoro::Task<QJsonObject> call = self->call(QStringLiteral("/v1/commit"), body, newCommitKey());
    co_await call;
  } catch (const RemoteNetworkDown&) {
    down = true;
  }
  if (down) serverUnavailable();
}

QCoro::Task<bool> RemoteDocumentStore::commitTransaction(std::vector<Transaction::Read> reads,
                                                         std::vector<WriteOp> writes) {
  std::shared_ptr<Impl> self = d;
  const Impl::WriteInFlight inFlight(self);
  bool down = false;
  bool committed = false;
  try {
    QJsonArray readList;
    for (const Transaction::Read& r : reads) {
      readList.append(QJsonObject{{QStringLiteral("path"), r.path}, {QStringLiteral("revision"), QString::number(r.revision)}});
    }
    const QJsonObject body{{QStringLiteral("reads"), readList}, {QStringLiteral("writes"), wire::encodeWrites(writes)}};
    QCoro::Task<QJsonObject> call = self->call(QStringLiteral("/v1/transaction"), body, newCommitKey());
    const QJsonObject answer = co_await call;
    committed = requiredMember(answer, QStringLiteral("committed"), QJsonValue::Bool).toBool();
  } catch (const RemoteNetworkDown&) {
    down = true;
  }
  // A lost answer may hide a commit; "unavailable" lets the caller decide.
  if (down) serverUnavailable();
  co_return committed;
}

ListenerRegistration RemoteDocumentStore::listenDocument(const QString& path, DocumentListener onNext,
                                                         ErrorListener onError) {
  validateDocumentPath(path);
  Impl::Listener listener;
  listener.forDocument = true;
  listener.path = path;
  listener.onDocument = std::move(onNext);
  listener.onError = std::move(onError);
  return d->addListener(d, std::move(listener));
}

ListenerRegistration RemoteDocumentStore::listenQuery(const QueryPlan& queryPlan, QueryListener onNext,
                                                      ErrorListener onError) {
  store::normalizeQuery(queryPlan);  // a query that cannot run fails here, as it would anywhere
  Impl::Listener listener;
  listener.forDocument = false;
  listener.plan = queryPlan;
  listener.onQuery = std::move(onNext);
  listener.onError = std::move(onError);
  return d->addListener(d, std::move(listener));
}

}  // namespace zk::backend
