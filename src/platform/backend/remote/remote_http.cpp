#include "platform/backend/remote/remote_http.h"

#include <QJsonDocument>

#include "platform/errors.h"
#include "platform/modules/network_module.h"

namespace zk::backend::remote {

ServerConnections::ServerConnections() : d(modules::network().newServerConnections()) {}

ServerConnections::~ServerConnections() = default;

int ServerConnections::connectionsOpened() const { return d->connectionsOpened(); }

QCoro::Task<ServerConnections::Answer> ServerConnections::post(CallSettings settings, QString path, QByteArray body,
                                                               QString bearerToken) {
  return d->post(std::move(settings), std::move(path), std::move(body), std::move(bearerToken));
}

namespace {

// A failed answer is the server's error (JSON), or not readable: thrown.
QCoro::Task<ServerConnections::Answer> postChecked(ServerConnections& network, CallSettings settings, QString path,
                                                   QByteArray body, QString bearerToken) {
  QCoro::Task<ServerConnections::Answer> post = network.post(settings, path, std::move(body), bearerToken);
  ServerConnections::Answer answer = co_await post;
  if (answer.status != 200) answerObject(answer);
  co_return answer;
}

}  // namespace

ServerTrouble serverTroubleOf(std::exception_ptr error) {
  if (!error) return ServerTrouble::none;
  try {
    std::rethrow_exception(error);
  } catch (const ServerUnreachable&) {
    return ServerTrouble::unreachable;
  } catch (const AnswerNeverCame&) {
    return ServerTrouble::unconfirmed;
  } catch (const BackendException& e) {
    // The messages are the server's own: no other part of the program says them.
    if (e.message() == kServerUnreachableMessage) return ServerTrouble::unreachable;
    if (e.message() == kServerNotServingMessage) return ServerTrouble::notServing;
    if (e.message() == kChangeUnconfirmedMessage) return ServerTrouble::unconfirmed;
  } catch (...) {
  }
  return ServerTrouble::none;
}

QJsonObject answerObject(const ServerConnections::Answer& answer) {
  QJsonParseError parseError{};
  const QJsonDocument doc = QJsonDocument::fromJson(answer.body, &parseError);
  if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
    throw BackendException(QStringLiteral("unavailable"), QStringLiteral("The server sent an answer that cannot be read."));
  }
  QJsonObject object = doc.object();
  if (answer.status != 200 || object.contains(QStringLiteral("error"))) {
    const QJsonObject error = object.value(QStringLiteral("error")).toObject();
    const QString code = error.value(QStringLiteral("code")).toString(QStringLiteral("unknown"));
    if (code == QLatin1String("unavailable")) throw BackendException(code, kServerNotServingMessage);
    throw BackendException(code, error.value(QStringLiteral("message")).toString());
  }
  return object;
}

QCoro::Task<QJsonObject> postJson(ServerConnections& network, CallSettings settings, QString path,
                                  QJsonObject body, QString bearerToken) {
  QCoro::Task<ServerConnections::Answer> post =
      network.post(settings, path, QJsonDocument(body).toJson(QJsonDocument::Compact), bearerToken);
  const ServerConnections::Answer answer = co_await post;
  co_return answerObject(answer);
}

QCoro::Task<ServerConnections::Answer> postAs(ServerConnections& network, CallSettings settings, QString path,
                                              QJsonObject body, QString uid, SessionTokenSource token,
                                              SessionRenewal renew) {
  const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
  QString sent;
  if (!uid.isEmpty() && token) {
    QCoro::Task<QString> first = token(uid);
    sent = co_await first;
  }
  for (int attempt = 1;; ++attempt) {
    bool refused = false;
    ServerConnections::Answer answer;
    try {
      QCoro::Task<ServerConnections::Answer> post = postChecked(network, settings, path, bytes, sent);
      answer = co_await post;
    } catch (const BackendException& e) {
      if (e.code() != QLatin1String("unauthenticated") || sent.isEmpty() || !renew || attempt > 1) throw;
      refused = true;
    }
    if (!refused) co_return answer;
    QCoro::Task<QString> renewed = renew(uid, sent);
    sent = co_await renewed;
  }
}

QCoro::Task<QJsonObject> postJsonAs(ServerConnections& network, CallSettings settings, QString path,
                                    QJsonObject body, QString uid, SessionTokenSource token, SessionRenewal renew) {
  settings.accept.clear();
  QCoro::Task<ServerConnections::Answer> post =
      postAs(network, std::move(settings), std::move(path), std::move(body), std::move(uid), std::move(token),
             std::move(renew));
  const ServerConnections::Answer answer = co_await post;
  co_return answerObject(answer);
}

}  // namespace zk::backend::remote
