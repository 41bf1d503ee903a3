// Two shops sign in against a real OpenID Connect issuer, Debian's glewlwyd,
// set up the way the README's operator section says, and trade through a
// zorvikavro-server that trusts it. Each program reads the issuer from its
// backend.json and runs its own browser sign-in (PKCE on a loopback
// redirect); only the browser is played by the test, as a person would click
// through the issuer's login page. The wholesaler is approved with the
// server's own command, its product reaches the retailer and the retailer's
// order reaches the wholesaler.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <unistd.h>

#include "core/security/session_security_providers.h"
#include "core/services/link_launcher.h"
#include "features/auth/data/auth_providers.h"
#include "features/marketplace/data/repositories/marketplace_repository_impl.h"
#include "features/orders/data/orders_providers.h"
#include "features/settings/presentation/providers/security_provider.h"
#include "platform/async/fire_and_forget.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/backend/remote/backend_settings.h"
#include "../platform/backend/store/store_test_support.h"
#include "support/program_instance.h"
#include "support/test_server.h"
#include "support/test_support.h"

namespace zk {
namespace {

using test::runTask;
using test::waitUntil;

const QString kIssuerClientId = QStringLiteral("zorvikavro");

quint16 freeOidcTestPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

using test::runTool;
using test::ToolRun;

// One HTTP exchange, waited for: status, body and the Location header.
struct Exchange {
  int status = 0;
  QByteArray body;
  QUrl location;
};

// A child process that prints a line once it serves, stopped at the end.
class ServingProcess {
 public:
  ~ServingProcess() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(10'000)) {
      process_.kill();
      process_.waitForFinished(10'000);
    }
  }
  // Starts the program; answers an empty text once ready() holds, else what went wrong.
  QString start(const QString& program, const QStringList& args, const std::function<bool(const QByteArray&)>& ready) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&process_, &QProcess::readyRead, &process_, [this] { output_ += process_.readAll(); });
    process_.start(program, args);
    if (!process_.waitForStarted(30'000)) return program + QStringLiteral(" does not start: ") + process_.errorString();
    const bool up = waitUntil([&] { return process_.state() != QProcess::Running || ready(output_); }, 60'000);
    if (!up || process_.state() != QProcess::Running)
      return program + QStringLiteral(" is not serving:\n") + QString::fromLocal8Bit(output_);
    return {};
  }
  QByteArray output() const { return output_; }

 private:
  QProcess process_;
  QByteArray output_;
};

// glewlwyd on a free port of 127.0.0.1, set up by the README's script in a
// folder of the test: the oidc plugin, the program as a public client with
// one loopback redirect, a new administrator's password and two people with
// passwords. The tools the script runs are recorded with their arguments
// (wrappers first on its PATH), for what a `ps` would have shown.
class GlewlwydIssuer {
 public:
  static inline const QString kAdminPassword = QStringLiteral("a-new-admin-pass-9");
  static inline const QStringList kPeople[] = {{"wasim", "w-pass-1", "Wasim Khan", "wasim@example.test"},
                                               {"rekha", "r-pass-1", "Rekha Joshi", "rekha@example.test"}};

  GlewlwydIssuer(QString folder, QString tools, quint16 redirectPort)
      : folder_(std::move(folder)), tools_(std::move(tools)), redirectPort_(redirectPort) {}

  // Empty when the issuer serves, else why not.
  QString start() {
    const QString glewlwyd = QStandardPaths::findExecutable(QStringLiteral("glewlwyd"));
    if (glewlwyd.isEmpty())
      return QStringLiteral("glewlwyd is not installed: scripts/install-deps.sh installs it (Debian package glewlwyd)");
    const QString why = recordTools();
    if (!why.isEmpty()) return why;
    port_ = freeOidcTestPort();
    ToolRun prepared = script({QStringLiteral("prepare"), folder_, QString::number(port_)});
    if (prepared.exitCode != 0) return QStringLiteral("prepare failed: ") + prepared.output;
    // glewlwyd answers at /config once its modules are loaded.
    QNetworkAccessManager probe;
    const QString why2 = process_.start(glewlwyd, {QStringLiteral("--config-file=") + folder_ + QStringLiteral("/glewlwyd.conf")},
                                        [&](const QByteArray&) { return get(probe, QUrl(url() + "/config")).status == 200; });
    if (!why2.isEmpty()) return why2;
    ToolRun configured = script({QStringLiteral("configure"), folder_, kIssuerClientId, redirectUri()});
    if (configured.exitCode != 0) return QStringLiteral("configure failed: ") + configured.output;
    ToolRun admin = script({QStringLiteral("admin-password"), folder_}, kAdminPassword.toUtf8() + '\n');
    if (admin.exitCode != 0) return QStringLiteral("admin-password failed: ") + admin.output;
    for (const QStringList& person : kPeople) {
      ToolRun added = script({QStringLiteral("add-user"), folder_, person[0], person[2], person[3]}, person[1].toUtf8() + '\n');
      if (added.exitCode != 0) return QStringLiteral("add-user failed: ") + added.output;
    }
    return {};
  }

  QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
  QString issuer() const { return url() + QStringLiteral("/api/oidc"); }
  QString redirectUri() const { return QStringLiteral("http://127.0.0.1:%1/").arg(redirectPort_); }
  QString jwksFile() const { return folder_ + QStringLiteral("/jwks.json"); }
  QString folder() const { return folder_; }
  QByteArray log() const { return process_.output(); }
  // Every argument of every tool the script ran, one a line.
  QStringList recordedArguments() const {
    QFile f(tools_ + QStringLiteral("/arguments.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')) : QStringList();
  }

  // Waits for the answer; the event loop runs meanwhile.
  static Exchange send(QNetworkAccessManager& nam, const QNetworkRequest& request, const QByteArray& method,
                       const QByteArray& body = {}) {
    QNetworkRequest r(request);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = method == "GET" ? nam.get(r) : nam.post(r, body);
    waitUntil([reply] { return reply->isFinished(); });
    Exchange out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = reply->readAll();
    out.location = QUrl(QString::fromUtf8(reply->rawHeader("Location")));
    reply->deleteLater();
    return out;
  }
  static Exchange get(QNetworkAccessManager& nam, const QUrl& url) { return send(nam, QNetworkRequest(url), "GET"); }

 private:
  // A wrapper for each tool the script runs that writes its arguments to
  // arguments.log, one a line, before it runs the real one.
  QString recordTools() const {
    QDir().mkpath(tools_);
    for (const char* name : {"curl", "jq", "openssl", "sqlite3"}) {
      const QString real = QStandardPaths::findExecutable(QLatin1String(name));
      if (real.isEmpty()) return QStringLiteral("%1 is not installed").arg(QLatin1String(name));
      QFile wrapper(tools_ + QLatin1Char('/') + QLatin1String(name));
      if (!wrapper.open(QIODevice::WriteOnly)) return QStringLiteral("no wrapper for %1").arg(QLatin1String(name));
      wrapper.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" >>'%1/arguments.log'\nexec '%2' \"$@\"\n")
                        .arg(tools_, real)
                        .toUtf8());
      wrapper.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return {};
  }

  ToolRun script(const QStringList& args, const QByteArray& input = {}) const {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), tools_ + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("bash"), QStringList{QStringLiteral(ZK_GLEWLWYD_SCRIPT)} + args);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120'000)) process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
  }

  QString folder_;
  QString tools_;
  quint16 redirectPort_;
  quint16 port_ = 0;
  ServingProcess process_;
};

// The person at the browser the program opens: the issuer sends them to its
// login page, where they sign in with their password (the page's own call to
// the login API), and the page continues to the authorization endpoint with
// the new session, whose redirect the browser follows to the program's
// loopback listener. Each program has its own browser, with its own cookies.
class IssuerBrowser : public LinkLauncher {
 public:
  IssuerBrowser(QString username, QString password) : username_(std::move(username)), password_(std::move(password)) {}

  bool canOpen(const QUrl& url) const override { return isAllowedScheme(url); }
  bool open(const QUrl& url, LinkLaunchMode) override {
    opened.append(url);
    // Answers at once, as a browser does, and walks on from the event loop.
    QTimer::singleShot(0, [this, url] { walk(url); });
    return true;
  }
  FileOpenResult openFile(const QString&) override { return {false, QStringLiteral("no files here")}; }

  QList<QUrl> opened;
  QStringList steps;  // what happened, for a failure's message
  QString landedPage;

 private:
  void walk(const QUrl& authorize) {
    const Exchange first = GlewlwydIssuer::get(nam_, authorize);
    steps << QStringLiteral("authorize: %1 -> %2").arg(first.status).arg(first.location.toString());
    const QString callback =
        QUrlQuery(first.location).queryItemValue(QStringLiteral("callback_url"), QUrl::FullyDecoded);
    if (first.status != 302 || callback.isEmpty()) return;
    // The login page loads as a browser loads it before the person types.
    if (!loadPage(first.location)) return;
    QUrl api = authorize.adjusted(QUrl::RemoveQuery);
    api.setPath(QStringLiteral("/api/auth/"));
    QNetworkRequest login(api);
    login.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const Exchange session = GlewlwydIssuer::send(
        nam_, login, "POST",
        QJsonDocument(QJsonObject{{"username", username_}, {"password", password_}}).toJson(QJsonDocument::Compact));
    steps << QStringLiteral("login: %1").arg(session.status);
    if (session.status != 200) return;
    const Exchange granted = GlewlwydIssuer::get(nam_, QUrl(callback + QStringLiteral("&g_continue")));
    steps << QStringLiteral("continue: %1 -> %2").arg(granted.status).arg(granted.location.toString());
    if (granted.status != 302) return;
    const Exchange landed = GlewlwydIssuer::get(nam_, granted.location);
    steps << QStringLiteral("loopback: %1").arg(landed.status);
    landedPage = QString::fromUtf8(landed.body);
  }

  // The page and everything it needs, the way a browser fetches them: the
  // styles, scripts and icon the page names, the fonts and pictures its
  // styles name, and what its script asks for before it shows the form
  // (its settings and its English texts). True when every one answers 200;
  // what failed is in steps.
  bool loadPage(const QUrl& page) {
    const Exchange html = GlewlwydIssuer::get(nam_, page);
    steps << QStringLiteral("page %1: %2").arg(page.path()).arg(html.status);
    if (html.status != 200) return false;
    QList<QUrl> assets;
    static const QRegularExpression linked(QStringLiteral(R"re((?:href|src)\s*=\s*"([^"#]+)")re"));
    for (const QRegularExpressionMatch& m : linked.globalMatch(QString::fromUtf8(html.body)))
      assets << page.resolved(QUrl(m.captured(1)));
    assets << page.resolved(QUrl(QStringLiteral("config.json")))
           << page.resolved(QUrl(QStringLiteral("locales/en/translations.json")));
    QStringList failed;
    QSet<QUrl> fetched;
    for (qsizetype i = 0; i < assets.size(); ++i) {
      const QUrl asset = assets[i].adjusted(QUrl::RemoveFragment);
      if (fetched.contains(asset)) continue;
      fetched.insert(asset);
      const Exchange got = GlewlwydIssuer::get(nam_, asset);
      if (got.status != 200) failed << QStringLiteral("%1 -> %2").arg(asset.path()).arg(got.status);
      if (!asset.path().endsWith(QLatin1String(".css"))) continue;
      static const QRegularExpression named(QStringLiteral(R"re(url\(\s*['"]?([^'")]+)['"]?\s*\))re"));
      for (const QRegularExpressionMatch& m : named.globalMatch(QString::fromUtf8(got.body))) {
        if (!m.captured(1).startsWith(QLatin1String("data:"))) assets << asset.resolved(QUrl(m.captured(1)));
      }
    }
    steps << QStringLiteral("assets: %1 fetched").arg(fetched.size());
    if (!failed.isEmpty()) steps << QStringLiteral("assets that did not load: ") + failed.join(QStringLiteral(", "));
    pageAssets = static_cast<int>(fetched.size());
    pageFailures = failed;
    return failed.isEmpty();
  }

  QString username_;
  QString password_;
  QNetworkAccessManager nam_;

 public:
  int pageAssets = 0;
  QStringList pageFailures;
};

class OidcIssuerFlowTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    redirectPort_ = freeOidcTestPort();
    issuer_ = std::make_unique<GlewlwydIssuer>(file("issuer"), file("issuer-tools"), redirectPort_);
    const QString why = issuer_->start();
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();

    // What the programs will be told, from the issuer's discovery document.
    QNetworkAccessManager nam;
    const Exchange discovery =
        GlewlwydIssuer::get(nam, QUrl(issuer_->issuer() + "/.well-known/openid-configuration"));
    ASSERT_EQ(discovery.status, 200);
    discovery_ = QJsonDocument::fromJson(discovery.body).object();
    ASSERT_EQ(discovery_.value("issuer").toString(), issuer_->issuer());
    ASSERT_TRUE(discovery_.value("code_challenge_methods_supported").toArray().contains("S256"));

    // The server, run as the README's operator section says.
    QDir(path()).mkpath("server/data");
    writeFile("server/server.pem", test::testCertificate().certificatePem);
    writeFile("server/server.key", test::testCertificate().keyPem);
    writeFile("server/session.key", QByteArray(32, 'o'));
    serverPort_ = freeOidcTestPort();
    const QString why2 = server_.start(
        QStringLiteral(ZK_SERVER_PROGRAM),
        {"--listen", "127.0.0.1", "--port", QString::number(serverPort_), "--cert", file("server/server.pem"), "--key",
         file("server/server.key"), "--session-key", file("server/session.key"), "--data", serverData(),
         "--oidc-issuer", issuer_->issuer(), "--oidc-audience", kIssuerClientId, "--oidc-jwks", issuer_->jwksFile()},
        [](const QByteArray& out) { return out.contains("listening on port"); });
    ASSERT_TRUE(why2.isEmpty()) << why2.toStdString();
  }

  QString serverData() const { return file("server/data"); }

  void writeFile(const QString& name, const QByteArray& bytes) const {
    QFile f(file(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  // A program on its own machine, with the backend.json the README shows, and the browser there,
  // which signs in at the issuer as `username`.
  struct Machine {
    std::shared_ptr<IssuerBrowser> browser;
    std::unique_ptr<test::ProgramInstance> app;
    test::ProgramInstance* operator->() const { return app.get(); }
    test::ProgramInstance& operator*() const { return *app; }
  };
  Machine program(const QString& name, const QString& username, const QString& password) {
    auto browser = std::make_shared<IssuerBrowser>(username, password);
    return {browser, program(name, browser)};
  }
  std::unique_ptr<test::ProgramInstance> program(const QString& name, std::shared_ptr<IssuerBrowser> browser) {
    const QDir dir(file(name));
    dir.mkpath("backend");
    dir.mkpath("own");
    writeFile(name + "/backend/server.pem", test::testCertificate().certificatePem);
    const QJsonObject settings{
        {"serverUrl", QStringLiteral("https://127.0.0.1:%1").arg(serverPort_)},
        {"pinnedCertificate", "server.pem"},
        {"identityProvider", QJsonObject{{"authorizationEndpoint", discovery_.value("authorization_endpoint")},
                                         {"tokenEndpoint", discovery_.value("token_endpoint")},
                                         {"clientId", kIssuerClientId},
                                         {"scope", "openid"},
                                         {"redirectPort", redirectPort_}}}};
    writeFile(name + "/backend/" + backend::remote::kBackendSettingsFile, QJsonDocument(settings).toJson());
    std::vector<Override> overrides = test::windowOverrides(dir.filePath("window"));
    overrides.push_back(override(linkLauncherProvider, std::shared_ptr<LinkLauncher>(browser)));
    return std::make_unique<test::ProgramInstance>(dir.filePath("backend"), dir.filePath("own"), std::move(overrides));
  }

  // The program's own sign-in, from the login screen's button on.
  AuthUser signIn(const Machine& machine) {
    try {
      return runTask(machine->read(authRepositoryProvider)->signInWithGoogle(), 120'000);
    } catch (const AppException& e) {
      ADD_FAILURE() << "sign-in failed: " << e.codeOr().toStdString() << " " << e.message().toStdString() << "\n"
                    << machine.browser->steps.join('\n').toStdString() << "\nissuer log:\n"
                    << issuer_->log().toStdString();
      throw;
    }
  }

  // What the program does once the issuer's sign-in is through: the user's
  // profile and this device's session, which its server session is tied to.
  static DeviceSession settleIn(const Machine& machine, const AuthUser& user) {
    auto repository = machine->read(authRepositoryProvider);
    runTask(repository->getOrCreateUserProfile(user));
    const DeviceSession session = runTask(repository->createOrReplaceDeviceSession(user.uid));
    machine->userId = user.uid;
    return session;
  }

  quint16 redirectPort_ = 0;
  quint16 serverPort_ = 0;
  std::unique_ptr<GlewlwydIssuer> issuer_;
  QJsonObject discovery_;
  ServingProcess server_;
};

// The issuer's folder holds its signing key (in glewlwyd.db and beside it):
// nothing in it is open to other users, and no password the set-up handled
// was ever an argument of a program it ran.
TEST_F(OidcIssuerFlowTest, TheIssuersFolderIsPrivateAndNoPasswordWasOnACommandLine) {
  QStringList open;
  QDirIterator it(issuer_->folder(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                  QDirIterator::Subdirectories);
  const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                      QFileDevice::WriteOther | QFileDevice::ExeOther;
  QStringList seen{issuer_->folder()};
  while (it.hasNext()) seen << it.next();
  for (const QString& entry : seen) {
    if (QFileInfo(entry).isSymLink()) continue;
    if (QFile::permissions(entry) & others) open << entry;
  }
  EXPECT_TRUE(open.isEmpty()) << open.join('\n').toStdString();
  for (const char* kept : {"glewlwyd.db", "oidc-private.pem", "admin.cookies", "admin.password", "jwks.json"})
    EXPECT_TRUE(QFile::exists(issuer_->folder() + QLatin1Char('/') + QLatin1String(kept))) << kept;
  if (::geteuid() == 0) {
    EXPECT_EQ(QFileInfo(issuer_->folder()).owner(), "glewlwyd");
  }

  const QStringList arguments = issuer_->recordedArguments();
  ASSERT_GT(arguments.size(), 20);
  QStringList secrets{GlewlwydIssuer::kAdminPassword};
  for (const QStringList& person : GlewlwydIssuer::kPeople) secrets << person[1];
  for (const QString& argument : arguments) {
    for (const QString& secret : secrets) EXPECT_FALSE(argument.contains(secret)) << argument.toStdString();
    // The schema's administrator password, as a value.
    EXPECT_NE(argument, "password");
    EXPECT_FALSE(argument.contains(QLatin1String("\"password\":\"password\""))) << argument.toStdString();
    EXPECT_FALSE(argument.contains(QLatin1String("PRIVATE KEY"))) << argument.toStdString();
  }
}

TEST_F(OidcIssuerFlowTest, TwoShopsSignInAtTheIssuerAndAnApprovedWholesalersProductIsOrdered) {
  const Machine wholesalerApp = program("wholesaler", "wasim", "w-pass-1");
  const Machine retailerApp = program("retailer", "rekha", "r-pass-1");

  const AuthUser wasim = signIn(wholesalerApp);
  const AuthUser rekha = signIn(retailerApp);
  // What the program sent: the code flow with PKCE S256, a nonce and the
  // registered loopback redirect.
  ASSERT_EQ(wholesalerApp.browser->opened.size(), 1);
  const QUrlQuery sent(wholesalerApp.browser->opened.front());
  EXPECT_EQ(sent.queryItemValue("response_type"), "code");
  EXPECT_EQ(sent.queryItemValue("client_id"), kIssuerClientId);
  EXPECT_EQ(sent.queryItemValue("code_challenge_method"), "S256");
  EXPECT_FALSE(sent.queryItemValue("nonce").isEmpty());
  EXPECT_EQ(sent.queryItemValue("redirect_uri", QUrl::FullyDecoded), issuer_->redirectUri());
  EXPECT_TRUE(wholesalerApp.browser->landedPage.contains("Login successful"));
  // The server names an issuer, so it does not say it has none.
  EXPECT_FALSE(server_.output().contains("no --oidc-issuer")) << server_.output().toStdString();
  // The issuer's login page loaded whole: its scripts, styles and fonts.
  EXPECT_TRUE(wholesalerApp.browser->pageFailures.isEmpty()) << wholesalerApp.browser->pageFailures.join(", ").toStdString();
  EXPECT_GE(wholesalerApp.browser->pageAssets, 14);
  // The server took the issuer's subject as the uid, and its name and e-mail.
  EXPECT_FALSE(wasim.uid.isEmpty());
  EXPECT_NE(wasim.uid, rekha.uid);
  EXPECT_EQ(wasim.email.value_or(QString()), QStringLiteral("wasim@example.test"));
  EXPECT_EQ(rekha.displayName.value_or(QString()), QStringLiteral("Rekha Joshi"));

  // What the program does next: the user's profile and this device's session.
  settleIn(wholesalerApp, wasim);
  settleIn(retailerApp, rekha);
  const BusinessProfile wholesaler = test::sampleBusiness("w1", wasim.uid, "wholesaler", "Wasim Wholesale", "Mumbai");
  const BusinessProfile retailer = test::sampleBusiness("r1", rekha.uid, "retailer", "Rekha Stores", "Pune");
  wholesalerApp->openBusiness(wholesaler);
  retailerApp->openBusiness(retailer);

  // The wholesaler stocks a product and asks for marketplace approval.
  const Product rice = test::sampleProduct("p1", "w1", "Basmati Rice 25 kg", 1850.0, 40, false);
  runTask(wholesalerApp->store()->doc("businesses/w1/products/p1").set(rice.toJson()));
  auto seller = wholesalerApp->read(marketplaceRepositoryProvider);
  runTask(seller->requestMarketplaceApproval(wholesaler, "w1"));

  // The retailer watches the wholesaler before there is anything to see.
  std::vector<MarketplaceProductPage> pages;
  auto browsing = retailerApp->read(marketplaceRepositoryProvider);
  Subscription products = browsing->watchWholesalerProductsPage(
      "w1", std::nullopt, {[&](const MarketplaceProductPage& p) { pages.push_back(p); }, [](std::exception_ptr) {}});

  // The operator approves it with the server's command, on the server's data.
  const ToolRun approved = runTool(QStringLiteral(ZK_SERVER_PROGRAM), {"approve", "w1", "--data", serverData()});
  ASSERT_EQ(approved.exitCode, 0) << approved.output.toStdString();
  runTask(seller->updateProductMarketplaceVisibility("w1", "p1", true));
  ASSERT_TRUE(waitUntil([&] { return !pages.empty() && !pages.back().products.empty(); }, 30'000));
  EXPECT_EQ(pages.back().products.front().productId, "p1");
  const std::optional<MarketplaceBusiness> card = runTask(browsing->getWholesalerById("w1"));
  ASSERT_TRUE(card.has_value());
  EXPECT_EQ(card->approvalStatus, "approved");

  // The retailer orders it, and the order reaches the wholesaler.
  MarketplaceCart cart = MarketplaceCart::empty(rekha.uid, "r1");
  cart.wholesalerBusinessId = "w1";
  cart.wholesalerBusinessName = card->businessName;
  MarketplaceCartItem item;
  item.productId = "p1";
  item.wholesalerBusinessId = "w1";
  item.productName = rice.name;
  item.unit = rice.unit;
  item.quantity = 3;
  cart.items.push_back(item);
  MarketplaceCheckoutPreparedOrder prepared;
  prepared.deliveryType = "self_pickup";
  prepared.subtotal = 3 * 1850.0;
  prepared.grandTotal = prepared.subtotal;
  const Order placed = runTask(retailerApp->read(ordersRepositoryProvider)
                                   ->placeMarketplaceOrder(cart, std::nullopt, "pickup", "", "upi", prepared, retailer,
                                                           *card));
  ASSERT_FALSE(placed.orderId.isEmpty());
  const backend::DocumentSnapshot incoming =
      runTask(wholesalerApp->store()->doc("businesses/w1/incoming_orders/" + placed.orderId).get(backend::Source::Server));
  ASSERT_TRUE(incoming.exists);
  EXPECT_EQ(incoming.data.value("retailerBusinessId").toString(), "r1");
}

TEST_F(OidcIssuerFlowTest, SignedOutFromAnotherDeviceTheUserSignsInAgainThereAndWorks) {
  const Machine office = program("office", "wasim", "w-pass-1");
  const Machine counter = program("counter", "wasim", "w-pass-1");
  const AuthUser atOffice = signIn(office);
  const DeviceSession officeSession = settleIn(office, atOffice);
  auto security = office->read(sessionSecurityServiceProvider);
  fireAndForget(security->start(), QStringLiteral("Session security start"));
  const QString uid = atOffice.uid;
  const QString profile = QStringLiteral("users/") + uid;

  // The same person signs in at the counter, which replaces the office's
  // sign-in: the server refuses the office's session from then on, and the
  // program there signs out.
  const AuthUser atCounter = signIn(counter);
  ASSERT_EQ(atCounter.uid, uid);
  const DeviceSession counterSession = settleIn(counter, atCounter);
  ASSERT_NE(officeSession.sessionId, counterSession.sessionId);
  ASSERT_TRUE(waitUntil([&] { return !office->firebase->auth()->currentUser().has_value(); }, 60'000));

  // Back at the office, the user signs in again through the issuer, as
  // before, and works there; now the counter's sign-in is the one replaced.
  const AuthUser again = signIn(office);
  EXPECT_EQ(again.uid, uid);
  EXPECT_EQ(office.browser->opened.size(), 2);
  const DeviceSession fresh = settleIn(office, again);
  EXPECT_NE(fresh.sessionId, officeSession.sessionId);
  fireAndForget(security->start(), QStringLiteral("Session security start"));
  runTask(office->store()->doc(profile + "/notes/n1").set({{"text", "back at the office"}}));
  EXPECT_TRUE(runTask(office->store()->doc(profile + "/notes/n1").get(backend::Source::Server)).exists);
  EXPECT_TRUE(office->firebase->auth()->currentUser().has_value());
  EXPECT_TRUE(waitUntil(
      [&] {
        const auto read = [&] { runTask(counter->store()->doc(profile).get(backend::Source::Server)); };
        return backend::test::errorCodeOf(read) == "unauthenticated";
      },
      30'000));
  EXPECT_TRUE(office->firebase->auth()->currentUser().has_value());
}

}  // namespace
}  // namespace zk
