#include "support/postgres_cluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <stdexcept>

#include <unistd.h>

namespace zk::test {

namespace {

constexpr int kDefaultPort = 5432;

[[noreturn]] void fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

// The socket folder must be short: unix socket paths hold about 100 bytes.
QString temporaryTemplate() { return QStringLiteral("/tmp/zk-pg-XXXXXX"); }

}  // namespace

PostgresCluster::PostgresCluster() : PostgresCluster(Options{}) {}

PostgresCluster::PostgresCluster(Options options) : options_(options), dir_(temporaryTemplate()) {
  if (!dir_.isValid()) fail(QStringLiteral("PostgreSQL test cluster: no temporary folder"));
  binDir_ = qEnvironmentVariable("ZK_POSTGRES_BIN", QStringLiteral("/usr/lib/postgresql/15/bin"));
  if (!QFileInfo(tool(QStringLiteral("initdb"))).isExecutable()) {
    fail(QStringLiteral("PostgreSQL test cluster: %1 is missing (install postgresql-15, or set ZK_POSTGRES_BIN)")
             .arg(tool(QStringLiteral("initdb"))));
  }
  asPostgresUser_ = ::geteuid() == 0;
  if (asPostgresUser_) {
    // The server refuses to run as root; the folder becomes the postgres user's.
    run(QStringLiteral("chown"), {QStringLiteral("postgres"), dir_.path()});
  }
  initialise();
  start();
}

// initdb takes seconds and every test program (every test, under ctest)
// makes a cluster: the first one made is kept as a template that later ones
// copy. It is published by renaming a complete copy into place, so a
// half-written template is never used.
void PostgresCluster::initialise() {
  const QString data = dir_.filePath(QStringLiteral("data"));
  // The template's name carries its logins' rules: one an earlier version made is not used.
  const QString templateDir = QStringLiteral("/tmp/zk-pg-template-scram-%1-%2")
                                  .arg(::geteuid())
                                  .arg(QString::number(qHash(binDir_), 16));
  if (QFileInfo::exists(templateDir + QStringLiteral("/data/PG_VERSION"))) {
    try {
      run(QStringLiteral("cp"), {QStringLiteral("-a"), templateDir + QStringLiteral("/data"), data});
      return;
    } catch (const std::exception&) {
      QDir(data).removeRecursively();  // fall back to a cluster of its own
    }
  }
  // Over the socket, in a folder only the test's user (or postgres) may enter, any login is
  // the test's own; over TCP only one with a password, and no role has one.
  run(tool(QStringLiteral("initdb")),
      {QStringLiteral("-D"), data, QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=scram-sha-256"),
       QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-E"), QStringLiteral("UTF8"),
       QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
      120000);
  const QString staging = templateDir + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
  try {
    QDir().mkpath(staging);
    if (asPostgresUser_) run(QStringLiteral("chown"), {QStringLiteral("postgres"), staging});
    run(QStringLiteral("cp"), {QStringLiteral("-a"), data, staging + QStringLiteral("/data")});
    if (!QDir().rename(staging, templateDir)) QDir(staging).removeRecursively();  // another made it first
  } catch (const std::exception&) {
    QDir(staging).removeRecursively();
  }
}

PostgresCluster::~PostgresCluster() {
  if (running_) {
    try {
      run(tool(QStringLiteral("pg_ctl")), {QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")),
                                           QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"),
                                           QStringLiteral("stop")});
    } catch (const std::exception& e) {
      qWarning("%s", e.what());
    }
  }
}

int PostgresCluster::port() const { return options_.tcpPort > 0 ? options_.tcpPort : kDefaultPort; }

QString PostgresCluster::tool(const QString& name) const { return QDir(binDir_).filePath(name); }

void PostgresCluster::run(const QString& program, const QStringList& args, int timeoutMs) const {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.setWorkingDirectory(dir_.path());
  const bool asOther = asPostgresUser_ && program != QStringLiteral("chown");
  if (asOther) {
    p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + args);
  } else {
    p.start(program, args);
  }
  if (!p.waitForStarted(10000)) fail(QStringLiteral("PostgreSQL test cluster: cannot start %1").arg(program));
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished(5000);
    fail(QStringLiteral("PostgreSQL test cluster: %1 did not finish:\n%2").arg(program, QString::fromLocal8Bit(p.readAll())));
  }
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    fail(QStringLiteral("PostgreSQL test cluster: %1 %2 failed:\n%3")
             .arg(program, args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAll())));
  }
}

void PostgresCluster::start() {
  if (running_) return;
  // The socket's name carries the port, so the TCP port (when asked) is the socket's too.
  // fsync is off (a test outlives no power cut), but commits are still
  // written out before they return: a killed server keeps what was committed.
  QString serverOptions = QStringLiteral("-k %1 -p %2 -c fsync=off -c max_connections=200")
                              .arg(dir_.path())
                              .arg(port());
  for (const QString& setting : options_.settings) serverOptions += QStringLiteral(" -c ") + setting;
  serverOptions += options_.tcpPort > 0 ? QStringLiteral(" -c listen_addresses=127.0.0.1")
                                        : QStringLiteral(" -c listen_addresses=''");
  const QString log = dir_.filePath(QStringLiteral("server.log"));
  try {
    // -w waits until the server accepts connections.
    run(tool(QStringLiteral("pg_ctl")), {QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")), QStringLiteral("-l"), log,
                                         QStringLiteral("-o"), serverOptions, QStringLiteral("-w"), QStringLiteral("-t"),
                                         QStringLiteral("60"), QStringLiteral("start")},
        90000);
  } catch (const std::exception& e) {
    QFile f(log);
    const QString tail = f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    fail(QString::fromStdString(e.what()) + QStringLiteral("\nserver log:\n") + tail);
  }
  running_ = true;
  // The unix socket may trail pg_ctl's readiness on a slow machine.
  for (int i = 0; i < 100; ++i) {
    QProcess ready;
    ready.start(tool(QStringLiteral("pg_isready")), {QStringLiteral("-h"), dir_.path(), QStringLiteral("-p"),
                                                     QString::number(port()), QStringLiteral("-U"), QStringLiteral("postgres")});
    if (ready.waitForFinished(5000) && ready.exitCode() == 0) return;
    QThread::msleep(100);
  }
  fail(QStringLiteral("PostgreSQL test cluster: the server in %1 never became ready").arg(dir_.path()));
}

void PostgresCluster::killServer() {
  if (!running_) return;
  run(tool(QStringLiteral("pg_ctl")), {QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                                       QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
  running_ = false;
}

QString PostgresCluster::connectionInfo(const QString& database) const {
  return QStringLiteral("host=%1 port=%2 user=postgres dbname=%3 connect_timeout=10")
      .arg(dir_.path())
      .arg(port())
      .arg(database);
}

void PostgresCluster::createDatabase(const QString& name) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!plain.match(name).hasMatch()) fail(QStringLiteral("PostgreSQL test cluster: bad database name %1").arg(name));
  run(tool(QStringLiteral("createdb")), {QStringLiteral("-h"), dir_.path(), QStringLiteral("-p"), QString::number(port()),
                                         QStringLiteral("-U"), QStringLiteral("postgres"), name});
}

namespace {
PostgresCluster* gShared = nullptr;
void stopShared() {
  delete gShared;
  gShared = nullptr;
}
}  // namespace

PostgresCluster& sharedPostgres() {
  if (!gShared) {
    gShared = new PostgresCluster();
    // Stopped with the application object, or at exit without one.
    if (QCoreApplication::instance()) {
      qAddPostRoutine(stopShared);
    } else {
      std::atexit(stopShared);
    }
  }
  return *gShared;
}

}  // namespace zk::test
