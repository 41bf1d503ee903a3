// zorvikavro-server: the backend several shops' programs share. Serves the
// document store, stored files, callable functions and remote configuration
// over TLS to programs whose users signed in with the configured OpenID
// Connect issuer.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslKey>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "core/platform/marketplace_approval.h"
#include "server/functions_api.h"
#include "server/id_token_verifier.h"
#include "server/store_backing.h"
#include "server/server.h"
#include "server/store/postgres_database.h"

namespace {

// An unreadable file and an empty one look the same here. The callers parse the bytes as PEM, get
// no certificate or a null key from either, and report that.
QByteArray readFileOrEmpty(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Returns the exit status as well as printing, so that a caller can end with "return fail(...)".
// The 2 sets a refused start or command apart from success.
int fail(const QString& message) {
  std::fprintf(stderr, "zorvikavro-server: %s\n", qPrintable(message));
  return 2;
}

// "approve BUSINESS_ID" / "reject BUSINESS_ID --reason TEXT": the operator's
// answer to a wholesaler's request for marketplace approval, written straight
// into the server's documents (the programs cannot write it themselves).
int runApprovalCommand(const QStringList& arguments, const QString& reason, const zk::server::BackendStore& backend) {
  // The first argument is the command word itself. main lets only "approve" and "reject" through
  // to here, so whatever is not an approval is a rejection.
  const bool approved = arguments.value(0) == QLatin1String("approve");
  const QString businessId = arguments.value(1);
  if (arguments.size() != 2 || businessId.isEmpty() || businessId.contains(QLatin1Char('/')))
    return fail(QStringLiteral("usage: %1 BUSINESS_ID%2").arg(arguments.value(0), approved ? QString() : QStringLiteral(" --reason TEXT")));
  // A reason of blanks alone counts as none. An approval needs no reason.
  if (!approved && reason.trimmed().isEmpty()) return fail(QStringLiteral("reject needs --reason TEXT."));
  try {
    // The write is a coroutine but main's event loop is not running yet, so waitFor runs a loop of
    // its own until the task ends. That needs the QCoreApplication main has made. A false result
    // means the business does not exist, and nothing is reported as approved or rejected.
    QCoro::Task<bool> written = zk::writeMarketplaceApproval(backend(), businessId, approved, reason);
    if (!QCoro::waitFor(written)) return fail(QStringLiteral("there is no business %1.").arg(businessId));
  } catch (const zk::BackendException& e) {
    return fail(QStringLiteral("%1 (%2)").arg(e.message(), e.code()));
  }
  std::fprintf(stdout, "zorvikavro-server: business %s is %s\n", qPrintable(businessId),
               approved ? "approved" : "rejected");
  return 0;
}

// The server's data folder holds its users' documents and files, their
// sign-in times and the session signing key: only the server's own user may
// enter it. Files made earlier with wider modes are narrowed too.
bool makePrivate(const QString& folder) {
  // A folder needs the execute bit to be entered, a file does not: 0700 and 0600.
  constexpr QFile::Permissions kFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  constexpr QFile::Permissions kFile = QFile::ReadOwner | QFile::WriteOwner;
  if (!QFile::setPermissions(folder, kFolder)) return false;
  // Only the folder's direct entries are narrowed, not what lies deeper. The folder's own mode
  // already keeps other users from reaching anything below it, which is why a failure there ends
  // the start while one on an entry is passed over.
  for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    // Changing the mode through a link would change its target, which may lie outside the data
    // folder.
    if (entry.isSymLink()) continue;
    QFile::setPermissions(entry.filePath(), entry.isDir() ? kFolder : kFile);
  }
  return true;
}

// The connection string kept in a file, so that it (and any password in it)
// is not on the command line for every local user to read. The file must be
// private to its owner, as libpq asks of ~/.pgpass.
std::optional<QString> readDatabaseFile(const QString& path, QString* error) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
    *error = QStringLiteral("--database-file %1 cannot be read.").arg(path);
    return std::nullopt;
  }
  // Any permission bit for the group or for others refuses the file: 0640 leaves 0040 under this
  // mask, while 0600 and 0400 leave 0.
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    *error = QStringLiteral("--database-file %1 may be read by other users; make it private (chmod 600).").arg(path);
    return std::nullopt;
  }
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("--database-file %1 cannot be read.").arg(path);
    return std::nullopt;
  }
  // Trimming drops the newline an editor leaves at the end. An empty file gives an empty string,
  // not nullopt, so it still selects PostgreSQL, with libpq's own defaults.
  return QString::fromUtf8(f.readAll()).trimmed();
}

// "pending": the businesses waiting for an answer, one a line, with the
// full id that approve and reject take.
int runPendingCommand(const QStringList& arguments, const zk::server::BackendStore& backend) {
  // The command word is the one argument expected.
  if (arguments.size() != 1) return fail(QStringLiteral("usage: pending --data FOLDER [--database CONNINFO | --database-file FILE]"));
  std::vector<zk::PendingMarketplaceApproval> pending;
  try {
    QCoro::Task<std::vector<zk::PendingMarketplaceApproval>> read = zk::readPendingMarketplaceApprovals(backend());
    pending = QCoro::waitFor(read);
  } catch (const zk::BackendException& e) {
    return fail(QStringLiteral("%1 (%2)").arg(e.message(), e.code()));
  }
  // Nobody waiting is a normal answer, so the exit status is 0.
  if (pending.empty()) {
    std::fprintf(stdout, "zorvikavro-server: no business is waiting for marketplace approval\n");
    return 0;
  }
  const QStringList header{QStringLiteral("BUSINESS ID"), QStringLiteral("NAME"), QStringLiteral("GSTIN"),
                           QStringLiteral("ASKED AT (UTC)")};
  // The header is a row like the others, so its titles count towards the column widths.
  std::vector<QStringList> rows{header};
  for (const zk::PendingMarketplaceApproval& p : pending) {
    rows.push_back({p.businessId, p.businessName.isEmpty() ? QStringLiteral("-") : p.businessName,
                    p.gstNumber.isEmpty() ? QStringLiteral("-") : p.gstNumber,
                    p.requestedAt.isValid() ? p.requestedAt.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                            : QStringLiteral("-")});
  }
  // Each column is as wide as its longest cell, plus two spaces between columns. If no id is
  // longer than the 11 characters of "BUSINESS ID", the first column takes 13. The last cell of a
  // row is not padded, so lines carry no trailing blanks.
  std::vector<qsizetype> widths(header.size(), 0);
  for (const QStringList& row : rows)
    for (qsizetype i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  for (const QStringList& row : rows) {
    QString line;
    for (qsizetype i = 0; i < row.size(); ++i)
      line += i + 1 < row.size() ? row[i].leftJustified(widths[i] + 2) : row[i];
    std::fprintf(stdout, "%s\n", qPrintable(line));
  }
  return 0;
}

}  // namespace

// The order matters: the data folder is made private before anything is read from it or written to
// it, and an operator command runs and returns before the certificate, session key or issuer is
// looked at, so it needs none of them. Only then are the server's options filled in, its stores
// chosen and the port opened. Each failure ends the process through fail before the server
// listens.
int main(int argc, char** argv) {
  // Everything the server creates is its own user's alone.
  ::umask(077);
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zorvikavro-server"));

  QCommandLineParser cli;
  cli.setApplicationDescription(QStringLiteral("The shared backend of ZorviKavro."));
  cli.addHelpOption();
  const QCommandLineOption listenOpt(QStringLiteral("listen"), QStringLiteral("Address to listen on."),
                                     QStringLiteral("address"), QStringLiteral("127.0.0.1"));
  const QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("TLS port."), QStringLiteral("port"),
                                   QStringLiteral("8443"));
  const QCommandLineOption certOpt(QStringLiteral("cert"), QStringLiteral("PEM certificate."), QStringLiteral("file"));
  const QCommandLineOption keyOpt(QStringLiteral("key"), QStringLiteral("PEM private key."), QStringLiteral("file"));
  const QCommandLineOption dataOpt(QStringLiteral("data"), QStringLiteral("Server data folder."),
                                   QStringLiteral("folder"));
  const QCommandLineOption databaseOpt(QStringLiteral("database"),
                                       QStringLiteral("PostgreSQL connection string of the documents' database "
                                                      "(without it, the documents stay in the data folder). What "
                                                      "it leaves out, libpq takes from PGHOST, PGUSER, ... and "
                                                      "~/.pgpass; an empty one takes all of it from there."),
                                       QStringLiteral("conninfo"));
  const QCommandLineOption databaseFileOpt(QStringLiteral("database-file"),
                                           QStringLiteral("A file (mode 600) holding the connection string, in "
                                                          "place of --database."),
                                           QStringLiteral("file"));
  const QCommandLineOption sessionKeyOpt(QStringLiteral("session-key"),
                                         QStringLiteral("Session signing key, shared by every server process "
                                                        "(default: <data>/session.key)."),
                                         QStringLiteral("file"));
  const QCommandLineOption issuerOpt(QStringLiteral("oidc-issuer"), QStringLiteral("ID token issuer."),
                                     QStringLiteral("url"));
  const QCommandLineOption audienceOpt(QStringLiteral("oidc-audience"), QStringLiteral("ID token audience."),
                                       QStringLiteral("client-id"));
  const QCommandLineOption jwksOpt(QStringLiteral("oidc-jwks"), QStringLiteral("The issuer's key set (JWKS file)."),
                                   QStringLiteral("file"));
  // The default comes to 16777216 bytes, or 16 MiB.
  const QCommandLineOption bodyOpt(QStringLiteral("max-body-bytes"), QStringLiteral("Largest request accepted."),
                                   QStringLiteral("bytes"), QString::number(16 * 1024 * 1024));
  const QCommandLineOption sessionLifetimeOpt(QStringLiteral("session-lifetime"),
                                              QStringLiteral("How long a session token lasts, in seconds."),
                                              QStringLiteral("seconds"),
                                              QString::number(zk::server::SessionTokens::kDefaultLifetimeSeconds));
  // The default is read from the server's own options, so the help text and the behaviour cannot
  // drift apart.
  const QCommandLineOption idlePerClientOpt(
      QStringLiteral("max-idle-per-client"),
      QStringLiteral("Idle connections one client address keeps once the server holds all the idle "
                     "connections it may (1024): past it that address's oldest are closed first. Below that "
                     "total, many programs behind one router (one address) keep theirs."),
      QStringLiteral("count"), QString::number(zk::server::Server::Options().maxIdlePerClient));
  // For tests of interrupted commits only: once a commit has sent its first
  // document's write, the process announces it on stdout and stops there for
  // good, so that a test can kill it with the SQL transaction open.
  QCommandLineOption pauseOpt(QStringLiteral("test-pause-mid-commit"),
                              QStringLiteral("Testing only: stop inside the first commit."));
  // Hidden from the help text, but parsed like any other option.
  pauseOpt.setFlags(QCommandLineOption::HiddenFromHelp);
  const QCommandLineOption reasonOpt(QStringLiteral("reason"), QStringLiteral("Why a wholesaler is rejected (reject)."),
                                     QStringLiteral("text"));
  cli.addPositionalArgument(QStringLiteral("command"),
                            QStringLiteral("Without one, serve. \"pending\": list the businesses waiting for "
                                           "marketplace approval. \"approve BUSINESS_ID\" or \"reject BUSINESS_ID "
                                           "--reason TEXT\": answer a wholesaler's request for marketplace approval. "
                                           "Each works on the documents of --database (or of --data without it), "
                                           "then exits."),
                            QStringLiteral("[pending|approve|reject BUSINESS_ID]"));
  cli.addOptions({listenOpt, portOpt, certOpt, keyOpt, dataOpt, databaseOpt, databaseFileOpt, sessionKeyOpt, sessionLifetimeOpt, issuerOpt,
                  audienceOpt, jwksOpt, bodyOpt, idlePerClientOpt, pauseOpt, reasonOpt});
  // On an unknown option, or on --help, this prints its message and ends the process itself, so
  // nothing below runs.
  cli.process(app);

  if (!cli.isSet(dataOpt)) return fail(QStringLiteral("--data is required."));
  const QString data = cli.value(dataOpt);
  // The result is not needed: if the folder could not be made, makePrivate fails on it next and
  // reports it.
  QDir().mkpath(data);
  if (!makePrivate(data)) return fail(QStringLiteral("the data folder %1 cannot be made private to this user.").arg(data));
  // Unset means the documents stay in the data folder. Any value, even an empty string, means
  // PostgreSQL, so test whether it is set and not whether it is empty.
  std::optional<QString> database;
  if (cli.isSet(databaseFileOpt)) {
    if (cli.isSet(databaseOpt)) return fail(QStringLiteral("give --database or --database-file, not both."));
    QString error;
    database = readDatabaseFile(cli.value(databaseFileOpt), &error);
    if (!database) return fail(error);
  } else if (cli.isSet(databaseOpt)) {
    database = cli.value(databaseOpt);
  }

  const QStringList command = cli.positionalArguments();
  if (!command.isEmpty()) {
    // The command word is checked before a store is opened, so a mistyped command never touches
    // the database.
    const bool listing = command.first() == QLatin1String("pending");
    if (!listing && command.first() != QLatin1String("approve") && command.first() != QLatin1String("reject"))
      return fail(QStringLiteral("unknown command %1.").arg(command.first()));
    try {
      // The same choice of store as the server makes further down, so a command works on the
      // documents the server would serve with the same options.
      const zk::server::BackendStore backend =
          database ? zk::server::postgresBackendStoreOver(zk::server::PostgresDatabase::open(*database))
              : zk::server::embeddedBackendStoreIn(data);
      return listing ? runPendingCommand(command, backend) : runApprovalCommand(command, cli.value(reasonOpt), backend);
    } catch (const zk::BackendException& e) {
      return fail(QStringLiteral("the database cannot be opened: %1").arg(e.message()));
    }
  }

  zk::server::Server::Options options;
  options.address = QHostAddress(cli.value(listenOpt));
  options.port = static_cast<quint16>(cli.value(portOpt).toUInt());
  // An option left out, an unreadable file and a file without a certificate all give an empty
  // list, and so the same message.
  const QList<QSslCertificate> certs = QSslCertificate::fromData(readFileOrEmpty(cli.value(certOpt)), QSsl::Pem);
  if (certs.isEmpty()) return fail(QStringLiteral("--cert must name a PEM certificate."));
  options.certificate = certs.first();
  options.privateKey = QSslKey(readFileOrEmpty(cli.value(keyOpt)), QSsl::Rsa, QSsl::Pem);
  // QSslKey must be told the algorithm and is null when the file holds another kind, so RSA is
  // tried first and then elliptic curve. Only when both fail is the key refused.
  if (options.privateKey.isNull()) options.privateKey = QSslKey(readFileOrEmpty(cli.value(keyOpt)), QSsl::Ec, QSsl::Pem);
  if (options.privateKey.isNull()) return fail(QStringLiteral("--key must name a PEM private key."));
  // Text that is not a number converts to 0, so the check for a positive value also catches a
  // typing error such as "16MB". The two settings below rely on the same.
  options.maxBodyBytes = cli.value(bodyOpt).toLongLong();
  if (options.maxBodyBytes <= 0) return fail(QStringLiteral("--max-body-bytes must be positive."));
  options.sessionLifetimeSeconds = cli.value(sessionLifetimeOpt).toLongLong();
  if (options.sessionLifetimeSeconds <= 0) return fail(QStringLiteral("--session-lifetime must be positive."));
  options.maxIdlePerClient = cli.value(idlePerClientOpt).toInt();
  if (options.maxIdlePerClient <= 0) return fail(QStringLiteral("--max-idle-per-client must be positive."));

  try {
    // Session tokens are signed with this key, so processes that are to accept each other's tokens
    // must be given the same file. The default can only be worked out here, once the data folder
    // is known.
    const QString keyFile = cli.isSet(sessionKeyOpt) ? cli.value(sessionKeyOpt) : QDir(data).filePath(QStringLiteral("session.key"));
    options.sessions = std::make_shared<zk::server::SessionTokens>(zk::server::SessionTokens::loadOrCreateKey(keyFile));
  } catch (const zk::BackendException& e) {
    return fail(e.message());
  }
  if (cli.isSet(issuerOpt)) {
    zk::server::IdTokenVerifier::Options oidc;
    oidc.issuer = cli.value(issuerOpt);
    oidc.audience = cli.value(audienceOpt);
    if (oidc.audience.isEmpty()) return fail(QStringLiteral("--oidc-audience is required with --oidc-issuer."));
    // An unreadable key set is told apart from one without a key: the operator's cure differs
    // (the file's permissions, or the issuer's keys).
    const QString jwksPath = cli.value(jwksOpt);
    // Making the QFile opens nothing, so the empty path can still be refused after it with a
    // message of its own.
    QFile jwksFile(jwksPath);
    if (jwksPath.isEmpty()) return fail(QStringLiteral("--oidc-jwks is required with --oidc-issuer."));
    if (!jwksFile.open(QIODevice::ReadOnly)) {
      return fail(QStringLiteral("cannot read the key set --oidc-jwks %1 (%2): give this user a copy it can read, "
                                 "such as the issuer's public key set fetched from its jwks address.")
                      .arg(jwksPath, jwksFile.errorString()));
    }
    // Text that is not JSON gives an empty object here, so the verifier finds no keys and the
    // count below reports it.
    oidc.jwks = QJsonDocument::fromJson(jwksFile.readAll()).object();
    // oidc is moved from and must not be used after this. Its clock was left unset, so the
    // verifier takes the system's.
    options.idTokens = std::make_shared<zk::server::IdTokenVerifier>(std::move(oidc));
    if (options.idTokens->keyCount() == 0) return fail(QStringLiteral("--oidc-jwks holds no usable RSA key."));
  } else {
    // It serves all the same, but nobody can sign in: said once, where the operator looks.
    std::fprintf(stderr,
                 "zorvikavro-server: no --oidc-issuer: no sign-in is accepted and no program can use this server "
                 "(name the issuer with --oidc-issuer, --oidc-audience and --oidc-jwks)\n");
  }
  options.dataFolder = data;
  if (database) {
    try {
      // One database object stands behind the users' stores, the functions and the device
      // sessions, so the hook set on it below covers the commits of all three.
      const std::shared_ptr<zk::server::PostgresDatabase> postgres = zk::server::PostgresDatabase::open(*database);
      if (cli.isSet(pauseOpt)) {
        postgres->setCommitStepHook([](int written) {
          // The hook gets the number of documents written so far and acts on the first alone.
          if (written != 1) return;
          std::fprintf(stdout, "zorvikavro-server: paused mid-commit\n");
          // Output to a pipe is held in a buffer, and the loop below never ends to flush it, so
          // the waiting test would otherwise not see the line.
          std::fflush(stdout);
          // pause returns whenever a signal has been handled, so it is called again and again.
          for (;;) ::pause();
        });
      }
      // Users' requests go through stores made for their uid; the functions and the sign-out
      // checks use the store that acts for the backend itself.
      options.storeForUser = zk::server::postgresStoresOver(postgres);
      options.functions = zk::server::serverFunctions(zk::server::postgresBackendStoreOver(postgres));
      options.deviceSessions = zk::server::postgresBackendStoreOver(postgres);
    } catch (const zk::BackendException& e) {
      return fail(QStringLiteral("the database cannot be opened: %1").arg(e.message()));
    }
  } else {
    // All three are pointed at the same data folder, so a session marked signed out through a
    // user's store is seen by the check of device sessions.
    options.storeForUser = zk::server::embeddedStoresIn(data);
    options.functions = zk::server::serverFunctions(zk::server::embeddedBackendStoreIn(data));
    options.deviceSessions = zk::server::embeddedBackendStoreIn(data);
  }

  // The options are moved into the server and must not be read after this. The server lives on
  // main's stack, so it stays until exec returns.
  zk::server::Server server(std::move(options));
  QString error;
  if (!server.listen(&error)) return fail(error);
  // The port is asked of the server and not taken from the option: with --port 0 the system picks
  // a free one, and this line is where its number is told. It is flushed at once so that a program
  // reading it through a pipe need not wait.
  std::fprintf(stdout, "zorvikavro-server: listening on port %u\n", static_cast<unsigned>(server.port()));
  std::fflush(stdout);
  return QCoreApplication::exec();
}
