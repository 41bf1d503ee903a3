// A program pointed at a server that scripts/run-server.sh runs, with the
// backend.json the README shows: signs in with the issuer's ID token, opens
// its business, writes a bill and sees it live. Run by hand against a running
// server (it is skipped without one):
//   export ZK_RUN_SERVER_FOLDER=/srv/zorvikavro ZK_RUN_SERVER_URL=https://localhost:8443
//   export ZK_RUN_SERVER_ID_TOKEN=<an ID token of the server's issuer for subject shop-1>
//   build-test/tests/zk_features_tests --gtest_also_run_disabled_tests --gtest_filter='*RunServerSh*'
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/backend/auth/task_runner.h"
#include "platform/backend/remote/backend_settings.h"
#include "support/program_instance.h"
#include "support/test_support.h"

namespace zk {
namespace {

// The test acts as one machine with a fresh folder: it writes the settings, signs in, opens the
// business and listens to its bills before adding one. The order matters, as the settings must be
// on disk before the program is built, and the listener must have answered before the write.
TEST(RunServerShCheck, DISABLED_AProgramWithTheReadmesBackendJsonWorksAgainstIt) {
  const QString folder = qEnvironmentVariable("ZK_RUN_SERVER_FOLDER");
  const QString url = qEnvironmentVariable("ZK_RUN_SERVER_URL");
  const QString idToken = qEnvironmentVariable("ZK_RUN_SERVER_ID_TOKEN");
  // All three values are needed; a single missing one skips the test.
  if (folder.isEmpty() || url.isEmpty() || idToken.isEmpty()) GTEST_SKIP() << "no server named";

  QTemporaryDir machine;
  ASSERT_TRUE(machine.isValid());
  const QDir dir(machine.path());
  dir.mkpath("backend");
  dir.mkpath("own");
  const QString backend = dir.filePath("backend");
  // QFile::copy creates no folders, so the backend folder is made beforehand. The settings below
  // name this copy by its bare file name.
  ASSERT_TRUE(QFile::copy(QDir(folder).filePath("tls/server.pem"), QDir(backend).filePath("server.pem")));
  QFile settings(QDir(backend).filePath(backend::remote::kBackendSettingsFile));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write(QJsonDocument(QJsonObject{{"serverUrl", url},
                                           {"pinnedCertificate", "server.pem"},
                                           {"identityProvider", QJsonObject{{"authorizationEndpoint", "https://id.example.test/authorize"},
                                                                            {"tokenEndpoint", "https://id.example.test/token"},
                                                                            {"clientId", "zorvikavro"},
                                                                            {"scope", "openid email profile"}}}})
                     .toJson());
  settings.close();

  test::ProgramInstance program(backend, dir.filePath("own"));
  // The signer ignores the claims it is handed and returns the given token, so the token's subject
  // has to be shop-1 for the user id check below to hold.
  program.idTokenSigner = [idToken](const QJsonObject&) { return idToken; };
  program.signInOnThisDevice("shop-1", "Asha", "asha@example.test", "rs1");
  EXPECT_EQ(program.userId, "shop-1");
  program.openBusiness(test::sampleBusiness("rs1", "shop-1", "retailer", "Asha Stores", "Indore"));

  std::vector<backend::QuerySnapshot> seen;
  // The callback writes to seen by reference, so seen is declared first and outlives the
  // registration.
  backend::ListenerRegistration live = program.store()->collection("businesses/rs1/bills").onSnapshot(
      [&](const backend::QuerySnapshot& s) { seen.push_back(s); });
  // The first snapshot may hold no bills at all. Waiting for it means the new bill has to arrive
  // as a later update.
  ASSERT_TRUE(test::waitUntil([&] { return !seen.empty(); }, 10000));
  // The server may keep bills from earlier runs, so the id carries the current milliseconds, as in
  // b1700000000000, and the check below looks for that id and not for a count.
  const QString billId = QStringLiteral("b%1").arg(QDateTime::currentMSecsSinceEpoch());
  test::runTask(program.store()->doc("businesses/rs1/bills/" + billId).set({{"billNumber", 1}, {"total", 250.0}}));
  ASSERT_TRUE(test::waitUntil(
      [&] {
        return !seen.empty() && std::any_of(seen.back().docs.begin(), seen.back().docs.end(),
                                            [&](const backend::DocumentSnapshot& d) { return d.id == billId; });
      },
      10000));
  // Reading with Source::Server asks the server itself for the bill, apart from what the listener
  // delivered.
  EXPECT_TRUE(test::runTask(program.store()->doc("businesses/rs1/bills/" + billId).get(backend::Source::Server)).exists);
}

}  // namespace
}  // namespace zk
