// A throw-away PostgreSQL cluster for tests: initdb into a temporary folder,
// a server listening only on a unix socket inside it (and on 127.0.0.1 when
// asked, where a login needs a password no role has), stopped and removed at
// the end. As root the server runs as the postgres user (it refuses to run as
// root). The binaries come from ZK_POSTGRES_BIN, else the Debian location of
// PostgreSQL 15.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace zk::test {

class PostgresCluster {
 public:
  struct Options {
    // Also listen on 127.0.0.1 at this port (0: unix socket only).
    int tcpPort = 0;
    // More server settings, each "name=value" (a bench's cluster set up as
    // an operator's would be).
    QStringList settings;
  };

  // Creates and starts the cluster; throws std::runtime_error with the
  // tools' output when it cannot.
  PostgresCluster();
  explicit PostgresCluster(Options options);
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // A libpq connection string for a database of the cluster.
  QString connectionInfo(const QString& database = QStringLiteral("postgres")) const;
  // Creates an empty database (the name is the test's own, letters, digits
  // and underscores).
  void createDatabase(const QString& name);

  // Stops the server the way a crash does (no shutdown checkpoint, every
  // connection cut); start() brings it back through crash recovery.
  void killServer();
  void start();
  bool isRunning() const { return running_; }

  QString folder() const { return dir_.path(); }
  int port() const;

 private:
  void initialise();
  void run(const QString& program, const QStringList& args, int timeoutMs = 60000) const;
  QString tool(const QString& name) const;

  Options options_;
  QTemporaryDir dir_;
  QString binDir_;
  bool asPostgresUser_ = false;
  bool running_ = false;
};

// One cluster per test program, started on first use and stopped when the
// program ends.
PostgresCluster& sharedPostgres();

}  // namespace zk::test
