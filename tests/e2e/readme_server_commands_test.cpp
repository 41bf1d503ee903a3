// The commands of the README's server sections, run as an operator would
// type them: read from README.md itself, with the example names replaced by
// local ones (/srv by a folder of the test, the host names by localhost and
// 127.0.0.1, the ports by free ones, BUSINESS_ID by a business that asked).
// The issuer is set up, the server runs with every option the README shows,
// and the approval commands answer on the server's database and on a
// program's backend folder.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

#include "platform/backend/auth/task_runner.h"
#include "platform/backend/embedded_document_store.h"
#include "platform/backend/remote/remote_document_store.h"
#include "server/session_tokens.h"
#include "server/store/postgres_database.h"
#include "server/store/postgres_document_store.h"
#include "support/test_support.h"

namespace zk {
namespace {

// The folder that holds README.md: two above the issuer script.
QString repositoryRoot() {
  QDir dir = QFileInfo(QStringLiteral(ZK_GLEWLWYD_SCRIPT)).absoluteDir();
  dir.cdUp();
  dir.cdUp();
  return dir.absolutePath();
}

quint16 freeReadmePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// The shell commands of the README between its server sections: indented
// lines (continued by a trailing backslash) that start a program, outside
// fenced blocks.
QStringList serverSectionCommands(const QString& readme) {
  const qsizetype from = readme.indexOf(QStringLiteral("## Marketplace approval"));
  const qsizetype worked = readme.indexOf(QStringLiteral("### A worked example: Debian's glewlwyd"));
  if (from < 0 || worked < from) return {};
  qsizetype to = readme.indexOf(QStringLiteral("\n## "), worked);
  if (to < 0) to = readme.size();
  static const QStringList starts{QStringLiteral("scripts/"), QStringLiteral("tests/support/"),
                                  QStringLiteral("zorvikavro-server "), QStringLiteral("glewlwyd "),
                                  QStringLiteral("export "), QStringLiteral("psql ")};
  QStringList out;
  bool fenced = false;
  QString pending;
  for (const QString& line : readme.mid(from, to - from).split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1String("```"))) fenced = !fenced;
    if (fenced) continue;
    if (!pending.isEmpty()) {
      pending += QLatin1Char(' ') + line.trimmed();
    } else if (line.startsWith(QLatin1String("    ")) &&
               std::any_of(starts.begin(), starts.end(), [&](const QString& s) { return line.trimmed().startsWith(s); })) {
      pending = line.trimmed();
    } else {
      continue;
    }
    if (pending.endsWith(QLatin1Char('\\'))) {
      pending.chop(1);
      pending = pending.trimmed();
      continue;
    }
    out << pending;
    pending.clear();
  }
  return out;
}

struct Ran {
  int exitCode = -1;
  QString output;
};

class ReadmeServerCommandsTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The database runs as the postgres user when the test runs as root: it
    // must pass through the test's folders.
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ExeGroup | QFileDevice::ExeOther);
    idPort_ = freeReadmePort();
    serverPort_ = freeReadmePort();
    secondPort_ = freeReadmePort();
    environment_ = QProcessEnvironment::systemEnvironment();
    const QString server = QStringLiteral(ZK_SERVER_PROGRAM);
    environment_.insert(QStringLiteral("ZK_SERVER_PROGRAM"), server);
    environment_.insert(QStringLiteral("PATH"), QFileInfo(server).absolutePath() + QLatin1Char(':') +
                                                    environment_.value(QStringLiteral("PATH")));
    environment_.insert(QStringLiteral("HOME"), file(QStringLiteral("home")));
  }

  void TearDown() override {
    for (QProcess* p : background_) stop(*p);
    qDeleteAll(background_);
    TempDirTest::TearDown();
  }

  // The command as it runs here.
  QString local(QString command) const {
    const QString id = QStringLiteral("http://127.0.0.1:%1").arg(idPort_);
    command.replace(QStringLiteral("/srv/"), path() + QStringLiteral("/srv/"));
    command.replace(QStringLiteral("/etc/systemd/system/"), path() + QStringLiteral("/systemd/"));
    command.replace(QStringLiteral("~/.local/share/ZorviKavro/ZorviKavro/backend"), file(QStringLiteral("backend")));
    command.replace(QStringLiteral("https://id.shop.example"), id);
    command.replace(QStringLiteral(" 4593 "), QStringLiteral(" %1 ").arg(idPort_));
    command.replace(QStringLiteral("backend.shop.example"), QStringLiteral("localhost"));
    command.replace(QStringLiteral("--listen 0.0.0.0"), QStringLiteral("--listen 127.0.0.1"));
    command.replace(QStringLiteral("--port 8443"), QStringLiteral("--port %1").arg(serverPort_));
    command.replace(QStringLiteral("--port 8444"), QStringLiteral("--port %1").arg(secondPort_));
    command.replace(QStringLiteral("BUSINESS_ID"), QStringLiteral("w1"));
    return command;
  }

  QProcess* start(const QString& command) {
    auto* p = new QProcess;
    p->setProcessEnvironment(environment_);
    p->setWorkingDirectory(repositoryRoot());
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("exec ") + command});
    p->waitForStarted(30'000);
    return p;
  }

  // input: what the command reads on its standard input (a password it asks for).
  Ran run(const QString& command, const QByteArray& input = {}) {
    std::unique_ptr<QProcess> p(start(command));
    p->write(input);
    p->closeWriteChannel();
    if (!p->waitForFinished(240'000)) p->kill();
    p->waitForFinished(10'000);
    return {p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1, QString::fromLocal8Bit(p->readAll())};
  }

  // Stops a serving command: its own children first (the server the script
  // runs in the foreground), so the script stops the database on its way out.
  static void stop(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(p.processId()));
    int stopped = 0;
    if (children.open(QIODevice::ReadOnly)) {
      for (const QByteArray& child : children.readAll().split(' ')) {
        if (const int pid = child.trimmed().toInt(); pid > 0 && ::kill(pid, SIGTERM) == 0) ++stopped;
      }
    }
    if (stopped == 0 || !p.waitForFinished(60'000)) {
      p.terminate();
      if (!p.waitForFinished(10'000)) p.kill();
    }
  }

  // Whether the script's server on port serves a session signed with the
  // folder's session key.
  void servesASessionOfTheFolder(quint16 port) {
    const QString folder = path() + QStringLiteral("/srv/zorvikavro");
    QFile key(folder + QStringLiteral("/data/session.key"));
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    const server::SessionTokens tokens(key.readAll());
    const QString token = tokens.issue(QStringLiteral("u1"));
    backend::RemoteDocumentStore::Options o;
    o.serverUrl = QUrl(QStringLiteral("https://localhost:%1").arg(port));
    o.pinnedCertificate = QSslCertificate::fromPath(folder + QStringLiteral("/tls/server.pem")).value(0).toDer();
    o.sessionToken = [token](QString) -> QCoro::Task<QString> { co_return token; };
    backend::RemoteDocumentStore store(std::move(o));
    store.setCurrentUserProvider([] { return QStringLiteral("u1"); });
    try {
      test::runTask(store.doc("users/u1").get(backend::Source::Server));
    } catch (const BackendException& e) {
      ADD_FAILURE() << "port " << port << ": " << e.code().toStdString() << " " << e.message().toStdString();
    }
  }

  // A serving command of the README, started; up once its server said it
  // listens (what it said is in said). Run as root, the server, which faces
  // the network, runs as its own user.
  std::unique_ptr<QProcess> startServing(const QString& command, QByteArray& said, bool& up) {
    std::unique_ptr<QProcess> p(start(local(command)));
    test::waitUntil(
        [&] {
          said += p->readAll();
          return said.contains("listening on port") || p->state() != QProcess::Running;
        },
        240'000);
    up = said.contains("listening on port");
    EXPECT_TRUE(up) << said.toStdString();
    if (up && ::geteuid() == 0) {
      EXPECT_EQ(serverUserOf(*p), "zorvikavro");
    }
    return p;
  }

  // The user a script's one child (the server) runs as.
  static QString serverUserOf(const QProcess& script) {
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(script.processId()));
    if (!children.open(QIODevice::ReadOnly)) return {};
    const QList<QByteArray> pids = children.readAll().trimmed().split(' ');
    if (pids.size() != 1) return QStringLiteral("%1 children").arg(pids.size());
    return QFileInfo(QStringLiteral("/proc/") + QString::fromLatin1(pids.front())).owner();
  }

  quint16 idPort_ = 0;
  quint16 serverPort_ = 0;
  quint16 secondPort_ = 0;
  QProcessEnvironment environment_;
  std::vector<QProcess*> background_;
};

TEST_F(ReadmeServerCommandsTest, EveryCommandOfTheServerSectionsRunsAsWritten) {
  if (QStandardPaths::findExecutable(QStringLiteral("glewlwyd")).isEmpty())
    GTEST_SKIP() << "glewlwyd is not installed (scripts/install-deps.sh installs it)";
  QFile readme(repositoryRoot() + QStringLiteral("/README.md"));
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  const QStringList commands = serverSectionCommands(QString::fromUtf8(readme.readAll()));
  ASSERT_GE(commands.size(), 12) << commands.join('\n').toStdString();
  QDir(path()).mkpath(QStringLiteral("srv"));

  const auto is = [](const QString& c, const char* start) { return c.startsWith(QLatin1String(start)); };
  const auto serving = [&](const QString& c) {
    return is(c, "scripts/run-server.sh") &&
           !QRegularExpression(QStringLiteral(R"( (pending|approve|reject|unit)\b)")).match(c).hasMatch();
  };
  // A second server process, started beside the first.
  const auto second = [&](const QString& c) { return serving(c) && c.contains(QLatin1String(" --port 8444 ")); };
  const auto unit = [&](const QString& c) { return is(c, "scripts/run-server.sh") && c.contains(QLatin1String(" unit ")); };

  // The issuer first: everything else needs its key set.
  for (const QString& c : commands) {
    if (!is(c, "tests/support/glewlwyd_issuer.sh") && !is(c, "glewlwyd ") && !is(c, "export ")) continue;
    SCOPED_TRACE(c.toStdString());
    if (is(c, "export ")) {
      const QString assignment = c.mid(7);
      const qsizetype eq = assignment.indexOf(QLatin1Char('='));
      QString value = assignment.mid(eq + 1);
      if (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\''))) value = value.mid(1, value.size() - 2);
      environment_.insert(assignment.left(eq), value);
      continue;
    }
    if (c.endsWith(QLatin1String(" &"))) {
      QProcess* issuer = start(local(c.chopped(2)));
      background_.push_back(issuer);
      // glewlwyd answers once its modules are loaded.
      ASSERT_TRUE(test::waitUntil(
          [&] {
            return run(QStringLiteral("curl -sf -o /dev/null http://127.0.0.1:%1/config").arg(idPort_)).exitCode == 0 ||
                   issuer->state() != QProcess::Running;
          },
          60'000));
      ASSERT_EQ(issuer->state(), QProcess::Running) << issuer->readAll().toStdString();
      // Run as root, the issuer runs as the package's own user.
      if (::geteuid() == 0) {
        EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1").arg(issuer->processId())).owner(), "glewlwyd");
      }
      continue;
    }
    // The passwords the commands ask for, typed as a person would.
    const bool asksPassword = c.contains(QLatin1String(" admin-password ")) || c.contains(QLatin1String(" add-user "));
    const Ran ran = run(local(c), asksPassword ? QByteArrayLiteral("a long password 7\n") : QByteArray());
    ASSERT_EQ(ran.exitCode, 0) << ran.output.toStdString();
  }
  ASSERT_TRUE(QFile::exists(path() + QStringLiteral("/srv/id/jwks.json")));

  // The unit for every boot runs the script with the README's options, and systemd reads it.
  int units = 0;
  QDir(path()).mkpath(QStringLiteral("systemd"));
  for (const QString& c : commands) {
    if (!unit(c)) continue;
    SCOPED_TRACE(c.toStdString());
    const Ran ran = run(local(c));
    ASSERT_EQ(ran.exitCode, 0) << ran.output.toStdString();
    QFile written(path() + QStringLiteral("/systemd/zorvikavro-run-server.service"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("ExecStart=%1/scripts/run-server.sh \"%2/srv/zorvikavro\" \"--listen\"")
                                  .arg(repositoryRoot(), path())))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("\"--oidc-jwks\""))) << text.toStdString();
    // A boot runs the program the unit was made with, and installs and builds nothing: without it,
    // the script stops at once rather than running apt or a build.
    EXPECT_TRUE(text.contains(QLatin1String("Environment=\"ZK_RUN_SERVER_AT_BOOT=1\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Environment=\"ZK_SERVER_PROGRAM=%1\"").arg(QStringLiteral(ZK_SERVER_PROGRAM))))
        << text.toStdString();
    // Nor does systemd start it again and again: the status it stops with is the one the unit
    // names as final.
    const QRegularExpressionMatch final =
        QRegularExpression(QStringLiteral(R"(\nRestartPreventExitStatus=(\d+)\n)")).match(text);
    ASSERT_TRUE(final.hasMatch()) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("\nRestart=on-failure\n"))) << text.toStdString();
    const Ran atBoot = run(QStringLiteral("env ZK_RUN_SERVER_AT_BOOT=1 ZK_SERVER_PROGRAM=%1/no-server "
                                          "scripts/run-server.sh %1/boot-folder --port 9")
                               .arg(path()));
    EXPECT_EQ(atBoot.exitCode, final.captured(1).toInt()) << atBoot.output.toStdString();
    EXPECT_NE(atBoot.exitCode, 0);
    EXPECT_TRUE(atBoot.output.contains(QStringLiteral("no server program at %1/no-server").arg(path())))
        << atBoot.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral("/boot-folder/postgres")));
    if (!QStandardPaths::findExecutable(QStringLiteral("systemd-analyze")).isEmpty()) {
      const Ran verified = run(QStringLiteral("systemd-analyze verify --man=no --recursive-errors=no ") + written.fileName());
      EXPECT_TRUE(verified.output.trimmed().isEmpty()) << verified.output.toStdString();
    }
    ++units;
  }
  EXPECT_EQ(units, 1);

  // Each way the README starts the server: it takes every option and serves.
  const QString socket = path() + QStringLiteral("/srv/zorvikavro/postgres-socket");
  bool seeded = false;
  bool looked = false;
  int seconds = 0;
  for (const QString& c : commands) {
    if (!serving(c) || second(c)) continue;
    SCOPED_TRACE(c.toStdString());
    QByteArray said;
    bool up = false;
    std::unique_ptr<QProcess> server = startServing(c, said, up);
    if (up && !seeded) {
      // A wholesaler asks for approval, on the server's database.
      server::PostgresDocumentStore::Options o;
      o.uncheckedAdminAccess = true;
      server::PostgresDocumentStore store(
          server::PostgresDatabase::open(QStringLiteral("host=%1 dbname=postgres user=zorvikavro").arg(socket)),
          std::move(o));
      test::runTask(store.doc("businesses/w1").set({{"businessName", "Wasim Traders"}, {"approvalStatus", "pending"}}));
      seeded = true;
      // The README's look into the database, beside the running server.
      for (const QString& p : commands) {
        if (!is(p, "psql ")) continue;
        const Ran looked_at = run(local(p), QByteArrayLiteral("SELECT count(*) FROM zk_documents;\n"));
        EXPECT_EQ(looked_at.exitCode, 0) << looked_at.output.toStdString();
        looked = true;
      }
      // A second process beside it, as the README starts one: the same user, the same
      // session key, and the first one's database, which outlives the second.
      for (const QString& s : commands) {
        if (!second(s)) continue;
        SCOPED_TRACE(s.toStdString());
        QByteArray told;
        bool besideUp = false;
        std::unique_ptr<QProcess> beside = startServing(s, told, besideUp);
        if (besideUp) {
          servesASessionOfTheFolder(secondPort_);
          servesASessionOfTheFolder(serverPort_);
        }
        stop(*beside);
        EXPECT_EQ(beside->exitStatus(), QProcess::NormalExit) << told.toStdString();
        servesASessionOfTheFolder(serverPort_);
        ++seconds;
      }
    }
    stop(*server);
    EXPECT_EQ(server->exitStatus(), QProcess::NormalExit) << said.toStdString();
  }
  ASSERT_TRUE(seeded);
  EXPECT_TRUE(looked);
  EXPECT_EQ(seconds, 1);

  // The cluster listens on no address however it is started, and started on one after
  // all, it refuses a login without a password there.
  {
    const QString data = path() + QStringLiteral("/srv/zorvikavro/postgres");
    QFile conf(data + QStringLiteral("/postgresql.conf"));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(conf.readAll().contains("\nlisten_addresses = ''"));
    const QString bin = qEnvironmentVariable("ZK_POSTGRES_BIN", QStringLiteral("/usr/lib/postgresql/15/bin"));
    const QString as = ::geteuid() == 0 ? QStringLiteral("runuser -u postgres -- ") : QString();
    const quint16 port = freeReadmePort();
    const QString pgctl = as + bin + QStringLiteral("/pg_ctl -D ") + data;
    const Ran started = run(pgctl + QStringLiteral(" -l %1/tcp.log -w -o \"-c listen_addresses=127.0.0.1 -p %2 -k %3\" start")
                                        .arg(data)
                                        .arg(port)
                                        .arg(socket));
    ASSERT_EQ(started.exitCode, 0) << started.output.toStdString();
    const Ran tcp = run(QStringLiteral("%1/psql -w -h 127.0.0.1 -p %2 -U zorvikavro -c 'SELECT 1' postgres").arg(bin).arg(port));
    EXPECT_NE(tcp.exitCode, 0) << tcp.output.toStdString();
    EXPECT_TRUE(tcp.output.contains(QLatin1String("password"))) << tcp.output.toStdString();
    run(pgctl + QStringLiteral(" -m fast -w stop"));
  }

  // The same on a program's backend folder, for the commands that name one.
  {
    backend::EmbeddedDocumentStore::Options e;
    e.dataFolder = file(QStringLiteral("backend"));
    e.uncheckedAdminAccess = true;
    backend::EmbeddedDocumentStore folder(std::move(e));
    test::runTask(folder.doc("businesses/w1").set({{"businessName", "Wasim Traders"}, {"approvalStatus", "pending"}}));
  }

  // The approval commands, in the README's order: pending lists w1, approve
  // and reject answer it.
  int approvals = 0;
  for (const QString& c : commands) {
    if (serving(c) || (!is(c, "scripts/run-server.sh") && !is(c, "zorvikavro-server "))) continue;
    SCOPED_TRACE(c.toStdString());
    const Ran ran = run(local(c));
    EXPECT_EQ(ran.exitCode, 0) << ran.output.toStdString();
    if (c.contains(QLatin1String(" pending"))) {
      EXPECT_TRUE(ran.output.contains(QLatin1String("w1"))) << ran.output.toStdString();
    }
    ++approvals;
  }
  EXPECT_GE(approvals, 6);
}

}  // namespace
}  // namespace zk
