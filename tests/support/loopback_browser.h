// The test's browser for the sign-in flows: GET and POST without following
// redirects, asynchronously, and the person's walk through the local
// identity provider's account chooser.
#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrlQuery>

#include <functional>

#include "platform/backend/auth/loopback_http.h"

namespace zk::test {

class LoopbackBrowser {
 public:
  void send(const QByteArray& method, const QUrl& url, const QByteArray& body,
            std::function<void(int, QByteArray, QByteArray)> done) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (method == "POST")
      request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = method == "GET" ? nam_.get(request) : nam_.post(request, body);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
      done(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
           reply->rawHeader("Location"));
      reply->deleteLater();
    });
  }

  // Opens the redirect URI with the given query and keeps the result page.
  void land(const QUrl& authorizeUrl, const QString& query) {
    QUrl target(QUrlQuery(authorizeUrl).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    target.setQuery(query);
    send("GET", target, {}, [this](int status, QByteArray body, QByteArray) {
      pageStatus = status;
      page = QString::fromUtf8(body);
    });
  }

  // The person opens the authorization page, creates a local account on the
  // chooser and follows the redirect back to the program; the result page
  // is kept.
  void createAccountAndReturn(const QUrl& authorizeUrl, const QString& name, const QString& email) {
    send("GET", authorizeUrl, {}, [this, authorizeUrl, name, email](int, QByteArray chooser, QByteArray) {
      const auto m = QRegularExpression(QString::fromUtf8(R"re(name="request_id" value="([^"]+)")re"))
                         .match(QString::fromUtf8(chooser));
      QUrl post = authorizeUrl;
      post.setQuery(QString());
      send("POST", post,
           http::encodeForm({{QStringLiteral("request_id"), m.captured(1)},
                             {QStringLiteral("action"), QStringLiteral("create")},
                             {QStringLiteral("name"), name},
                             {QStringLiteral("email"), email}}),
           [this](int, QByteArray, QByteArray location) {
             send("GET", QUrl(QString::fromUtf8(location)), {}, [this](int s, QByteArray body, QByteArray) {
               pageStatus = s;
               page = QString::fromUtf8(body);
             });
           });
    });
  }

  // The person picks the first account already on the chooser and follows the redirect back.
  void chooseAccountAndReturn(const QUrl& authorizeUrl) {
    send("GET", authorizeUrl, {}, [this, authorizeUrl](int, QByteArray chooser, QByteArray) {
      const QString chooserPage = QString::fromUtf8(chooser);
      const auto request =
          QRegularExpression(QString::fromUtf8(R"re(name="request_id" value="([^"]+)")re")).match(chooserPage);
      const auto account =
          QRegularExpression(QString::fromUtf8(R"re(name="account" value="([^"]+)")re")).match(chooserPage);
      QUrl post = authorizeUrl;
      post.setQuery(QString());
      send("POST", post,
           http::encodeForm({{QStringLiteral("request_id"), request.captured(1)},
                             {QStringLiteral("action"), QStringLiteral("choose")},
                             {QStringLiteral("account"), account.captured(1)}}),
           [this](int, QByteArray, QByteArray location) {
             send("GET", QUrl(QString::fromUtf8(location)), {}, [this](int s, QByteArray body, QByteArray) {
               pageStatus = s;
               page = QString::fromUtf8(body);
             });
           });
    });
  }

  int pageStatus = 0;
  QString page;

 private:
  QNetworkAccessManager nam_;
};

}  // namespace zk::test
