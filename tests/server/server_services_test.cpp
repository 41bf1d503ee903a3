// The server's files, callable functions and remote configuration, through
// the program's remote implementations and through raw requests a hostile
// client could send.
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/backend/embedded_document_store.h"
#include "platform/backend/remote/remote_cloud_functions.h"
#include "platform/backend/remote/remote_config_fetch.h"
#include "platform/backend/remote/remote_file_storage.h"
#include "platform/backend/remote/wire_protocol.h"
#include "platform/backend/remote_config/remote_config.h"
#include "../platform/backend/store/store_test_support.h"
#include "server/config_api.h"
#include "support/test_server.h"
#include "support/test_support.h"

namespace zk::server {
namespace {

using backend::EmbeddedDocumentStore;
using backend::remote::RemoteFileStorage;
using backend::remote::ServiceConnection;
using backend::test::await;
using backend::test::errorCodeOf;

// The status stays 0 when no HTTP answer arrived, because the reply then carries no status
// attribute. A test that expects 401 or 404 therefore also proves that the server answered.
struct Fetched {
  int status = 0;
  QByteArray body;
  QByteArray contentType;
};

// One request as any client could send it, the certificate taken on trust.
Fetched sendRaw(const QUrl& url, const QByteArray& method, const QByteArray& body = {}, const QString& token = {}) {
  // The manager is local and its reply does not outlive it, so everything a test needs is copied
  // into the returned value before the function ends.
  QNetworkAccessManager network;
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  // An empty token sends no Authorization header at all, not an empty one. That is how the tests
  // make a signed-out request.
  if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
  QNetworkReply* reply = network.sendCustomRequest(request, method, body);
  // Connected before the loop runs, since the TLS handshake goes on only there. Without it a
  // certificate the system does not vouch for would end the request with status 0.
  QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply] { reply->ignoreSslErrors(); });
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // A reply that finished before the connection above was made will not signal again, so entering
  // the loop then would wait forever.
  if (!reply->isFinished()) loop.exec();
  Fetched out;
  out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  out.body = reply->readAll();
  out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
  reply->deleteLater();
  return out;
}

// Digs the code out of {"error": {"code": ...}}. A body that is not JSON, or lacks one of the
// levels, gives an empty string, so the comparison in the test fails instead of crashing.
QString errorCodeIn(const Fetched& answer) {
  return QJsonDocument::fromJson(answer.body).object().value("error").toObject().value("code").toString();
}

// Runs the call itself, so a test that has already passed the same call to errorCodeOf makes it a
// second time; the call must fail the same way twice. Gives an empty string when nothing is
// thrown, and lets exceptions of other types through.
QString componentOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const BackendException& e) {
    return e.component();
  }
  return {};
}

// Each test gets a fresh folder shared by a running server and an admin store that skips the
// access rules. The admin store plants documents and checks results behind the server's back,
// while the test's clients go through HTTPS. User u1 owns business b1 and u2 owns b2, which is
// what the permission checks rest on.
class ServerServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    test::InProcessServer::Settings settings;
    // 65,536 bytes, small enough to exceed cheaply: the "too large" upload below sends 65 * 1024 =
    // 66,560 bytes, 1,024 over the limit.
    settings.maxFileBytes = 64 * 1024;
    server_ = std::make_shared<test::InProcessServer>(dir_.path(), server::StoreForUser{}, settings);
    EmbeddedDocumentStore::Options o;
    o.dataFolder = dir_.path();
    o.uncheckedAdminAccess = true;
    admin_ = std::make_unique<EmbeddedDocumentStore>(std::move(o));
    await(admin_->doc("businesses/b1").set({{"ownerUid", "u1"}, {"businessName", "Asha Stores"}}));
    await(admin_->doc("businesses/b2").set({{"ownerUid", "u2"}, {"businessName", "Bhavna Traders"}}));
  }

  // The connection of a program whose signed-in user is *uid (empty: nobody).
  ServiceConnection connectionFor(const QString* uid, QUrl url = {}) const {
    ServiceConnection c;
    c.serverUrl = url.isEmpty() ? server_->url() : url;
    c.pinnedCertificate = test::testCertificate().certificate.toDer();
    // Keeps the pointer and reads the string at each call, so the caller's QString must outlive
    // the client made from this connection.
    c.currentUid = [uid] { return *uid; };
    // Captures the server that is current now, not the member. The tokens keep coming from it, and
    // it stays alive as long as the connection does, even if a test puts another server in
    // server_.
    c.sessionToken = [server = server_](QString u) -> QCoro::Task<QString> { co_return server->sessions().issue(u); };
    return c;
  }

  QUrl endpoint(const QString& path, const QString& query = {}) const {
    QUrl url = server_->url();
    url.setPath(path);
    // The query is taken as already percent-encoded, so ..%2Fsecret.txt travels with its slash
    // still encoded and the decoding is left to the server.
    if (!query.isEmpty()) url.setQuery(query, QUrl::StrictMode);
    return url;
  }

  // Declared first so that it is destroyed last: the folder is removed only after the admin store
  // and the fixture's hold on the server are gone.
  QTemporaryDir dir_;
  std::shared_ptr<test::InProcessServer> server_;
  std::unique_ptr<EmbeddedDocumentStore> admin_;
};

TEST_F(ServerServicesTest, AnOwnerStoresFilesThatEverySignedInUserCanDownload) {
  QString asha = QStringLiteral("u1");
  QString bhavna = QStringLiteral("u2");
  RemoteFileStorage ashaFiles(connectionFor(&asha));
  RemoteFileStorage bhavnaFiles(connectionFor(&bhavna));
  // The first byte is not valid UTF-8 on its own, so content handled as text anywhere on the way
  // would come back changed. The length is given explicitly and counts that byte plus the 14
  // characters after it.
  const QByteArray logo("\x89PNG not really", 15);
  StorageMetadata metadata;
  metadata.contentType = QStringLiteral("image/png");
  metadata.customMetadata.insert(QStringLiteral("type"), QStringLiteral("logo"));

  // A name with characters a query would otherwise mangle comes back whole.
  const QString path = QStringLiteral("businesses/b1/branding/logo +1 ₹.png");
  const QString link = await(ashaFiles.putData(path, logo, metadata));
  EXPECT_TRUE(link.startsWith(server_->url().toString() + "/v1/files/download?path="));
  EXPECT_EQ(bhavnaFiles.pathFromUrl(link), path);
  // Another user asking for the same path gets the identical link, so a link belongs to the stored
  // file and not to whoever uploaded it.
  EXPECT_EQ(await(bhavnaFiles.getDownloadUrl(path)), link);

  // The link alone grants nothing: the download needs a session.
  EXPECT_EQ(sendRaw(QUrl(link), "GET").status, 401);
  // The session is u2's, who does not own b1: reading needs a session but not ownership, unlike
  // the delete further down.
  const Fetched fetched = sendRaw(QUrl(link), "GET", {}, server_->sessions().issue("u2"));
  EXPECT_EQ(fetched.status, 200);
  EXPECT_EQ(fetched.body, logo);
  EXPECT_EQ(fetched.contentType, "image/png");
  // What the image loader is told for that link: the reader's own session.
  const std::optional<StorageDownloadAccess> access = await(bhavnaFiles.downloadAccess(QUrl(link)));
  ASSERT_TRUE(access.has_value());
  EXPECT_TRUE(access->authorization.startsWith("Bearer "));
  // An address on another host gets no authorization, so the reader's session token is not sent
  // along when a picture is loaded from elsewhere.
  EXPECT_FALSE(await(bhavnaFiles.downloadAccess(QUrl("https://images.example.test/x.png"))).has_value());

  // Replaced in place: a new link, so no cache keyed by link shows the old
  // picture; then deleted by its owner: gone for everyone.
  const QString replaced = await(ashaFiles.putData(path, "second", metadata));
  EXPECT_NE(replaced, link);
  EXPECT_EQ(await(bhavnaFiles.getDownloadUrl(path)), replaced);
  EXPECT_EQ(bhavnaFiles.pathFromUrl(replaced), path);
  EXPECT_EQ(sendRaw(QUrl(replaced), "GET", {}, server_->sessions().issue("u2")).body, "second");
  EXPECT_EQ(errorCodeOf([&] { await(bhavnaFiles.deleteByUrl(link)); }), "permission-denied");
  // The first link still names the path, so deleting through it removes the replacement too. That
  // is why the later lookup by path finds nothing.
  await(ashaFiles.deleteByUrl(link));
  const Fetched gone = sendRaw(QUrl(link), "GET", {}, server_->sessions().issue("u2"));
  EXPECT_EQ(gone.status, 404);
  EXPECT_EQ(errorCodeIn(gone), storage_error::kObjectNotFound);
  EXPECT_EQ(errorCodeOf([&] { await(ashaFiles.getDownloadUrl(path)); }), storage_error::kObjectNotFound);
  // A second delete reports the missing file instead of passing silently.
  EXPECT_EQ(errorCodeOf([&] { await(ashaFiles.deleteByUrl(link)); }), storage_error::kObjectNotFound);
}

TEST_F(ServerServicesTest, WritesOutsideTheCallersOwnBusinessAndBadPathsAreRefused) {
  QString asha = QStringLiteral("u1");
  QString nobody;
  RemoteFileStorage ashaFiles(connectionFor(&asha));
  RemoteFileStorage signedOut(connectionFor(&nobody));
  const StorageMetadata metadata{QStringLiteral("image/jpeg"), {}};
  struct Case {
    const char* what;
    RemoteFileStorage* files;
    QString path;
    QByteArray bytes;
    QString code;
  };
  // Each row breaks one rule and names the code it must give. The climb starts inside the caller's
  // own business, so it has to fail as a malformed path, not as a matter of ownership. The long
  // file name is 296 letters plus ".jpg", 300 characters in all.
  const std::vector<Case> cases{
      {"another owner's business", &ashaFiles, "businesses/b2/branding/logo.jpg", "x", "permission-denied"},
      {"a business that does not exist", &ashaFiles, "businesses/b9/branding/logo.jpg", "x", "permission-denied"},
      {"the business folder itself", &ashaFiles, "businesses/b1", "x", "permission-denied"},
      {"outside businesses", &ashaFiles, "users/u1/photo.jpg", "x", "permission-denied"},
      {"a climb out of the folder", &ashaFiles, "businesses/b1/../../session.key", "x", "invalid-argument"},
      {"signed out", &signedOut, "businesses/b1/branding/logo.jpg", "x", "unauthenticated"},
      {"too large", &ashaFiles, "businesses/b1/branding/logo.jpg", QByteArray(65 * 1024, 'x'), "resource-exhausted"},
      {"a file name of 300 characters", &ashaFiles, "businesses/b1/branding/" + QString(296, 'n') + ".jpg", "x",
       "invalid-argument"},
      {"a folder name of 300 characters", &ashaFiles, "businesses/b1/" + QString(300, 'f') + "/logo.jpg", "x",
       "invalid-argument"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorCodeOf([&] { await(c.files->putData(c.path, c.bytes, metadata)); }), c.code) << c.what;
  }
  // The refused uploads must not even leave an empty folder behind. This holds only while no
  // upload in this test has succeeded, so a successful one must not be added above.
  EXPECT_FALSE(QDir(dir_.filePath("storage/businesses")).exists());
  EXPECT_EQ(errorCodeOf([&] { await(signedOut.getDownloadUrl("businesses/b1/branding/logo.jpg")); }),
            "unauthenticated");

  // What the program never sends still never leaves the folder.
  QFile secret(dir_.filePath("secret.txt"));
  // The file lies one level above the storage folder, where ..%2Fsecret.txt would lead if it were
  // followed. The body check below thus has real content to catch.
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("secret");
  secret.close();
  const QString token = server_->sessions().issue("u1");
  // The data is valid base64 and the token is the owner's, so the path alone can cause the 400.
  const QByteArray climbing = QJsonDocument(QJsonObject{{"path", "businesses/b1/../../secret.txt"},
                                                        {"data", QString::fromLatin1(QByteArray("x").toBase64())}})
                                  .toJson();
  const Fetched put = sendRaw(endpoint("/v1/files/put"), "POST", climbing, token);
  EXPECT_EQ(put.status, 400);
  EXPECT_EQ(errorCodeIn(put), "invalid-argument");
  // Covers an encoded climb, an absolute path, a path given twice and a query without a path,
  // among others. A repeated path is refused outright rather than one of the two being picked.
  for (const QString& query : {QStringLiteral("path=..%2Fsecret.txt"), QStringLiteral("path=%2Fetc%2Fpasswd"),
                               QStringLiteral("path=a&path=b"), QStringLiteral("file=x"), QStringLiteral("path=%zz")}) {
    const Fetched download = sendRaw(endpoint("/v1/files/download", query), "GET", {}, token);
    EXPECT_EQ(download.status, 400) << query.toStdString();
    EXPECT_NE(download.body, "secret");
  }
  // The server checks the names itself: a long one is a 400, not a failed write.
  const QByteArray longName = QJsonDocument(QJsonObject{{"path", "businesses/b1/" + QString(300, 'n') + ".jpg"},
                                                        {"data", QString::fromLatin1(QByteArray("x").toBase64())}})
                                  .toJson();
  const Fetched longPut = sendRaw(endpoint("/v1/files/put"), "POST", longName, token);
  EXPECT_EQ(longPut.status, 400);
  EXPECT_EQ(errorCodeIn(longPut), "invalid-argument");
  // Here the name and the owner are right and only the data is wrong: "!!" is not base64, and must
  // be refused rather than stored as an empty or shortened file.
  const Fetched notBase64 = sendRaw(endpoint("/v1/files/put"), "POST",
                                    QJsonDocument(QJsonObject{{"path", "businesses/b1/a.jpg"}, {"data", "!!"}}).toJson(),
                                    token);
  EXPECT_EQ(errorCodeIn(notBase64), "invalid-argument");
  // Only the download is a GET.
  EXPECT_EQ(sendRaw(endpoint("/v1/files/put"), "GET", {}, token).status, 400);
}

TEST_F(ServerServicesTest, LinksOfAnyOtherPlaceAreNotThisStorages) {
  QString asha = QStringLiteral("u1");
  RemoteFileStorage files(connectionFor(&asha));
  const QString base = server_->url().toString();
  // Each link strays from a genuine one in its own way: another host, another endpoint, an extra
  // parameter, a climb, a fragment, a local file, or no link at all.
  for (const QString& link : {QStringLiteral("https://elsewhere.example.test/v1/files/download?path=businesses%2Fb1%2Fa"),
                              base + "/v1/get?path=businesses%2Fb1%2Fa", base + "/v1/files/download?path=a&x=1",
                              base + "/v1/files/download?path=..%2Fx", base + "/v1/files/download?path=a#f",
                              QStringLiteral("file:///tmp/storage/businesses/b1/a"), QStringLiteral("not a link")}) {
    EXPECT_EQ(errorCodeOf([&] { files.pathFromUrl(link); }), storage_error::kInvalidArgument) << link.toStdString();
    // No file exists at these paths, so a link that was accepted would end in "not found". The
    // invalid-argument code shows that the link itself was turned down.
    EXPECT_EQ(errorCodeOf([&] { await(files.deleteByUrl(link)); }), storage_error::kInvalidArgument)
        << link.toStdString();
  }
}

TEST_F(ServerServicesTest, AServerThatDoesNotAnswerIsUnavailableForEveryService) {
  QString asha = QStringLiteral("u1");
  // Sessions come from a second server; the first one's port is closed.
  auto other = std::make_shared<test::InProcessServer>(dir_.path());
  // Read before the next line, which drops the fixture's hold on the first server and so closes
  // its port; afterwards the address could no longer be asked for.
  const QUrl closed = server_->url();
  server_ = other;
  // The token source is the live second server while the address is the closed one, so these calls
  // fail for want of a connection and not for want of a session.
  RemoteFileStorage files(connectionFor(&asha, closed));
  backend::remote::RemoteCloudFunctions functions(connectionFor(&asha, closed));
  RemoteConfig config(std::make_shared<backend::remote::RemoteConfigFetch>(connectionFor(&asha, closed)));
  // The code is the same for every service, so each call is paired with the component its error
  // must carry; that is what tells a caller which service failed.
  const std::vector<std::pair<QString, std::function<void()>>> calls{
      {storage_error::kComponent, [&] { await(files.putData("businesses/b1/a.jpg", "x", {})); }},
      {storage_error::kComponent, [&] { await(files.getDownloadUrl("businesses/b1/a.jpg")); }},
      {functions_error::kComponent, [&] { await(functions.call("recordVideoTutorialPlay", Value())); }},
      {remote_config_error::kComponent, [&] { await(config.fetchAndActivate()); }},
  };
  for (const auto& [component, call] : calls) {
    EXPECT_EQ(errorCodeOf(call), "unavailable") << component.toStdString();
    EXPECT_EQ(componentOf(call), component);
  }
}

TEST_F(ServerServicesTest, FunctionsRunOnTheServerForTheSessionsUser) {
  await(admin_->doc("video_tutorials/t1").set({{"title", "Billing"}, {"isActive", true}, {"playCount", 4}}));
  await(admin_->doc("video_tutorials/t2").set({{"title", "Old"}, {"isActive", false}, {"playCount", 0}}));
  QString asha = QStringLiteral("u1");
  QString nobody;
  backend::remote::RemoteCloudFunctions functions(connectionFor(&asha));
  backend::remote::RemoteCloudFunctions signedOut(connectionFor(&nobody));
  const auto play = [](const QString& id) { return Value(ValueMap{{"tutorialId", id}}); };

  const Value answer = await(functions.call("recordVideoTutorialPlay", play("t1")));
  EXPECT_TRUE(answer.asMap().value("ok").toBool());
  // Read through the admin store, so it checks what the function stored and not merely what it
  // answered: 4 plays become 5.
  const backend::DocumentSnapshot counted = await(admin_->doc("video_tutorials/t1").get());
  ASSERT_NE(counted.data.find("playCount"), nullptr);
  EXPECT_EQ(counted.data.find("playCount")->toInt(), 5);

  struct Case {
    const char* what;
    backend::remote::RemoteCloudFunctions* caller;
    QString name;
    Value data;
    QString code;
  };
  const std::vector<Case> cases{
      {"unknown name", &functions, "dropEverything", Value(), functions_error::kNotFound},
      {"inactive tutorial", &functions, "recordVideoTutorialPlay", play("t2"), functions_error::kNotFound},
      {"bad id", &functions, "recordVideoTutorialPlay", play("a/b"), functions_error::kInvalidArgument},
      {"signed out", &signedOut, "recordVideoTutorialPlay", play("t1"), functions_error::kUnauthenticated},
  };
  for (const Case& c : cases) {
    const std::function<void()> call = [&] { await(c.caller->call(c.name, c.data)); };
    EXPECT_EQ(errorCodeOf(call), c.code) << c.what;
    EXPECT_EQ(componentOf(call), functions_error::kComponent) << c.what;
  }
  // Still 5 after the refused calls, each of which was made twice, so a refusal leaves no count
  // behind, including the signed-out one for the active tutorial t1.
  EXPECT_EQ(await(admin_->doc("video_tutorials/t1").get()).data.find("playCount")->toInt(), 5);

  // A token the server did not sign names nobody, whatever the body says.
  SessionTokens forger(QByteArray(32, 'f'));
  const QByteArray body = QJsonDocument(QJsonObject{{"name", "recordVideoTutorialPlay"},
                                                    {"uid", "u1"},
                                                    {"data", backend::wire::encodeValue(play("t1"))}})
                              .toJson();
  // The token names u1 and is well formed, but was signed with a different 32-byte key, so the 401
  // turns on the signature alone.
  const Fetched forged = sendRaw(endpoint("/v1/functions/call"), "POST", body, forger.issue("u1"));
  EXPECT_EQ(forged.status, 401);
  const Fetched unsigned_ = sendRaw(endpoint("/v1/functions/call"), "POST", body);
  EXPECT_EQ(errorCodeIn(unsigned_), functions_error::kUnauthenticated);
}

TEST_F(ServerServicesTest, RemoteConfigurationComesFromTheServersFileForAnyone) {
  QString nobody;
  RemoteConfig config(std::make_shared<backend::remote::RemoteConfigFetch>(connectionFor(&nobody)));
  // No file yet: no values, the defaults answer.
  await(config.setDefaults({{"maintenance_mode", false}, {"min_version", "1.0.0"}}));
  // A missing file is no error: the fetch succeeds and returns false because nothing new became
  // active. Were it an error, this call would throw.
  EXPECT_FALSE(await(config.fetchAndActivate()));
  EXPECT_EQ(config.getString("min_version"), "1.0.0");

  // Written while the server is already running, so the values below can only appear if the server
  // looks at the file again after its start.
  QFile file(QDir(dir_.path()).filePath(kRemoteConfigFile));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"maintenance_mode": true, "min_version": "2.1.0", "max_items": 25, "ratio": 1.5})");
  file.close();
  await(config.setConfigSettings({std::chrono::seconds(5), std::chrono::seconds(0)}));
  EXPECT_TRUE(await(config.fetchAndActivate()));
  EXPECT_TRUE(config.getBool("maintenance_mode"));
  EXPECT_EQ(config.getString("min_version"), "2.1.0");
  EXPECT_EQ(config.getInt("max_items"), 25);
  EXPECT_DOUBLE_EQ(config.getDouble("ratio"), 1.5);
  // No default was set for max_items, and the source confirms that 25 came from the server.
  EXPECT_EQ(config.valueSource("max_items"), RemoteConfigValueSource::Remote);

  // A file that is not an object fails the fetch and keeps what was active.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // This is valid JSON of the wrong shape, so the test reaches the check for an object and not
  // just the parser.
  file.write("[1, 2]");
  file.close();
  EXPECT_EQ(errorCodeOf([&] { await(config.fetchAndActivate()); }), remote_config_error::kFetchFailed);
  // Still 2.1.0 and not the default 1.0.0: a failed fetch neither clears the active values nor
  // falls back to the defaults.
  EXPECT_EQ(config.getString("min_version"), "2.1.0");
}

}  // namespace
}  // namespace zk::server
