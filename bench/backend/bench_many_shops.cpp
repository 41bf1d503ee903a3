// Many shops on one shared backend: the real zorvikavro-server program (one
// process, then two over the same database) on its own PostgreSQL cluster,
// and N programs, each its own process (this program started again with
// --program), each one shop with its own user, all from 127.0.0.1 as behind
// a proxy. Every program listens to its newest 25 bills and, once a second,
// reads that page and finalises a bill (6 reads together, 10 writes, as
// bench_server's finalisation). Printed: p50/p95 of the page, of the
// finalisation and of the moment the program's own listener shows the new
// bill; rounds skipped because the last one had not finished; the servers'
// resident memory and CPU time, and the programs' CPU time together.
//
//   build-bench/bench/bench_many_shops [--seconds 10] [--programs 100] [--servers 1,2] [--interval-ms 1000]
//                                      [--server-program PATH] [--server-cpus 6;7] [--other-cpus 0-5]
//
// --interval-ms 0 starts each program's next round as soon as its last one
// ended: the rounds a second then are what the servers can carry.
// --server-cpus gives the server processes cores of their own (a list of
// core sets, one for each process in turn: "6;7" puts one process on core 6,
// two on cores 6 and 7), --other-cpus keeps the programs, PostgreSQL and this
// process off them: on a machine that cannot give every part the cores it
// wants, the servers' share is then the same in every run, and what two
// processes carry over one is the servers' own scaling. The servers' and the
// database's CPU time per round are printed too: unlike the rounds a second,
// they do not depend on what else the machine is doing.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "bench_seed.h"
#include "platform/async/fire_and_forget.h"
#include "platform/backend/remote/remote_document_store.h"
#include "server/session_tokens.h"
#include "server/store/postgres_connection.h"
#include "server/store/postgres_database.h"
#include "server/store/postgres_document_store.h"
#include "support/postgres_cluster.h"
#include "support/test_server.h"

using namespace zk;
using namespace zk::backend;
using namespace zk::bench;

namespace {

constexpr int kSeededBills = 50;
const QByteArray kSessionKey(32, 'k');

QString shopPath(int shop) { return QStringLiteral("businesses/shop%1").arg(shop, 3, 10, QLatin1Char('0')); }
QString ownerOf(int shop) { return QStringLiteral("owner%1").arg(shop, 3, 10, QLatin1Char('0')); }

quint16 freePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// Until done() or the bound passes; false when it passed. The loop sleeps
// between events (a hundred programs spinning would eat the machine), woken
// every wakeMs to look at done() again (0: only by events, for a done() that
// an event decides).
bool spinUntil(const std::function<bool()>& done, int boundMs, int wakeMs = 20) {
  QElapsedTimer t;
  t.start();
  QTimer wake;
  if (wakeMs > 0) wake.start(wakeMs);
  while (!done()) {
    if (t.elapsed() > boundMs) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// Seconds of CPU (user + system) of a process, from /proc.
double cpuSecondsOf(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray stat = f.readAll();
  const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return 0;
  return (fields[11].toDouble() + fields[12].toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A line of /proc/<pid>/status in MB (VmRSS, VmHWM).
double statusMegabytes(qint64 pid, const char* key) {
  QFile f(QStringLiteral("/proc/%1/status").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (!line.startsWith(key)) continue;
    return line.mid(static_cast<qsizetype>(qstrlen(key))).simplified().split(' ').first().toDouble() / 1024.0;
  }
  return 0;
}

double ownCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A set of cores from a list like "0-3,6"; empty when the text is empty.
std::optional<cpu_set_t> coresFrom(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  cpu_set_t set;
  CPU_ZERO(&set);
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QStringList ends = part.split(QLatin1Char('-'));
    const int first = ends.first().trimmed().toInt();
    const int last = ends.size() > 1 ? ends.last().trimmed().toInt() : first;
    for (int c = first; c <= last && c < CPU_SETSIZE; ++c) CPU_SET(c, &set);
  }
  return set;
}

// The CPU time of a PostgreSQL cluster's processes (the postmaster and every
// process it started), alive now.
double clusterCpuSeconds(const QString& clusterFolder) {
  QFile pidFile(clusterFolder + QStringLiteral("/data/postmaster.pid"));
  if (!pidFile.open(QIODevice::ReadOnly)) return 0;
  const qint64 postmaster = pidFile.readLine().trimmed().toLongLong();
  double total = cpuSecondsOf(postmaster);
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool isPid = false;
    const qint64 pid = entry.toLongLong(&isPid);
    if (!isPid || pid == postmaster) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1 && fields[1].toLongLong() == postmaster) total += cpuSecondsOf(pid);
  }
  return total;
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
}

// One zorvikavro-server process over the cluster's database.
class ServerProcess {
 public:
  ServerProcess(const QString& program, const QString& folder, const QString& databaseInfo,
                std::optional<cpu_set_t> cores)
      : folder_(folder), port_(freePort()) {
    QDir().mkpath(folder_);
    if (cores) {
      // Before exec, so that every thread the server starts keeps to them.
      process_.setChildProcessModifier([set = *cores] { sched_setaffinity(0, sizeof set, &set); });
    }
    writeFile(path("server.pem"), zk::test::testCertificate().certificatePem);
    writeFile(path("server.key"), zk::test::testCertificate().keyPem);
    writeFile(path("session.key"), kSessionKey);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(program,
                   {QStringLiteral("--listen"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QString::number(port_),
                    QStringLiteral("--cert"), path("server.pem"), QStringLiteral("--key"), path("server.key"),
                    QStringLiteral("--session-key"), path("session.key"), QStringLiteral("--data"), path("data"),
                    QStringLiteral("--database"), databaseInfo});
    QByteArray out;
    const bool up = spinUntil(
        [&] {
          out += process_.readAll();
          return out.contains("listening on port") || process_.state() == QProcess::NotRunning;
        },
        60'000);
    if (!up || process_.state() != QProcess::Running) {
      std::fprintf(stderr, "the server did not start: %s\n", out.constData());
      std::exit(1);
    }
  }
  ~ServerProcess() {
    process_.terminate();
    if (!process_.waitForFinished(10'000)) process_.kill();
  }

  quint16 port() const { return port_; }
  qint64 pid() const { return process_.processId(); }
  QString certificateFile() const { return path("server.pem"); }

 private:
  QString path(const char* name) const { return folder_ + QLatin1Char('/') + QLatin1String(name); }

  QString folder_;
  quint16 port_;
  QProcess process_;
};

// What PostgreSQL's sessions of the servers are doing, sampled during a run
// (pg_stat_activity: the wait event, or "CPU" for one running, or "idle in
// transaction" while a server works between the statements of one), and its
// transactions committed and rolled back (a refused serializable commit or a
// transaction whose read changed is one of those).
class DatabaseWatch {
 public:
  explicit DatabaseWatch(const QString& databaseInfo) : connection_(databaseInfo) {}

  void sample() {
    const server::pg::Result r = connection_.exec(
        "SELECT CASE WHEN state = 'active' THEN coalesce(wait_event_type || ':' || wait_event, 'CPU') ELSE state END"
        " FROM pg_stat_activity WHERE backend_type = 'client backend' AND pid <> pg_backend_pid()"
        " AND state IS NOT NULL AND state <> 'idle'");
    for (int i = 0; i < r.rows(); ++i) ++seen_[r.text(i, 0)];
    ++samples_;
  }

  // Committed and rolled-back transactions of the database so far.
  std::pair<std::int64_t, std::int64_t> transactions() {
    connection_.exec("SELECT pg_stat_clear_snapshot()");
    const server::pg::Result r = connection_.exec(
        "SELECT xact_commit::bigint, xact_rollback::bigint FROM pg_stat_database WHERE datname = current_database()");
    return {r.int8(0, 0), r.int8(0, 1)};
  }

  // The most frequent states, each with the sessions in it on average.
  QString summary() const {
    std::vector<std::pair<int, QString>> byCount;
    for (auto it = seen_.cbegin(); it != seen_.cend(); ++it) byCount.emplace_back(it.value(), it.key());
    std::sort(byCount.begin(), byCount.end(), std::greater<>());
    QStringList parts;
    for (size_t i = 0; i < std::min<size_t>(byCount.size(), 8); ++i) {
      parts << QStringLiteral("%1 %2").arg(byCount[i].second).arg(byCount[i].first / std::max(1.0, double(samples_)), 0, 'f', 2);
    }
    return parts.join(QStringLiteral(", "));
  }

 private:
  server::pg::Connection connection_;
  QHash<QString, int> seen_;
  int samples_ = 0;
};

// ---- one program (a process of its own) -------------------------------------------------

QCoro::Task<QString> readyToken(QString token) { co_return token; }

std::unique_ptr<RemoteDocumentStore> openStore(quint16 port, const QByteArray& pinned, const QString& uid) {
  RemoteDocumentStore::Options o;
  o.serverUrl = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port));
  o.pinnedCertificate = pinned;
  o.requestTimeoutMs = 60'000;
  const QString token = server::SessionTokens(kSessionKey).issue(uid);
  o.sessionToken = [token](const QString&) { return readyToken(token); };
  auto store = std::make_unique<RemoteDocumentStore>(std::move(o));
  store->setCurrentUserProvider([uid] { return uid; });
  return store;
}

struct Samples {
  std::vector<double> pageMs;
  std::vector<double> finaliseMs;
  std::vector<double> listenerMs;
  int rounds = 0;
  int skipped = 0;
  int failures = 0;
};

QJsonArray toJson(const std::vector<double>& v) {
  QJsonArray a;
  for (double x : v) a.append(x);
  return a;
}

void appendFrom(std::vector<double>& into, const QJsonValue& v) {
  for (const QJsonValue& x : v.toArray()) into.push_back(x.toDouble());
}

// One shop's program: its page listener and its rounds.
struct Program {
  int shop = 0;
  std::unique_ptr<RemoteDocumentStore> store;
  ListenerRegistration pageListener;
  bool busy = false;
  // Until "go": the first round, which opens the connection, starts no
  // chain of rounds back to back (it would run beside the one "go" starts).
  bool stopped = true;
  int nextBill = kSeededBills;
  int intervalMs = 1000;
  // The bill being finalised and when its round began, until the listener shows it.
  QString awaited;
  QElapsedTimer awaitedSince;
  QTimer tick;
  Samples samples;
};

QCoro::Task<void> round(Program* program) {
  program->busy = true;
  Samples* samples = &program->samples;
  const QString shop = shopPath(program->shop);
  try {
    QElapsedTimer t;
    t.start();
    const Query page = program->store->collection(shop + QStringLiteral("/bills")).orderBy("createdAt", true).limit(25);
    QCoro::Task<QuerySnapshot> read = page.get();
    const QuerySnapshot snap = co_await read;
    samples->pageMs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    if (snap.size() != 25) ++samples->failures;
    const int bill = program->nextBill++;
    program->awaited = QStringLiteral("tx%1").arg(bill);
    program->awaitedSince.start();
    t.restart();
    QCoro::Task<void> written = finaliseLikeABill(*program->store, bill, true, shop);
    co_await written;
    samples->finaliseMs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    ++samples->rounds;
  } catch (const BackendException& e) {
    ++samples->failures;
    std::fprintf(stderr, "shop %d: %s %s\n", program->shop, qPrintable(e.code()), qPrintable(e.message()));
  }
  program->busy = false;
  // Back to back: the next round at once.
  if (program->intervalMs == 0 && !program->stopped) {
    QTimer::singleShot(0, &program->tick, [program] { fireAndForget(round(program), QStringLiteral("Shop round")); });
  }
}

// The program's whole life: connect, listen, say "ready", wait for "go" on
// stdin, run its rounds, then print its samples as one line of JSON.
int runProgram(int shop, quint16 port, const QString& certificateFile, int seconds, int intervalMs, int offsetMs,
               int firstBill) {
  QFile certificate(certificateFile);
  if (!certificate.open(QIODevice::ReadOnly)) return 2;
  Program p;
  p.shop = shop;
  p.nextBill = firstBill;
  p.intervalMs = intervalMs;
  p.store = openStore(port, QSslCertificate(certificate.readAll(), QSsl::Pem).toDer(), ownerOf(shop));
  bool listening = false;
  const Query page = p.store->collection(shopPath(shop) + QStringLiteral("/bills")).orderBy("createdAt", true).limit(25);
  p.pageListener = page.onSnapshot(
      [&p, &listening](const QuerySnapshot& s) {
        listening = true;
        if (!p.awaited.isEmpty() && !s.docs.empty() && s.docs.front().id == p.awaited) {
          p.samples.listenerMs.push_back(static_cast<double>(p.awaitedSince.nsecsElapsed()) / 1e6);
          p.awaited.clear();
        }
      },
      [shop](const BackendException& e) { std::fprintf(stderr, "shop %d listener: %s\n", shop, qPrintable(e.message())); });
  // A first round opens the connection; it is not counted.
  fireAndForget(round(&p), QStringLiteral("Shop round"));
  if (!spinUntil([&] { return listening && !p.busy; }, 120'000)) return 3;
  spinUntil([&] { return p.awaited.isEmpty(); }, 5'000);
  p.samples = Samples();
  p.awaited.clear();
  std::printf("ready\n");
  std::fflush(stdout);

  // "go" on stdin, read on the event loop so the listener keeps hearing.
  bool going = false;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&going, &input] {
    char go[8] = {};
    if (::read(STDIN_FILENO, go, sizeof go) <= 0) input.setEnabled(false);
    going = true;
  });
  if (!spinUntil([&] { return going; }, 1'000'000)) return 4;
  const double cpuBefore = ownCpuSeconds();
  p.stopped = false;
  if (intervalMs > 0) {
    p.tick.setInterval(intervalMs);
    QObject::connect(&p.tick, &QTimer::timeout, [&p] {
      if (p.busy) {
        ++p.samples.skipped;
        return;
      }
      fireAndForget(round(&p), QStringLiteral("Shop round"));
    });
    QTimer::singleShot(offsetMs, &p.tick, [&p] { p.tick.start(); });
  } else {
    QTimer::singleShot(offsetMs, &p.tick, [&p] { fireAndForget(round(&p), QStringLiteral("Shop round")); });
  }
  // Woken once, at the end: a hundred programs each waking fifty times a
  // second would take a share of the cores that feed the servers.
  bool over = false;
  QTimer::singleShot(seconds * 1000, &p.tick, [&over] { over = true; });
  spinUntil([&] { return over; }, seconds * 1000 + 1000, 0);
  p.stopped = true;
  p.tick.stop();
  spinUntil([&] { return !p.busy; }, 120'000);
  // The last bill's listener, for a moment.
  spinUntil([&] { return p.awaited.isEmpty(); }, 5'000);
  const QJsonObject out{{QStringLiteral("page"), toJson(p.samples.pageMs)},
                        {QStringLiteral("finalise"), toJson(p.samples.finaliseMs)},
                        {QStringLiteral("listener"), toJson(p.samples.listenerMs)},
                        {QStringLiteral("rounds"), p.samples.rounds},
                        {QStringLiteral("skipped"), p.samples.skipped},
                        {QStringLiteral("failures"), p.samples.failures},
                        {QStringLiteral("cpu"), ownCpuSeconds() - cpuBefore}};
  std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
  std::fflush(stdout);
  p.pageListener = ListenerRegistration();
  return 0;
}

// ---- the run, from the first process -------------------------------------------------------

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void seed(const QString& databaseInfo, int programs) {
  server::PostgresDocumentStore::Options o;
  o.uncheckedAdminAccess = true;
  server::PostgresDocumentStore admin(server::PostgresDatabase::open(databaseInfo), o);
  for (int shop = 0; shop < programs; ++shop) {
    const QString path = shopPath(shop);
    runOnLoop(shopDocuments(admin, path, ownerOf(shop)).commit());
    WriteBatch batch = admin.batch();
    for (int i = 0; i < kSeededBills; ++i) batch.set(admin.doc(path + QStringLiteral("/bills/") + billId(i)), billDoc(i));
    runOnLoop(batch.commit());
  }
}

struct RunSettings {
  QString serverProgram;
  QString folder;
  QString databaseInfo;
  QString clusterFolder;
  int programs = 100;
  int seconds = 10;
  int intervalMs = 1000;
  QStringList serverCores;  // each server process's cores in turn; empty: any
};

void runOnce(const RunSettings& settings, int servers, int run) {
  const QString& databaseInfo = settings.databaseInfo;
  const int programs = settings.programs;
  const int seconds = settings.seconds;
  const int intervalMs = settings.intervalMs;
  std::vector<std::unique_ptr<ServerProcess>> processes;
  for (int s = 0; s < servers; ++s) {
    const QString serverFolder = QStringLiteral("%1/run%2_server%3").arg(settings.folder).arg(run).arg(s);
    const std::optional<cpu_set_t> cores =
        settings.serverCores.isEmpty()
            ? std::nullopt
            : coresFrom(settings.serverCores[s % static_cast<int>(settings.serverCores.size())]);
    processes.push_back(std::make_unique<ServerProcess>(settings.serverProgram, serverFolder, databaseInfo, cores));
  }

  std::vector<std::unique_ptr<QProcess>> children;
  std::vector<QByteArray> outputs(static_cast<size_t>(programs));
  for (int k = 0; k < programs; ++k) {
    const ServerProcess& server = *processes[static_cast<size_t>(k) % processes.size()];
    auto child = std::make_unique<QProcess>();
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Each run its own new bills, newer than the last run's.
    const int firstBill = 1'000'000 * (run + 1);
    const int offsetMs = intervalMs > 0 ? k * intervalMs / programs : k * 1000 / programs;
    child->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--program"), QString::number(k), QStringLiteral("--port"), QString::number(server.port()),
                  QStringLiteral("--certificate"), server.certificateFile(), QStringLiteral("--seconds"),
                  QString::number(seconds), QStringLiteral("--interval-ms"), QString::number(intervalMs),
                  QStringLiteral("--offset-ms"), QString::number(offsetMs), QStringLiteral("--first-bill"),
                  QString::number(firstBill)});
    children.push_back(std::move(child));
  }
  const auto readAll = [&] {
    for (size_t k = 0; k < children.size(); ++k) outputs[k] += children[k]->readAllStandardOutput();
  };
  const auto countHolding = [&](const char* text) {
    readAll();
    return static_cast<int>(std::count_if(outputs.begin(), outputs.end(), [text](const QByteArray& o) { return o.contains(text); }));
  };
  if (!spinUntil([&] { return countHolding("ready") == programs; }, 900'000)) {
    std::fprintf(stderr, "only %d of %d programs got ready\n", countHolding("ready"), programs);
  }

  std::vector<double> serverCpuBefore;
  for (const auto& s : processes) serverCpuBefore.push_back(cpuSecondsOf(s->pid()));
  const double databaseCpuBefore = clusterCpuSeconds(settings.clusterFolder);
  double databaseCpu = 0;
  DatabaseWatch database(databaseInfo);
  const std::pair<std::int64_t, std::int64_t> transactionsBefore = database.transactions();
  QTimer sampling;
  QObject::connect(&sampling, &QTimer::timeout, [&database] { database.sample(); });
  sampling.start(100);
  QElapsedTimer wall;
  wall.start();
  for (auto& child : children) child->write("go\n");
  std::vector<double> serverCpu(processes.size(), 0);
  // The servers' CPU over the rounds, read as the programs end theirs.
  spinUntil([&] {
    if (wall.elapsed() >= seconds * 1000) {
      for (size_t s = 0; s < processes.size(); ++s) {
        if (serverCpu[s] == 0) serverCpu[s] = cpuSecondsOf(processes[s]->pid()) - serverCpuBefore[s];
      }
      if (databaseCpu == 0) databaseCpu = clusterCpuSeconds(settings.clusterFolder) - databaseCpuBefore;
    }
    return std::all_of(children.begin(), children.end(), [](const auto& c) { return c->state() == QProcess::NotRunning; });
  }, seconds * 1000 + 300'000);
  sampling.stop();
  // Not read in the loop when it saw every program gone before its clock
  // reached the run's end (its last wake-up was late): read now.
  for (size_t s = 0; s < processes.size(); ++s) {
    if (serverCpu[s] == 0) serverCpu[s] = cpuSecondsOf(processes[s]->pid()) - serverCpuBefore[s];
  }
  if (databaseCpu == 0) databaseCpu = clusterCpuSeconds(settings.clusterFolder) - databaseCpuBefore;
  const std::pair<std::int64_t, std::int64_t> transactionsAfter = database.transactions();
  readAll();
  const double elapsed = static_cast<double>(seconds);

  Samples all;
  double programsCpu = 0;
  int reported = 0;
  for (const QByteArray& out : outputs) {
    const QList<QByteArray> lines = out.trimmed().split('\n');
    const QJsonObject o = QJsonDocument::fromJson(lines.last()).object();
    if (o.isEmpty()) continue;
    ++reported;
    appendFrom(all.pageMs, o.value(QStringLiteral("page")));
    appendFrom(all.finaliseMs, o.value(QStringLiteral("finalise")));
    appendFrom(all.listenerMs, o.value(QStringLiteral("listener")));
    all.rounds += o.value(QStringLiteral("rounds")).toInt();
    all.skipped += o.value(QStringLiteral("skipped")).toInt();
    all.failures += o.value(QStringLiteral("failures")).toInt();
    programsCpu += o.value(QStringLiteral("cpu")).toDouble();
  }

  std::printf("%d server process%s, %d programs (%d reported), %s, %.0f s: %d rounds, %.1f a second "
              "(%d skipped, %d failed)\n",
              servers, servers == 1 ? "" : "es", programs, reported,
              intervalMs > 0 ? qPrintable(QStringLiteral("a round every %1 ms").arg(intervalMs)) : "rounds back to back",
              elapsed, all.rounds, all.rounds / elapsed, all.skipped, all.failures);
  std::printf("  page of 25         p50 %7.1f ms  p95 %7.1f ms\n", percentile(all.pageMs, 0.5),
              percentile(all.pageMs, 0.95));
  std::printf("  finalisation       p50 %7.1f ms  p95 %7.1f ms\n", percentile(all.finaliseMs, 0.5),
              percentile(all.finaliseMs, 0.95));
  std::printf("  listener shows it  p50 %7.1f ms  p95 %7.1f ms (from the finalisation's start)\n",
              percentile(all.listenerMs, 0.5), percentile(all.listenerMs, 0.95));
  for (size_t s = 0; s < processes.size(); ++s) {
    const qint64 pid = processes[s]->pid();
    std::printf("  server %zu: RSS %.0f MB (peak %.0f MB), CPU %.1f s (%.0f %% of a core)\n", s + 1,
                statusMegabytes(pid, "VmRSS:"), statusMegabytes(pid, "VmHWM:"), serverCpu[s],
                100.0 * serverCpu[s] / elapsed);
  }
  double serversCpu = 0;
  for (double c : serverCpu) serversCpu += c;
  const double perRound = all.rounds > 0 ? 1000.0 / all.rounds : 0;
  std::printf("  the programs' processes together: CPU %.1f s\n", programsCpu);
  std::printf("  CPU per round: servers %.2f ms, database %.2f ms, programs %.2f ms (database %.1f s in all)\n",
              serversCpu * perRound, databaseCpu * perRound, programsCpu * perRound, databaseCpu);
  std::printf("  database: %lld transactions committed, %lld rolled back; its sessions, on average: %s\n",
              static_cast<long long>(transactionsAfter.first - transactionsBefore.first),
              static_cast<long long>(transactionsAfter.second - transactionsBefore.second),
              qPrintable(database.summary()));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser cli;
  const QCommandLineOption secondsOpt(QStringLiteral("seconds"), QStringLiteral("How long each run lasts."),
                                      QStringLiteral("n"), QStringLiteral("10"));
  const QCommandLineOption programsOpt(QStringLiteral("programs"), QStringLiteral("How many shops' programs."),
                                       QStringLiteral("n"), QStringLiteral("100"));
  const QCommandLineOption serversOpt(QStringLiteral("servers"), QStringLiteral("Server process counts to run with."),
                                      QStringLiteral("list"), QStringLiteral("1,2"));
  const QCommandLineOption intervalOpt(QStringLiteral("interval-ms"),
                                       QStringLiteral("Time between a program's rounds; 0: back to back."),
                                       QStringLiteral("ms"), QStringLiteral("1000"));
  const QCommandLineOption serverCpusOpt(QStringLiteral("server-cpus"),
                                         QStringLiteral("Cores of each server process in turn, e.g. \"6;7\"."),
                                         QStringLiteral("sets"));
  const QCommandLineOption otherCpusOpt(QStringLiteral("other-cpus"),
                                        QStringLiteral("Cores of the programs and PostgreSQL, e.g. 0-5."),
                                        QStringLiteral("set"));
  const QCommandLineOption serverProgramOpt(QStringLiteral("server-program"),
                                            QStringLiteral("The server program to run (another build's, say)."),
                                            QStringLiteral("path"), QStringLiteral(ZK_SERVER_PROGRAM));
  // A program's own process (started by the run).
  QCommandLineOption programOpt(QStringLiteral("program"), QStringLiteral("Run as program n."), QStringLiteral("n"));
  QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("The server's port."), QStringLiteral("port"));
  QCommandLineOption certificateOpt(QStringLiteral("certificate"), QStringLiteral("The server's certificate."),
                                    QStringLiteral("file"));
  QCommandLineOption offsetOpt(QStringLiteral("offset-ms"), QStringLiteral("When the first round starts."),
                               QStringLiteral("ms"), QStringLiteral("0"));
  QCommandLineOption firstBillOpt(QStringLiteral("first-bill"), QStringLiteral("The first new bill's number."),
                                  QStringLiteral("n"), QStringLiteral("1000000"));
  for (QCommandLineOption* o : {&programOpt, &portOpt, &certificateOpt, &offsetOpt, &firstBillOpt})
    o->setFlags(QCommandLineOption::HiddenFromHelp);
  cli.addOptions({secondsOpt, programsOpt, serversOpt, intervalOpt, serverCpusOpt, otherCpusOpt, serverProgramOpt, programOpt, portOpt, certificateOpt, offsetOpt,
                  firstBillOpt});
  cli.addHelpOption();
  cli.process(app);
  const int seconds = std::max(1, cli.value(secondsOpt).toInt());
  const int intervalMs = std::max(0, cli.value(intervalOpt).toInt());
  if (cli.isSet(programOpt)) {
    return runProgram(cli.value(programOpt).toInt(), static_cast<quint16>(cli.value(portOpt).toUInt()),
                      cli.value(certificateOpt), seconds, intervalMs, cli.value(offsetOpt).toInt(),
                      cli.value(firstBillOpt).toInt());
  }
  const int programs = std::max(1, cli.value(programsOpt).toInt());
  // This process first: the cluster and the programs it starts keep to its cores.
  if (const std::optional<cpu_set_t> others = coresFrom(cli.value(otherCpusOpt))) {
    if (sched_setaffinity(0, sizeof *others, &*others) != 0) {
      std::fprintf(stderr, "cannot keep to the cores %s\n", qPrintable(cli.value(otherCpusOpt)));
      return 1;
    }
  }

  QTemporaryDir folder;
  // Set up as the README's operator section tells an operator to: enough
  // shared buffers that a commit never writes out another's pages to find
  // room, and checkpoints far enough apart that the WAL is not mostly whole
  // pages written again.
  zk::test::PostgresCluster::Options clusterOptions;
  clusterOptions.settings = {QStringLiteral("shared_buffers=2GB"), QStringLiteral("max_wal_size=8GB"),
                             QStringLiteral("checkpoint_timeout=15min"), QStringLiteral("max_locks_per_transaction=256")};
  zk::test::PostgresCluster cluster(clusterOptions);
  cluster.createDatabase(QStringLiteral("many_shops"));
  const QString info = cluster.connectionInfo(QStringLiteral("many_shops"));
  seed(info, programs);
  RunSettings settings;
  settings.serverProgram = cli.value(serverProgramOpt);
  settings.folder = folder.path();
  settings.databaseInfo = info;
  settings.clusterFolder = cluster.folder();
  settings.programs = programs;
  settings.seconds = seconds;
  settings.intervalMs = intervalMs;
  settings.serverCores = cli.value(serverCpusOpt).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  if (!settings.serverCores.isEmpty()) {
    std::printf("server processes on cores %s in turn, the rest on %s\n", qPrintable(settings.serverCores.join(QStringLiteral(" / "))),
                cli.isSet(otherCpusOpt) ? qPrintable(cli.value(otherCpusOpt)) : "any core");
  }
  int run = 0;
  for (const QString& count : cli.value(serversOpt).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    runOnce(settings, std::clamp(count.toInt(), 1, 8), run++);
  }
  return 0;
}
