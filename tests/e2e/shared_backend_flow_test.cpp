// Two shops on two machines over one zorvikavro-server: each program with its
// own data folder and a backend.json naming the server, signed in with the
// server's identity provider. Once the wholesaler is approved, its product
// reaches the retailer's live shop view and its card the retailer's lookup,
// through the program's own services; a third user is refused the
// wholesaler's bills.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app.h"
#include "app_pages.h"
#include "core/layouts/shared_server_banner.h"
#include "core/connectivity/connectivity_providers.h"
#include "core/providers/backend_providers.h"
#include "core/routing/provider_app_environment.h"
#include "core/security/session_security_providers.h"
#include "core/services/network_image_cache.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_text_field.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/stored_image.h"
#include "features/auth/data/auth_providers.h"
#include "features/marketplace/data/repositories/marketplace_repository_impl.h"
#include "features/settings/presentation/providers/security_provider.h"
#include "platform/async/fire_and_forget.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/backend/remote/backend_settings.h"
#include "platform/backend/remote/remote_auth_backend.h"
#include "platform/backend/remote/remote_http.h"
#include "platform/routing/router.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/order_screen_banners.h"
#include "server/id_token_verifier.h"
#include "server/store/postgres_database.h"
#include "server/store_backing.h"
#include "support/postgres_cluster.h"
#include "support/program_instance.h"
#include "support/test_server.h"
#include "support/test_support.h"

namespace zk {
namespace {

using test::runTask;
using test::waitUntil;

QString refusalCode(const std::function<void()>& call) {
  try {
    call();
  } catch (const BackendException& e) {
    return e.code();
  }
  return {};
}

quint16 freeProxyPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// nginx on a free port of 127.0.0.1, set up as the README's operator section
// shows: it ends TLS with a certificate of its own (made here with openssl)
// and passes calls and WebSockets on to the server over TLS, trusting the
// server's certificate.
class NginxProxy {
 public:
  static QString executable() {
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("nginx"));
    if (!onPath.isEmpty()) return onPath;
    return QStandardPaths::findExecutable(QStringLiteral("nginx"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
  }

  ~NginxProxy() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(10'000)) process_.kill();
    process_.waitForFinished(10'000);
  }

  // Empty when it serves, else why not.
  QString start(const QString& folder, quint16 serverPort, const QByteArray& serverPem) {
    const QDir dir(folder);
    dir.mkpath(QStringLiteral("."));
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-sha256", "-subj", "/CN=127.0.0.1",
                   "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", dir.filePath("proxy.key"), "-out",
                   dir.filePath("proxy.pem")});
    if (!openssl.waitForFinished(60'000) || openssl.exitCode() != 0)
      return QStringLiteral("openssl made no certificate: ") + QString::fromLocal8Bit(openssl.readAll());
    QFile made(dir.filePath("proxy.pem"));
    if (!made.open(QIODevice::ReadOnly)) return QStringLiteral("no proxy.pem");
    certificatePem = made.readAll();
    QFile trusted(dir.filePath("server.pem"));
    if (!trusted.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write server.pem");
    trusted.write(serverPem);
    trusted.close();

    port_ = freeProxyPort();
    const QString conf = QStringLiteral(R"(worker_processes 1;
pid %1/nginx.pid;
error_log %1/error.log notice;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path %1/body;
  proxy_temp_path %1/proxy;
  fastcgi_temp_path %1/fastcgi;
  uwsgi_temp_path %1/uwsgi;
  scgi_temp_path %1/scgi;

  map $http_upgrade $connection_upgrade {
    default upgrade;
    ''      '';
  }
  upstream zorvikavro {
    server 127.0.0.1:%2;
    keepalive 32;
  }
  server {
    listen 127.0.0.1:%3 ssl;
    ssl_certificate     %1/proxy.pem;
    ssl_certificate_key %1/proxy.key;
    client_max_body_size 16m;
    keepalive_timeout 120s 120s;
    location / {
      proxy_pass https://zorvikavro;
      proxy_http_version 1.1;
      proxy_set_header Host $host;
      proxy_set_header Upgrade $http_upgrade;
      proxy_set_header Connection $connection_upgrade;
      proxy_ssl_trusted_certificate %1/server.pem;
      proxy_ssl_verify on;
      proxy_ssl_name localhost;
      proxy_ssl_session_reuse on;
      proxy_read_timeout 1h;
      proxy_send_timeout 1h;
      proxy_buffering off;
      proxy_request_buffering off;
    }
  }
}
)")
                             .arg(dir.absolutePath())
                             .arg(serverPort)
                             .arg(port_);
    QFile file(dir.filePath("nginx.conf"));
    if (!file.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write nginx.conf");
    file.write(conf.toUtf8());
    file.close();
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(executable(), {"-p", dir.absolutePath(), "-e", dir.filePath("error.log"), "-c",
                                  dir.filePath("nginx.conf"), "-g", "daemon off;"});
    if (!process_.waitForStarted(30'000)) return QStringLiteral("nginx does not start: ") + process_.errorString();
    const auto answers = [&] {
      QTcpSocket probe;
      probe.connectToHost(QHostAddress::LocalHost, port_);
      return probe.waitForConnected(1'000);
    };
    if (!waitUntil([&] { return process_.state() != QProcess::Running || answers(); }, 30'000) ||
        process_.state() != QProcess::Running) {
      QFile log(dir.filePath("error.log"));
      log.open(QIODevice::ReadOnly);
      return QStringLiteral("nginx is not serving: ") + QString::fromLocal8Bit(process_.readAll() + log.readAll());
    }
    return {};
  }

  QUrl url() const { return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port_)); }
  QByteArray certificatePem;

 private:
  QProcess process_;
  quint16 port_ = 0;
};

class SharedBackendFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    QDir(root_.path()).mkpath("server");
    server_ = std::make_shared<test::InProcessServer>(path("server"), server::StoreForUser{}, serverSettings());
  }

  // The server's settings: sign-in with the test issuer's tokens.
  test::InProcessServer::Settings serverSettings() const {
    server::IdTokenVerifier::Options oidc;
    oidc.issuer = kIssuer;
    oidc.audience = kClientId;
    oidc.jwks = issuerKey_.jwks();
    test::InProcessServer::Settings settings;
    settings.idTokens = std::make_shared<server::IdTokenVerifier>(oidc);
    settings.now = [this] { return QDateTime::currentDateTimeUtc().addSecs(clockAhead_); };
    return settings;
  }

  QString path(const QString& name) const { return QDir(root_.path()).filePath(name); }

  // A program on its own machine: its own folders, pointed at the server,
  // or at what stands in front of it (frontUrl, with frontCertificatePem).
  std::unique_ptr<test::ProgramInstance> program(const QString& name, std::vector<Override> overrides = {}) {
    const QDir dir(path(name));
    dir.mkpath("backend");
    dir.mkpath("own");
    const QString backend = dir.filePath("backend");
    QFile pem(QDir(backend).filePath("server.pem"));
    EXPECT_TRUE(pem.open(QIODevice::WriteOnly));
    pem.write(frontUrl.isEmpty() ? test::testCertificate().certificatePem : frontCertificatePem);
    pem.close();
    QFile settings(QDir(backend).filePath(backend::remote::kBackendSettingsFile));
    EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QJsonDocument(QJsonObject{
                                     {"serverUrl", (frontUrl.isEmpty() ? server_->url() : frontUrl).toString()},
                                     {"pinnedCertificate", "server.pem"},
                                     {"identityProvider", QJsonObject{{"authorizationEndpoint", kIssuer + "/authorize"},
                                                                      {"tokenEndpoint", kIssuer + "/token"},
                                                                      {"clientId", kClientId}}},
                                 })
                       .toJson());
    settings.close();
    // Each program's machine has its network up, whatever this one's is.
    overrides.push_back(override(systemNetworkStateProvider, SystemNetworkSource([this] { return machineNetwork; })));
    auto instance = std::make_unique<test::ProgramInstance>(backend, dir.filePath("own"), std::move(overrides));
    instance->idTokenSigner = [this](QJsonObject claims) {
      const qint64 now = QDateTime::currentSecsSinceEpoch() + clockAhead_;
      claims.insert("iss", kIssuer);
      claims.insert("aud", kClientId);
      claims.insert("iat", now);
      claims.insert("exp", now + 600);
      return issuerKey_.sign(claims);
    };
    return instance;
  }

  // An ID token of the issuer for uid, issued `age` seconds ago.
  QString idTokenFor(const QString& uid, qint64 age) const {
    const qint64 issued = QDateTime::currentSecsSinceEpoch() + clockAhead_ - age;
    return issuerKey_.sign({{"iss", kIssuer}, {"aud", kClientId}, {"sub", uid}, {"iat", issued}, {"exp", issued + 3600}});
  }

  QUrl frontUrl;
  QByteArray frontCertificatePem;
  // The machines' network as their systems tell it.
  modules::SystemNetworkState machineNetwork{true, modules::SystemNetworkState::Reachability::online, "ethernet"};
  // How far the server's and the issuer's clocks are moved on: a test's
  // steps then fall in seconds of their own.
  qint64 clockAhead_ = 0;
  const QString kIssuer = QStringLiteral("https://id.shops.example.test");
  const QString kClientId = QStringLiteral("zorvikavro");
  QTemporaryDir root_;
  test::TestRsaKey issuerKey_;
  std::shared_ptr<test::InProcessServer> server_;
};

TEST_F(SharedBackendFlowTest, AWholesalersCardReachesARetailerLiveAndAStrangerIsRefusedItsBills) {
  auto wholesalerApp = program("wholesaler");
  auto retailerApp = program("retailer");
  auto strangerApp = program("stranger");
  wholesalerApp->signInOnThisDevice("uw", "Wasim", "wasim@example.test", "w1");
  retailerApp->signInOnThisDevice("ur", "Rekha", "rekha@example.test", "r1");
  strangerApp->signInOnThisDevice("ux", "Xavier", "xavier@example.test", "x1");
  // The server decided the uids, from the issuer's tokens.
  EXPECT_EQ(wholesalerApp->userId, "uw");

  const BusinessProfile wholesaler = test::sampleBusiness("w1", "uw", "wholesaler", "Wasim Wholesale", "Mumbai");
  const BusinessProfile retailer = test::sampleBusiness("r1", "ur", "retailer", "Rekha Stores", "Pune");
  wholesalerApp->openBusiness(wholesaler);
  retailerApp->openBusiness(retailer);
  runTask(wholesalerApp->store()->doc("businesses/w1/bills/b1").set({{"billNumber", 1}, {"total", 500.0}}));

  // The retailer watches the wholesaler before there is anything to see.
  std::vector<MarketplaceProductPage> pages;
  auto browsing = retailerApp->read(marketplaceRepositoryProvider);
  Subscription products = browsing->watchWholesalerProductsPage(
      "w1", std::nullopt, {[&](const MarketplaceProductPage& p) { pages.push_back(p); }, [](std::exception_ptr) {}});

  // The operator approves the wholesaler on the server's data.
  auto admin = test::adminStore(path("server"));
  test::approveWholesaler(*admin, wholesaler, {test::sampleProduct("p1", "w1", "Basmati Rice 25 kg", 1850.0, 40)});

  ASSERT_TRUE(waitUntil([&] { return !pages.empty() && !pages.back().products.empty(); }, 10000));
  EXPECT_EQ(pages.back().products.front().productId, "p1");
  const std::optional<MarketplaceBusiness> card = runTask(browsing->getWholesalerById("w1"));
  ASSERT_TRUE(card.has_value());
  EXPECT_EQ(card->businessName, "Wasim Wholesale");

  // Someone else's program is refused the wholesaler's bills, one and all.
  const QString refused = refusalCode(
      [&] { runTask(strangerApp->store()->doc("businesses/w1/bills/b1").get()); });
  EXPECT_EQ(refused, "permission-denied");
  EXPECT_EQ(refusalCode([&] { runTask(strangerApp->store()->collection("businesses/w1/bills").get()); }),
            "permission-denied");
  EXPECT_EQ(refusalCode([&] { runTask(retailerApp->store()->doc("businesses/w1/bills/b1").get()); }),
            "permission-denied");
  EXPECT_TRUE(runTask(wholesalerApp->store()->doc("businesses/w1/bills/b1").get()).exists);
}

TEST_F(SharedBackendFlowTest, LogoutOtherDevicesEndsTheOtherMachinesSessionAtTheServer) {
  auto office = program("office");
  auto counter = program("counter");
  office->signInOnThisDevice("uo", "Om", "om@example.test", "o1", "session-office");
  counter->signInOnThisDevice("uo", "Om", "om@example.test", "o1", "session-counter");
  EXPECT_TRUE(runTask(counter->store()->doc("users/uo").get(backend::Source::Server)).exists);
  // Someone holding one of the user's ID tokens opens a session with it
  // alone, which no device record names.
  const QString stolen = idTokenFor("uo", 60);
  const auto openWith = [&](const QString& idToken) {
    backend::remote::RemoteAuthBackend stranger({path("stranger"), server_->url(),
                                                 test::testCertificate().certificate.toDer(), {}});
    return refusalCode([&] { runTask(stranger.signInWithCredential(idToken, {})); });
  };
  ASSERT_EQ(openWith(stolen), "");
  backend::remote::RemoteAuthBackend stray({path("stray"), server_->url(), test::testCertificate().certificate.toDer(), {}});
  runTask(stray.signInWithCredential(stolen, {}));
  const auto strayRead = [&] {
    const auto store = test::InProcessServer::openStoreWithSession(server_->url(), runTask(stray.sessionToken("uo")), "uo");
    return refusalCode([&] { runTask(store->doc("users/uo").get(backend::Source::Server)); });
  };
  ASSERT_EQ(strayRead(), "");
  clockAhead_ = 5;

  const int marked =
      runTask(office->read(sessionSecurityFirestoreServiceProvider)->logoutOtherDevices("session-office", "uo"));
  EXPECT_EQ(marked, 1);
  // The stray session ends at once, and its ID token opens no other.
  EXPECT_EQ(strayRead(), "unauthenticated");
  EXPECT_EQ(openWith(stolen), "invalid-credential");
  // The server refuses the counter's session from now on (within the few
  // seconds it trusts what it last read), renewals included.
  EXPECT_TRUE(waitUntil(
      [&] {
        return refusalCode([&] { runTask(counter->store()->doc("users/uo").get(backend::Source::Server)); }) ==
               "unauthenticated";
      },
      20000));
  // The counter's program meets the refusal and signs out as for a session
  // ended elsewhere.
  auto security = counter->read(sessionSecurityServiceProvider);
  fireAndForget(security->start(), QStringLiteral("Session security start"));
  EXPECT_TRUE(waitUntil([&] { return !counter->firebase->auth()->currentUser().has_value(); }, 20000));
  EXPECT_TRUE(runTask(office->store()->doc("users/uo").get(backend::Source::Server)).exists);

  // The user signs in again at the counter, which gets a device session of
  // its own, and works there. An ID token tells only the second it was
  // issued in, and one of the sign-out's own second counts as before it.
  clockAhead_ = 6;
  counter->signIn("uo", "Om", "om@example.test");
  const DeviceSession again = runTask(counter->read(authRepositoryProvider)->createOrReplaceDeviceSession("uo"));
  EXPECT_NE(again.sessionId, "session-counter");
  runTask(counter->store()->doc("users/uo/notes/n1").set({{"text", "back at the counter"}}));
  EXPECT_TRUE(runTask(counter->store()->doc("users/uo/notes/n1").get(backend::Source::Server)).exists);
  std::optional<QString> listenerError;
  bool heard = false;
  backend::ListenerRegistration watching = counter->store()->doc("users/uo/notes/n1").onSnapshot(
      [&](const backend::DocumentSnapshot& s) { heard = heard || s.exists; },
      [&](const BackendException& e) { listenerError = e.code(); });
  EXPECT_TRUE(waitUntil([&] { return heard || listenerError.has_value(); }, 20000));
  EXPECT_FALSE(listenerError.has_value()) << listenerError->toStdString();
  // The office's new sign-in elsewhere leaves it be; the counter stays signed in.
  EXPECT_TRUE(counter->firebase->auth()->currentUser().has_value());
}

// The server process stops while the network is up: only the shared server's
// strip and sentence tell of it, and the "no internet" strip follows the
// machine's own network alone.
TEST_F(SharedBackendFlowTest, WhileTheServerIsStoppedTheShellSaysSoAndAFormKeepsWhatWasTyped) {
  auto shop = program("shop", test::windowOverrides(path("shop/own")));
  shop->signInOnThisDevice("us", "Sita", "sita@example.test", "s1");
  shop->openBusiness(test::sampleBusiness("s1", "us", "retailer", "Sita Stores", "Pune"));
  ProviderAppEnvironment environment(*shop->container, buildAppPages(*shop->container));
  ZorviKavroApp window(&environment);
  window.resize(1280, 800);
  window.show();
  auto visible = [&](const QString& name) -> QWidget* {
    for (QWidget* w : window.findChildren<QWidget*>(name))
      if (w->isVisible()) return w;
    return nullptr;
  };
  auto snacks = [&] {
    QStringList out;
    for (auto* bar : window.findChildren<SnackBar*>()) out << bar->message();
    return out;
  };
  ASSERT_TRUE(waitUntil([&] { return window.router() && window.router()->currentLocation() == "/dashboard"; }, 20000));
  ASSERT_NE(window.findChild<SharedServerBanner*>("sharedServerBanner"), nullptr);
  window.router()->go(QStringLiteral("/settings/business-profile"));
  AppTextField* name = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (name = qobject_cast<AppTextField*>(visible("profileBusinessName"))) != nullptr; },
                        10000));
  ASSERT_TRUE(waitUntil([&] { return name->text() == "Sita Stores"; }, 10000));
  EXPECT_EQ(visible("sharedServerBanner"), nullptr);

  // The server stops: the shell learns of it from its listeners, with no
  // action of the user's.
  const quint16 port = static_cast<quint16>(server_->url().port());
  server_.reset();
  ASSERT_TRUE(waitUntil([&] { return visible("sharedServerBanner") != nullptr; }, 20000));
  EXPECT_EQ(window.findChild<QLabel*>("sharedServerBannerText")->text(), backend::remote::kServerUnreachableMessage);

  // A save is refused in the server's words (the network is up: nothing
  // says the internet is missing), and the form keeps what was typed.
  name->setText(QStringLiteral("Sita General Stores"));
  qobject_cast<AppButton*>(visible("profileSave"))->click();
  ASSERT_TRUE(waitUntil([&] { return snacks().contains(backend::remote::kServerUnreachableMessage); }))
      << snacks().join(" | ").toStdString();
  EXPECT_EQ(visible("noInternetBanner"), nullptr);
  EXPECT_EQ(name->text(), "Sita General Stores");
  EXPECT_EQ(window.router()->currentLocation(), "/settings/business-profile");
  // A write that reaches the store meanwhile fails with the same sentence the banner shows.
  try {
    runTask(shop->store()->doc("businesses/s1").set({{"businessName", "Sita General Stores"}},
                                                    backend::SetOptions::mergeAll()));
    ADD_FAILURE() << "a write went through to a stopped server";
  } catch (const BackendException& e) {
    EXPECT_EQ(e.code(), "unavailable");
    EXPECT_EQ(e.message(), backend::remote::kServerUnreachableMessage);
  }

  // Back again: the strip goes by itself, and the same save goes through.
  test::InProcessServer::Settings settings;
  settings.port = port;
  server_ = std::make_shared<test::InProcessServer>(path("server"), server::StoreForUser{}, settings);
  ASSERT_TRUE(waitUntil([&] { return visible("sharedServerBanner") == nullptr; }, 30000));
  EXPECT_EQ(name->text(), "Sita General Stores");
  qobject_cast<AppButton*>(visible("profileSave"))->click();
  EXPECT_TRUE(waitUntil(
      [&] {
        return runTask(shop->store()->doc("businesses/s1").get(backend::Source::Server))
                   .data.value("businessName")
                   .toString() == "Sita General Stores";
      },
      20000));

  // The "no internet" strip follows the machine's own network: off, it
  // shows, while the server answers.
  machineNetwork.reachability = modules::SystemNetworkState::Reachability::disconnected;
  ASSERT_TRUE(waitUntil([&] { return visible("noInternetBanner") != nullptr; }));
  EXPECT_EQ(window.findChild<QLabel*>("noInternetBannerText")->text(),
            "No internet connection. Some actions are disabled.");
  EXPECT_EQ(visible("sharedServerBanner"), nullptr);
}

TEST_F(SharedBackendFlowTest, FilesFunctionsAndConfigurationComeFromTheServer) {
  auto wholesalerApp = program("wholesaler");
  auto retailerApp = program("retailer");
  wholesalerApp->signInOnThisDevice("uw", "Wasim", "wasim@example.test", "w1");
  retailerApp->signInOnThisDevice("ur", "Rekha", "rekha@example.test", "r1");
  wholesalerApp->openBusiness(test::sampleBusiness("w1", "uw", "wholesaler", "Wasim Wholesale", "Mumbai"));
  retailerApp->openBusiness(test::sampleBusiness("r1", "ur", "retailer", "Rekha Stores", "Pune"));

  // The wholesaler's logo is stored on the server, and the retailer's program
  // shows it from the link, with its own session.
  QImage logo(40, 20, QImage::Format_RGB32);
  logo.fill(Qt::darkGreen);
  QBuffer png;
  ASSERT_TRUE(png.open(QIODevice::WriteOnly));
  logo.save(&png, "PNG");
  auto files = wholesalerApp->read(fileStorageProvider);
  const QString link =
      runTask(files->putData("businesses/w1/branding/logo.png", png.data(), {QStringLiteral("image/png"), {}}));
  EXPECT_TRUE(link.startsWith(server_->url().toString()));
  EXPECT_TRUE(QFile::exists(QDir(path("server")).filePath("storage/businesses/w1/branding/logo.png")));
  EXPECT_FALSE(QDir(path("wholesaler/backend/storage")).exists());
  const std::optional<QByteArray> fetched = runTask(retailerApp->read(networkImageCacheProvider)->fetch(QUrl(link)));
  ASSERT_TRUE(fetched.has_value());
  EXPECT_EQ(*fetched, png.data());
  StoredImage shown(retailerApp->read(networkImageCacheProvider), u'x');
  shown.setSource(link);
  EXPECT_TRUE(waitUntil([&] { return shown.status() != StoredImage::Status::loading; }, 10000));
  EXPECT_EQ(shown.status(), StoredImage::Status::shown);
  // Only the owner stores files in a business.
  EXPECT_EQ(refusalCode([&] {
              runTask(retailerApp->read(fileStorageProvider)->putData("businesses/w1/branding/logo.png", "x", {}));
            }),
            "permission-denied");

  // The callable function runs on the server, over the server's documents.
  auto admin = test::adminStore(path("server"));
  runTask(admin->doc("video_tutorials/t1").set({{"title", "Billing"}, {"isActive", true}, {"playCount", 0}}));
  const ValueMap play{{"tutorialId", "t1"}};
  runTask(retailerApp->read(cloudFunctionsProvider)->call("recordVideoTutorialPlay", Value(play)));
  EXPECT_EQ(runTask(admin->doc("video_tutorials/t1").get()).data.find("playCount")->toInt(), 1);

  // So do the remote configuration values.
  QFile config(QDir(path("server")).filePath("remote_config.json"));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write(R"({"min_supported_version": "3.2.0"})");
  config.close();
  auto remoteConfig = retailerApp->read(remoteConfigProvider);
  runTask(remoteConfig->fetchAndActivate());
  EXPECT_EQ(remoteConfig->getString("min_supported_version"), "3.2.0");

  // No push channel reaches a desktop, shared backend or not.
  EXPECT_FALSE(retailerApp->read(messagingProvider)->isSupported());
}

TEST_F(SharedBackendFlowTest, ProgramsWorkThroughAnNginxThatEndsTlsInFrontOfTheServer) {
  if (NginxProxy::executable().isEmpty())
    GTEST_SKIP() << "nginx is not installed: scripts/install-deps.sh installs it (Debian package nginx)";
  NginxProxy proxy;
  const QString why = proxy.start(path("proxy"), static_cast<quint16>(server_->url().port()),
                                  test::testCertificate().certificatePem);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  frontUrl = proxy.url();
  frontCertificatePem = proxy.certificatePem;
  auto office = program("office");
  auto counter = program("counter");
  office->signInOnThisDevice("uo", "Om", "om@example.test", "o1", "session-office");
  counter->signInOnThisDevice("uo", "Om", "om@example.test", "o1", "session-counter");
  office->openBusiness(test::sampleBusiness("o1", "uo", "retailer", "Om Traders", "Nagpur"));

  // The counter listens through the proxy's WebSocket; the office's bill reaches it.
  std::vector<backend::QuerySnapshot> seen;
  std::optional<QString> listenerError;
  backend::ListenerRegistration watching = counter->store()->collection("businesses/o1/bills").onSnapshot(
      [&](const backend::QuerySnapshot& s) { seen.push_back(s); },
      [&](const BackendException& e) { listenerError = e.code(); });
  ASSERT_TRUE(waitUntil([&] { return !seen.empty() || listenerError; }, 20000));
  for (int bill = 1; bill <= 20; ++bill) {
    runTask(office->store()->doc(QStringLiteral("businesses/o1/bills/b%1").arg(bill)).set({{"billNumber", bill}}));
  }
  EXPECT_TRUE(waitUntil([&] { return !seen.empty() && seen.back().size() == 20; }, 20000));
  EXPECT_FALSE(listenerError.has_value()) << listenerError.value_or(QString()).toStdString();

  // A file goes up and comes down through it, with the program's links
  // naming the proxy.
  // Noise, so that the picture is megabytes large (past any proxy buffer).
  QImage noise(700, 700, QImage::Format_RGB32);
  QRandomGenerator random(47);
  for (int y = 0; y < noise.height(); ++y) {
    for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, random.generate());
  }
  QBuffer png;
  ASSERT_TRUE(png.open(QIODevice::WriteOnly));
  noise.save(&png, "PNG");
  const QByteArray picture = png.data();
  ASSERT_GT(picture.size(), 1024 * 1024);
  const QString link =
      runTask(office->read(fileStorageProvider)->putData("businesses/o1/branding/logo.png", picture, {"image/png", {}}));
  EXPECT_TRUE(link.startsWith(proxy.url().toString())) << link.toStdString();
  const std::optional<QByteArray> fetched = runTask(counter->read(networkImageCacheProvider)->fetch(QUrl(link)));
  ASSERT_TRUE(fetched.has_value());
  EXPECT_EQ(*fetched, picture);

  // "Logout other devices" reaches the counter through the proxy as well.
  runTask(office->read(sessionSecurityFirestoreServiceProvider)->logoutOtherDevices("session-office", "uo"));
  EXPECT_TRUE(waitUntil(
      [&] {
        return refusalCode([&] { runTask(counter->store()->doc("users/uo").get(backend::Source::Server)); }) ==
               "unauthenticated";
      },
      20000));
  EXPECT_TRUE(runTask(office->store()->doc("businesses/o1/bills/b20").get(backend::Source::Server)).exists);
}

// What a window shows of an outage: the shared server's strip, the "no
// internet" strip, a sync status other than synced, and error pages.
QStringList outageSigns(QWidget& window) {
  QStringList signs;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    const QString name = w->objectName();
    if (name == "sharedServerBanner" || name == "noInternetBanner") {
      for (auto* label : w->findChildren<QLabel*>())
        if (!label->text().isEmpty()) signs << name + ": " + label->text();
    } else if (auto* sync = qobject_cast<SyncStatusBanner*>(w)) {
      if (sync->strip()) signs << "sync: " + sync->strip()->text;
    } else if (auto* error = qobject_cast<ErrorRetryView*>(w)) {
      signs << name + ": " + error->titleLabel()->text() + " / " + error->messageLabel()->text();
    }
  }
  return signs;
}

// PostgreSQL stops under two open windows, and comes back: each window tells
// of the outage while it lasts (the shared server's strip, never the "no
// internet" one, and the pages that failed), and once the server serves
// again every strip, the sync status and the error pages go by themselves,
// with no click.
TEST_F(SharedBackendFlowTest, AfterADatabaseOutageBothWindowsClearByThemselves) {
  test::PostgresCluster cluster;
  cluster.createDatabase(QStringLiteral("outage_heal"));
  server_ = std::make_shared<test::InProcessServer>(
      path("server"),
      server::postgresStoresOver(server::PostgresDatabase::open(cluster.connectionInfo(QStringLiteral("outage_heal")))),
      serverSettings());
  auto wholesalerApp = program("wholesaler", test::windowOverrides(path("wholesaler/own")));
  auto retailerApp = program("retailer", test::windowOverrides(path("retailer/own")));
  wholesalerApp->signInOnThisDevice("uw", "Wasim", "wasim@example.test", "w1");
  retailerApp->signInOnThisDevice("ur", "Rekha", "rekha@example.test", "r1");
  wholesalerApp->openBusiness(test::sampleBusiness("w1", "uw", "wholesaler", "Wasim Wholesale", "Mumbai"));
  retailerApp->openBusiness(test::sampleBusiness("r1", "ur", "retailer", "Rekha Stores", "Pune"));

  ProviderAppEnvironment wholesalerEnvironment(*wholesalerApp->container, buildAppPages(*wholesalerApp->container));
  ProviderAppEnvironment retailerEnvironment(*retailerApp->container, buildAppPages(*retailerApp->container));
  ZorviKavroApp wholesalerWindow(&wholesalerEnvironment);
  ZorviKavroApp retailerWindow(&retailerEnvironment);
  // Each window with the page it works on, which shows the sync status.
  const std::vector<std::pair<ZorviKavroApp*, QString>> windows{{&wholesalerWindow, "/orders/incoming"},
                                                                {&retailerWindow, "/billing"}};
  const auto signsOf = [&] {
    QStringList all;
    for (const auto& [window, page] : windows) all << outageSigns(*window);
    return all;
  };
  for (const auto& [window, page] : windows) {
    window->resize(1280, 800);
    window->show();
    ASSERT_TRUE(waitUntil([&] { return window->router() && window->router()->currentLocation() == "/dashboard"; }));
    window->router()->go(page);
  }
  ASSERT_TRUE(waitUntil([&] { return signsOf().isEmpty(); })) << signsOf().join(" | ").toStdString();

  cluster.killServer();
  // A report opened meanwhile fails; the pages the windows work on are
  // opened again over the stopped database.
  for (const auto& [window, page] : windows) {
    window->router()->go(QStringLiteral("/reports/sales"));
    ASSERT_TRUE(waitUntil([&] {
      const QStringList signs = outageSigns(*window);
      return signs.contains("sharedServerBanner: " + backend::remote::kServerNotServingMessage) &&
             signs.contains("reportErrorView: Something went wrong / " + backend::remote::kServerNotServingMessage);
    })) << outageSigns(*window).join(" | ").toStdString();
    window->router()->go(page);
  }
  for (const auto& [window, page] : windows) {
    ASSERT_TRUE(waitUntil([&] { return window->router()->currentLocation() == page; }));
    const QStringList signs = outageSigns(*window);
    EXPECT_TRUE(signs.contains("sharedServerBanner: " + backend::remote::kServerNotServingMessage))
        << signs.join(" | ").toStdString();
    EXPECT_TRUE(signs.filter("noInternetBanner").isEmpty()) << signs.join(" | ").toStdString();
  }

  cluster.start();
  EXPECT_TRUE(waitUntil([&] { return signsOf().isEmpty(); })) << signsOf().join(" | ").toStdString();
}

}  // namespace
}  // namespace zk
