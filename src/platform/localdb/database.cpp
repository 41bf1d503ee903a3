/*
 * Keeps typed rows in named collections, one SQLite table each, and tells watchers which
 * collections changed. Opening finds or creates the instance for a file, and registerCollections
 * brings the tables in line with the declared schemas and caches each collection's SQL in Private.
 * Reads build a WHERE clause with bound values and turn columns back into Values through fromSql.
 * Row writes pass through write, which joins a running transaction or starts one; the collections
 * touched gather in changed and their watchers fire after the commit. Registration must come
 * before a collection is used, and work on rows stays on the opening thread.
 */
#include "platform/localdb/database.h"

#include "platform/private_files.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <QTimeZone>

#include <sqlite3.h>

#include "platform/backend/store/sqlite_statements.h"

namespace zk::localdb {

using backend::store::SqliteRun;

namespace {

const QString kIdColumn = QStringLiteral("id");

// Names become SQL identifiers (always quoted) and file names, so only plain
// names are accepted: ASCII letters, digits and underscores (and, in file names,
// dots and hyphens), checked by hand so that opening a database compiles no
// regular expression.
bool isPlainIdentifier(const QString& name) {
  // The name must not be empty, because the test after it reads the first character.
  if (name.isEmpty() || (name.front() >= u'0' && name.front() <= u'9')) return false;
  for (const QChar c : name)
    if (!isNameChar(c)) return false;
  // SQLite reserves names that begin with sqlite_, in any letter case, and refuses to create
  // tables with them.
  return !name.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive);
}

bool isPlainFileName(const QString& name) {
  // The stricter rule for the first character keeps out names such as .notes or -notes.
  if (name.isEmpty() || !isNameChar(name.front())) return false;
  for (const QChar c : name)
    if (!isNameChar(c) && c != u'.' && c != u'-') return false;
  return !name.contains(QStringLiteral(".."));
}

QString quoted(const QString& identifier) { return QLatin1Char('"') + identifier + QLatin1Char('"'); }

// Bool and DateTime have no storage type of their own in SQLite. They are kept as integers: 0 or
// 1, and microseconds since the epoch.
const char* sqlType(ColumnType t) {
  switch (t) {
    case ColumnType::Text: return "TEXT";
    case ColumnType::Int64: return "INTEGER";
    case ColumnType::Double: return "REAL";
    case ColumnType::Bool: return "INTEGER";
    case ColumnType::DateTime: return "INTEGER";
    case ColumnType::Bytes: return "BLOB";
  }
  return "BLOB";
}

// The SQL literal used as the default of a required column. It must agree with zeroValue, so that
// old rows given the column by ALTER TABLE and new rows written without a value hold the same
// thing.
const char* sqlZero(ColumnType t) {
  switch (t) {
    case ColumnType::Text: return "''";
    case ColumnType::Double: return "0.0";
    case ColumnType::Bytes: return "X''";
    default: return "0";
  }
}

const char* typeLabel(ColumnType t) {
  switch (t) {
    case ColumnType::Text: return "text";
    case ColumnType::Int64: return "int64";
    case ColumnType::Double: return "double";
    case ColumnType::Bool: return "bool";
    case ColumnType::DateTime: return "date-time";
    case ColumnType::Bytes: return "bytes";
  }
  return "?";
}

// What putAll stores when a required column has no value. The integer kinds are made as qint64 on
// purpose: bindSql picks by the exact QVariant type, and a plain int would fall to its default
// branch and be bound as NULL.
QVariant zeroValue(ColumnType t) {
  switch (t) {
    case ColumnType::Text: return QString(QLatin1String(""));
    case ColumnType::Int64:
    case ColumnType::Bool:
    case ColumnType::DateTime: return QVariant::fromValue<qint64>(0);
    case ColumnType::Double: return 0.0;
    case ColumnType::Bytes: return QByteArray("");
  }
  return {};
}

// Division that rounds down instead of toward zero, for times before 1970. For -1500 / 1000, C++
// gives -1 with remainder -500; the signs differ, so the result becomes -2. For 1500 / 1000 it
// stays 1. The divisor must not be zero.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// A Value as the SQL value of a column of type `t`; a null QVariant for an
// empty value. Throws "type-mismatch" for a value of another kind.
QVariant toSql(const QString& collection, const QString& column, ColumnType t, const Value& v) {
  if (v.isNull()) return {};
  auto mismatch = [&]() -> LocalDbException {
    return LocalDbException(QStringLiteral("type-mismatch"),
                            QStringLiteral("%1.%2 holds %3, not %4")
                                .arg(collection, column, QLatin1String(typeLabel(t)), QLatin1String(v.typeName())));
  };
  switch (t) {
    case ColumnType::Text:
      if (v.isString()) return v.toString();
      break;
    case ColumnType::Int64:
      // Integers are matched strictly here, while a Double column below takes any number and
      // widens it.
      if (v.isInt()) return QVariant::fromValue<qint64>(v.toInt());
      break;
    case ColumnType::Double:
      if (v.isNumber()) return v.toDouble();
      break;
    case ColumnType::Bool:
      if (v.isBool()) return QVariant::fromValue<qint64>(v.toBool() ? 1 : 0);
      break;
    case ColumnType::DateTime:
      // Kept to the microsecond, whereas fromSql hands back a date-time in whole milliseconds:
      // 1234567 is stored as it is and read as 1234 ms.
      if (v.isTimestamp()) return QVariant::fromValue<qint64>(v.toTimestamp().toMicros());
      if (v.isDateTime()) {
        const QDateTime dt = v.toDateTime();
        // An invalid date-time counts as empty, so it ends up as NULL or as the column's zero
        // value instead of a made-up time.
        if (!dt.isValid()) return {};
        return QVariant::fromValue<qint64>(dt.toMSecsSinceEpoch() * 1000);
      }
      break;
    case ColumnType::Bytes:
      if (v.isBytes()) return v.toBytes();
      break;
  }
  throw mismatch();
}

// Binds a value made by toSql (or a count) to the parameter at `index` (from 1).
void bindSql(SqliteRun& q, int index, const QVariant& v) {
  // The four types listed are the ones toSql and zeroValue produce. Anything else, including the
  // null QVariant, is bound as NULL, so a new column type that yields another QVariant type needs
  // a case here.
  switch (v.typeId()) {
    case QMetaType::LongLong: q.bind(index, static_cast<std::int64_t>(v.toLongLong())); break;
    case QMetaType::Double: q.bind(index, v.toDouble()); break;
    case QMetaType::QString: q.bind(index, v.toString()); break;
    case QMetaType::QByteArray: q.bind(index, v.toByteArray()); break;
    default: q.bindNull(index); break;
  }
}

// putAll passes 2 as `first`, because parameter 1 of its insert is the row id.
void bindAll(SqliteRun& q, const QVariantList& values, int first = 1) {
  for (int i = 0; i < values.size(); ++i) bindSql(q, first + i, values[i]);
}

// Column `i` of the current row as a Value of type `t`.
Value fromSql(ColumnType t, const SqliteRun& q, int i) {
  if (q.isNull(i)) return {};
  switch (t) {
    case ColumnType::Text: {
      // An empty text is a text, not a missing one (filters refuse null values).
      QString text = q.text(i);
      return text.isEmpty() ? QStringLiteral("") : text;
    }
    case ColumnType::Int64: return q.integer(i);
    case ColumnType::Double: return q.real(i);
    case ColumnType::Bool: return q.integer(i) != 0;
    // Rounding down keeps times before the epoch in order: -1 microsecond becomes -1 ms, not 0.
    case ColumnType::DateTime: return QDateTime::fromMSecsSinceEpoch(floorDiv(q.integer(i), 1000), Qt::UTC);
    case ColumnType::Bytes: return q.blob(i).toByteArray();
  }
  return {};
}

// A failed statement, named by its text, in SQLite's words.
void throwSqlError(sqlite3* db, const char*, QByteArrayView sql) {
  // The message is read at once, since SQLite keeps only the one for the latest call on the
  // connection.
  throw LocalDbException(QStringLiteral("sql-error"),
                         QStringLiteral("%1: %2").arg(QString::fromUtf8(sql), QString::fromUtf8(sqlite3_errmsg(db))));
}

// Open instances by file, so that a file is opened once per process.
QHash<QString, std::weak_ptr<Database>>& openInstances() {
  // Weak pointers, so that this table does not keep a file open after its last user has let go. An
  // entry may therefore be expired and has to be locked before use.
  static QHash<QString, std::weak_ptr<Database>> instances;
  return instances;
}

}  // namespace

// The state behind a Database: the connection, its statement cache, the registered collections and
// the transaction in progress.
struct Database::Private {
  struct Collection {
    CollectionSchema schema;
    QString table;  // quoted
    // Column name to its position in schema.columns. In a result row the same column sits one
    // place further on, after the id.
    QHash<QString, int> columnIndex;
    QString selectList;  // "id","a","b"
    QString insertSql;
    // uniqueIndexes and uniqueLookupSql run in parallel: entry u of one gives the columns whose
    // values are bound, in order, to entry u of the other.
    std::vector<std::vector<int>> uniqueIndexes;  // column positions
    std::vector<QString> uniqueLookupSql;
  };

  QString name;
  QString filePath;
  backend::store::SqliteConnection db;
  // Declared after the connection, so its statements go first. It keeps at
  // most 128: statements with many IN values would grow it without bound.
  std::unique_ptr<backend::store::SqliteStatements> sql;
  // Set by open before anything runs on the connection, because checkThread compares against it.
  QThread* thread = nullptr;
  std::vector<Collection> collections;
  // Collection name to its position in `collections`. Collections are appended and not removed, so
  // a position stays right.
  QHash<QString, int> byName;
  bool inTransaction = false;
  // Collections written by the running transaction, each listed once. They are told after the
  // commit and forgotten on a rollback.
  QStringList changed;
  std::shared_ptr<detail::WatchList<>> watchers = std::make_shared<detail::WatchList<>>();

  // The reference points into the vector, so it must not be kept across a registerCollections call
  // that adds a collection.
  const Collection& collection(const QString& name) const {
    auto it = byName.constFind(name);
    if (it == byName.constEnd())
      throw LocalDbException(QStringLiteral("unknown-collection"), QStringLiteral("no collection %1").arg(name));
    return collections[*it];
  }

  // The SQL name and type of a column usable in a filter or a sort.
  std::pair<QString, ColumnType> column(const Collection& c, const QString& name) const {
    // The id is not among the declared columns, so it is answered before the lookup.
    if (name == kIdColumn) return {quoted(kIdColumn), ColumnType::Int64};
    auto it = c.columnIndex.constFind(name);
    if (it == c.columnIndex.constEnd())
      throw LocalDbException(QStringLiteral("unknown-column"),
                             QStringLiteral("%1 has no column %2").arg(c.schema.name, name));
    return {quoted(name), c.schema.columns[*it].type};
  }

  // " WHERE ..." for the filters, with its bound values appended to `binds`.
  QString whereClause(const Collection& c, const std::vector<Filter>& filters, QVariantList& binds) const {
    if (filters.empty()) return {};
    QStringList parts;
    for (const Filter& f : filters) {
      const auto [col, type] = column(c, f.column);
      // Appends one bound value. Values are matched to the ? marks by position, so each call must
      // go with the mark written for it, in the same order. An empty value is refused because
      // ordering or IN against NULL would match nothing without a word.
      auto bound = [&](const Value& v) {
        QVariant sql = toSql(c.schema.name, f.column, type, v);
        if (sql.isNull())
          throw LocalDbException(QStringLiteral("invalid-filter"),
                                 QStringLiteral("%1.%2 compared with an empty value").arg(c.schema.name, f.column));
        binds.push_back(sql);
      };
      switch (f.op) {
        case Filter::Op::Equal:
          // In SQL "= NULL" is true for no row, so an empty value needs its own form.
          if (toSql(c.schema.name, f.column, type, f.value).isNull()) {
            parts << col + QStringLiteral(" IS NULL");
          } else {
            bound(f.value);
            parts << col + QStringLiteral(" = ?");
          }
          break;
        case Filter::Op::NotEqual:
          if (toSql(c.schema.name, f.column, type, f.value).isNull()) {
            parts << col + QStringLiteral(" IS NOT NULL");
          } else {
            bound(f.value);
            // IS NOT also matches rows where the column is NULL, while <> would drop them.
            // Comparing with 5 thus returns rows holding 6 and rows holding nothing.
            parts << col + QStringLiteral(" IS NOT ?");
          }
          break;
        case Filter::Op::Less: bound(f.value); parts << col + QStringLiteral(" < ?"); break;
        case Filter::Op::LessOrEqual: bound(f.value); parts << col + QStringLiteral(" <= ?"); break;
        case Filter::Op::Greater: bound(f.value); parts << col + QStringLiteral(" > ?"); break;
        case Filter::Op::GreaterOrEqual: bound(f.value); parts << col + QStringLiteral(" >= ?"); break;
        case Filter::Op::In: {
          if (f.values.empty()) {
            // No value can be in an empty list, so the condition is the constant false. With the
            // parts joined by AND, the whole filter then matches nothing.
            parts << QStringLiteral("0");
            break;
          }
          QStringList marks;
          for (const Value& v : f.values) {
            bound(v);
            marks << QStringLiteral("?");
          }
          // One mark for each value: {1, 2, 3} gives IN (?,?,?) and three bound values. Lists of
          // different lengths are therefore different statement texts, each with its own place in
          // the cache.
          parts << col + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
          break;
        }
        case Filter::Op::Contains:
          if (type != ColumnType::Text || !f.value.isString())
            throw LocalDbException(QStringLiteral("invalid-filter"),
                                   QStringLiteral("%1.%2 searched with a non-text value").arg(c.schema.name, f.column));
          bound(f.value);
          // instr compares text exactly, so letter case counts and % or _ in the searched text are
          // ordinary characters.
          parts << QStringLiteral("instr(") + col + QStringLiteral(", ?) > 0");
          break;
        case Filter::Op::IsNull: parts << col + QStringLiteral(" IS NULL"); break;
        case Filter::Op::NotNull: parts << col + QStringLiteral(" IS NOT NULL"); break;
      }
    }
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
  }

  // Expects the columns in the order of selectList: the id first, then each declared column.
  Row readRow(const Collection& c, const SqliteRun& q) const {
    Row row;
    row.id = q.integer(0);
    row.values.reserve(static_cast<qsizetype>(c.schema.columns.size()));
    for (int i = 0; i < static_cast<int>(c.schema.columns.size()); ++i) {
      const Column& col = c.schema.columns[i];
      row.values.insert(col.name, fromSql(col.type, q, i + 1));
    }
    return row;
  }
};

Database::Database() : d_(std::make_unique<Private>()) {}

Database::~Database() {
  // Prepared statements belong to the connection, so they are released before it is closed.
  d_->sql.reset();
  d_->db.reset();
  auto& instances = openInstances();
  auto it = instances.find(d_->filePath);
  // The entry for this instance has expired by now, as its last owner is gone. One that is still
  // alive belongs to a newer instance of the same file and must stay.
  if (it != instances.end() && it->expired()) instances.erase(it);
}

QString Database::defaultFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

std::shared_ptr<Database> Database::open(const QString& name, const std::vector<CollectionSchema>& schemas,
                                         const QString& folder) {
  if (!isPlainFileName(name))
    throw LocalDbException(QStringLiteral("invalid-name"), QStringLiteral("not a database name: %1").arg(name));
  const QString dirPath = folder.isEmpty() ? defaultFolder() : folder;
  if (dirPath.isEmpty())
    throw LocalDbException(QStringLiteral("no-folder"), QStringLiteral("no application data folder"));
  // A folder that already exists is good enough, even when makePrivateFolder reports failure.
  if (!makePrivateFolder(dirPath) && !QFileInfo(dirPath).isDir())
    throw LocalDbException(QStringLiteral("open-failed"), QStringLiteral("cannot create folder %1").arg(dirPath));
  // Relative paths and symbolic links to one folder come out the same here, so they share one
  // entry in openInstances. canonicalFilePath is empty when the path cannot be resolved, hence the
  // fallback.
  QString canonicalDir = QFileInfo(dirPath).canonicalFilePath();
  if (canonicalDir.isEmpty()) canonicalDir = QFileInfo(dirPath).absoluteFilePath();
  const QString filePath = QDir(canonicalDir).filePath(name + QStringLiteral(".sqlite"));

  auto& instances = openInstances();
  // A second opener shares the connection and may add collections, but it has to be on the thread
  // that opened the file; otherwise checkThread throws.
  if (auto existing = instances.value(filePath).lock()) {
    existing->checkThread();
    existing->registerCollections(schemas);
    return existing;
  }

  // The local mirror and settings are for the user running the program alone.
  makePrivateFile(filePath);
  // In WAL mode SQLite keeps a log and its shared index beside the database. The log holds row
  // contents too, so it gets the same treatment as the main file.
  makePrivateFile(filePath + QStringLiteral("-wal"), false);
  makePrivateFile(filePath + QStringLiteral("-shm"), false);

  std::shared_ptr<Database> db(new Database());
  Private& d = *db->d_;
  d.name = name;
  d.filePath = filePath;
  d.thread = QThread::currentThread();
  // The connection waits for another copy of the program writing the same file.
  QString error;
  d.db = backend::store::openSqlite(filePath.toUtf8(), 0, error);
  if (!d.db)
    throw LocalDbException(QStringLiteral("open-failed"), QStringLiteral("cannot open %1: %2").arg(filePath, error));
  d.sql = std::make_unique<backend::store::SqliteStatements>(d.db.get(), throwSqlError, 128);

  {
    SqliteRun q = db->statement(QByteArrayLiteral("PRAGMA journal_mode=WAL"));
    const QString mode = q.next() ? q.text(0) : QString();
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
      throw LocalDbException(QStringLiteral("open-failed"),
                             QStringLiteral("%1 cannot run in WAL mode (%2)").arg(filePath, mode));
  }
  // With FULL, a commit in WAL mode syncs the log before it returns. runTransaction lowers this
  // for an unflushed write and relies on FULL being the normal setting.
  db->execSql(QStringLiteral("PRAGMA synchronous=FULL"));
  db->execSql(QStringLiteral("PRAGMA foreign_keys=OFF"));
  db->registerCollections(schemas);
  // Entered last, so an open that throws leaves no entry behind. An expired entry for the same
  // file is overwritten.
  instances.insert(filePath, db);
  return db;
}

QCoro::Task<std::shared_ptr<Database>> Database::openAsync(QString name, std::vector<CollectionSchema> schemas,
                                                           QString folder) {
  // Nothing is awaited before this, so the work is done synchronously, and the thread that runs
  // the coroutine becomes the database's thread.
  co_return open(name, schemas, folder);
}

// Works in three passes: check the declarations, change the file in one transaction, then record
// the collections in memory. An exception in the first two leaves the list in memory as it was.
// Declaring a known collection again with the same schema does nothing.
void Database::registerCollections(const std::vector<CollectionSchema>& schemas) {
  // Check every declaration before touching the file.
  QSet<QString> seen;
  std::vector<const CollectionSchema*> fresh;
  for (const CollectionSchema& s : schemas) {
    auto invalid = [&](const QString& why) {
      return LocalDbException(QStringLiteral("invalid-schema"), QStringLiteral("%1: %2").arg(s.name, why));
    };
    if (!isPlainIdentifier(s.name)) throw invalid(QStringLiteral("not a collection name"));
    // SQLite ignores ASCII case in table and column names, so Notes and notes would be one table.
    // The duplicate checks here compare lower-case forms for that reason.
    if (seen.contains(s.name.toLower())) throw invalid(QStringLiteral("declared twice"));
    seen.insert(s.name.toLower());
    QSet<QString> columnNames;
    for (const Column& c : s.columns) {
      if (!isPlainIdentifier(c.name)) throw invalid(QStringLiteral("not a column name: %1").arg(c.name));
      if (c.name.compare(kIdColumn, Qt::CaseInsensitive) == 0) throw invalid(QStringLiteral("\"id\" is the row id"));
      if (columnNames.contains(c.name.toLower())) throw invalid(QStringLiteral("column %1 twice").arg(c.name));
      columnNames.insert(c.name.toLower());
    }
    QSet<QString> indexNames;
    for (const Index& ix : s.indexes) {
      if (ix.columns.isEmpty()) throw invalid(QStringLiteral("an index without columns"));
      for (const QString& c : ix.columns)
        if (!s.column(c)) throw invalid(QStringLiteral("index on unknown column %1").arg(c));
      const QString ixName = ix.effectiveName();
      if (!isPlainIdentifier(ixName)) throw invalid(QStringLiteral("not an index name: %1").arg(ixName));
      if (indexNames.contains(ixName.toLower())) throw invalid(QStringLiteral("index %1 twice").arg(ixName));
      indexNames.insert(ixName.toLower());
    }
    auto it = d_->byName.constFind(s.name);
    if (it != d_->byName.constEnd()) {
      const CollectionSchema& known = d_->collections[*it].schema;
      // The sizes are compared first so that the loops can index both lists. Columns and indexes
      // must also match in order, not just as sets.
      bool same = known.columns.size() == s.columns.size() && known.indexes.size() == s.indexes.size();
      for (std::size_t i = 0; same && i < s.columns.size(); ++i)
        same = known.columns[i].name == s.columns[i].name && known.columns[i].type == s.columns[i].type &&
               known.columns[i].optional == s.columns[i].optional;
      for (std::size_t i = 0; same && i < s.indexes.size(); ++i)
        same = known.indexes[i].columns == s.indexes[i].columns && known.indexes[i].unique == s.indexes[i].unique &&
               known.indexes[i].effectiveName() == s.indexes[i].effectiveName();
      if (!same) throw invalid(QStringLiteral("declared differently by another opener"));
      continue;
    }
    // The lookup above is case-sensitive, so this catches a new name that differs from a known one
    // in case alone.
    for (const Private::Collection& known : d_->collections)
      if (known.schema.name.compare(s.name, Qt::CaseInsensitive) == 0) throw invalid(QStringLiteral("name clash"));
    fresh.push_back(&s);
  }
  // Without new collections no transaction is started, so declaring known ones again also works
  // while one is running.
  if (fresh.empty()) return;

  runTransaction([&] {
    for (const CollectionSchema* s : fresh) {
      const QString table = quoted(s->name);
      auto columnSql = [](const Column& c) {
        QString sql = quoted(c.name) + QLatin1Char(' ') + QLatin1String(sqlType(c.type));
        // SQLite refuses to add a NOT NULL column without a non-null default. A required Int64
        // column n becomes "n" INTEGER NOT NULL DEFAULT 0, and rows already in the file read as 0.
        if (!c.optional) sql += QStringLiteral(" NOT NULL DEFAULT ") + QLatin1String(sqlZero(c.type));
        return sql;
      };
      // AUTOINCREMENT keeps SQLite from handing out the id of a deleted row again.
      QStringList defs{QStringLiteral("\"id\" INTEGER PRIMARY KEY AUTOINCREMENT")};
      for (const Column& c : s->columns) defs << columnSql(c);
      execSql(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(table, defs.join(QStringLiteral(", "))));

      // A file written by an older version may lack columns declared since.
      QSet<QString> existing;
      {
        // CREATE TABLE IF NOT EXISTS leaves an existing table untouched, so its real columns are
        // read back. Field 1 of table_info is the column name. The block ends the query before
        // ALTER TABLE changes the table.
        SqliteRun q = statement(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (q.next()) existing.insert(q.text(1).toLower());
      }
      for (const Column& c : s->columns)
        if (!existing.contains(c.name.toLower()))
          execSql(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, columnSql(c)));

      // Indexes as the file has them: name -> (unique, columns).
      QHash<QString, std::pair<bool, QStringList>> fileIndexes;
      {
        {
          // Field 1 of index_list is the index name and field 2 its unique flag. The column lists
          // are filled in by the loop that follows.
          SqliteRun list = statement(QStringLiteral("PRAGMA index_list(%1)").arg(table));
          while (list.next()) fileIndexes.insert(list.text(1), {list.integer(2) != 0, {}});
        }
        // Field 2 of index_info is the column name, given in index order, so the lists can be
        // compared directly with the declared ones.
        for (auto it = fileIndexes.begin(); it != fileIndexes.end(); ++it) {
          SqliteRun info = statement(QStringLiteral("PRAGMA index_info(%1)").arg(quoted(it.key())));
          while (info.next()) it->second << info.text(2);
        }
      }
      for (const Index& ix : s->indexes) {
        // Index names are shared by the whole database file, so the collection name goes in front:
        // index day of notes becomes notes__day.
        const QString sqlName = s->name + QStringLiteral("__") + ix.effectiveName();
        auto found = fileIndexes.constFind(sqlName);
        if (found != fileIndexes.constEnd()) {
          if (found->first == ix.unique && found->second == ix.columns) continue;
          // Declared differently since the file was written: build it again.
          execSql(QStringLiteral("DROP INDEX %1").arg(quoted(sqlName)));
        }
        QStringList cols;
        for (const QString& c : ix.columns) cols << quoted(c);
        // Creating a unique index fails if the rows already hold duplicates. The exception then
        // rolls back the whole registration, including a DROP INDEX just made.
        execSql(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                    .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), quoted(sqlName), table,
                         cols.join(QStringLiteral(", "))));
      }
    }
  });

  // Done after the commit, so that the list in memory does not describe tables that a rollback
  // took away.
  for (const CollectionSchema* s : fresh) {
    Private::Collection c;
    c.schema = *s;
    c.table = quoted(s->name);
    QStringList names{quoted(kIdColumn)};
    QStringList marks{QStringLiteral("?")};
    for (int i = 0; i < static_cast<int>(s->columns.size()); ++i) {
      c.columnIndex.insert(s->columns[i].name, i);
      names << quoted(s->columns[i].name);
      marks << QStringLiteral("?");
    }
    c.selectList = names.join(QLatin1Char(','));
    // The id is parameter 1 and the columns follow. A NULL id lets SQLite choose one; an id or
    // unique key already in use replaces the row that holds it.
    c.insertSql = QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
                      .arg(c.table, c.selectList, marks.join(QLatin1Char(',')));
    for (const Index& ix : s->indexes) {
      if (!ix.unique) continue;
      std::vector<int> positions;
      QStringList conds;
      for (const QString& col : ix.columns) {
        positions.push_back(c.columnIndex.value(col));
        conds << quoted(col) + QStringLiteral(" = ?");
      }
      c.uniqueIndexes.push_back(positions);
      c.uniqueLookupSql.push_back(QStringLiteral("SELECT \"id\" FROM %1 WHERE %2 LIMIT 1")
                                      .arg(c.table, conds.join(QStringLiteral(" AND "))));
    }
    // The size before the push_back is the position the new collection is about to take.
    d_->byName.insert(s->name, static_cast<int>(d_->collections.size()));
    d_->collections.push_back(std::move(c));
  }
}

const QString& Database::name() const { return d_->name; }
const QString& Database::filePath() const { return d_->filePath; }

QStringList Database::collections() const {
  QStringList out;
  for (const auto& c : d_->collections) out << c.schema.name;
  return out;
}

bool Database::hasCollection(const QString& collection) const { return d_->byName.contains(collection); }

const CollectionSchema& Database::schema(const QString& collection) const {
  return d_->collection(collection).schema;
}

// Refuses calls from other threads, because the transaction flag, the list of changes and the
// statement cache are used without a lock.
void Database::checkThread() const {
  if (QThread::currentThread() != d_->thread)
    throw LocalDbException(QStringLiteral("wrong-thread"),
                           QStringLiteral("database %1 used outside the thread that opened it").arg(d_->name));
}

SqliteRun Database::statement(const QString& sql) const { return d_->sql->run(sql.toUtf8()); }

SqliteRun Database::statement(const QByteArray& sql) const { return d_->sql->run(sql); }

void Database::execSql(const QString& sql) const { statement(sql).exec(); }

int Database::changedRows() const { return d_->sql->changes(); }

bool Database::inTransaction() const { return d_->inTransaction; }

// Runs `body` between BEGIN and COMMIT and rolls back if either the body or the commit throws; the
// exception then goes on to the caller. Watchers of the changed collections fire after a
// successful commit.
void Database::runTransaction(const std::function<void()>& body, Durability durability) {
  checkThread();
  if (d_->inTransaction)
    throw LocalDbException(QStringLiteral("nested-transaction"),
                           QStringLiteral("a write transaction is already running on %1").arg(d_->name));
  // In WAL mode NORMAL commits without syncing the log (a checkpoint still
  // syncs it first, so the file is never left damaged); the connection is
  // FULL again for every other write, however this one ends.
  struct Unflushed {
    // Must exist before BEGIN, because SQLite does not change the synchronous level inside a
    // transaction. A null connection means a flushed write, for which nothing is switched.
    sqlite3* db = nullptr;
    explicit Unflushed(sqlite3* connection) : db(connection) {
      if (db) sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
    ~Unflushed() {
      if (db && sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
        qWarning() << "localdb: the flush of every commit could not be set again:" << sqlite3_errmsg(db);
    }
    Unflushed(const Unflushed&) = delete;
    Unflushed& operator=(const Unflushed&) = delete;
  } const unflushed(durability == Durability::Unflushed ? d_->db.get() : nullptr);
  // IMMEDIATE takes the write lock at the start. Waiting for another process then happens here,
  // before the body has done anything, and not at its first write.
  d_->sql->run("BEGIN IMMEDIATE").exec();
  // Set after BEGIN has succeeded, so a failed BEGIN does not leave the flag on and block later
  // transactions.
  d_->inTransaction = true;
  d_->changed.clear();
  // Clears the state before running ROLLBACK and logs an error from it instead of throwing, so the
  // caller gets the exception that caused the rollback.
  auto rollback = [this] {
    d_->inTransaction = false;
    d_->changed.clear();
    try {
      d_->sql->run("ROLLBACK").exec();
    } catch (const std::exception& ex) {
      // SQLite may already have rolled back (for example after a full disk).
      qWarning() << "localdb: rollback:" << ex.what();
    }
  };
  try {
    body();
  } catch (...) {
    rollback();
    throw;
  }
  try {
    d_->sql->run("COMMIT").exec();
  } catch (...) {
    // A failed COMMIT can leave the transaction open in SQLite, which would make the next BEGIN
    // fail.
    rollback();
    throw;
  }
  // The flag goes down and the list is moved out before any watcher runs. A watcher may start a
  // transaction of its own, and that one clears d_->changed.
  d_->inTransaction = false;
  const QStringList changed = std::exchange(d_->changed, {});
  for (const QString& c : changed) d_->watchers->fire(c);
}

// Runs `fn` as a write to one collection. Inside a running transaction it becomes part of it, so
// it is committed, undone and announced with the rest. If `fn` throws, the collection is not noted
// as changed.
void Database::write(const QString& collection, const std::function<void()>& fn) {
  checkThread();
  auto run = [&] {
    fn();
    if (!d_->changed.contains(collection)) d_->changed << collection;
  };
  if (d_->inTransaction)
    run();
  else
    runTransaction(run);
}

// One row in gives one id out, so front() has an element to return.
std::int64_t Database::put(const QString& collection, const Row& row) {
  return putAll(collection, std::vector<Row>{row}).front();
}

std::vector<std::int64_t> Database::putAll(const QString& collection, const std::vector<Row>& rows) {
  checkThread();
  const Private::Collection& c = d_->collection(collection);
  const auto& columns = c.schema.columns;
  // Convert every row first, so a bad value refuses the whole call.
  std::vector<QVariantList> converted;
  converted.reserve(rows.size());
  for (const Row& row : rows) {
    // A misspelt column is refused here; the loop over the declared columns below would pass it by
    // unnoticed.
    for (const auto& [key, _] : row.values)
      if (!c.columnIndex.contains(key))
        throw LocalDbException(QStringLiteral("unknown-column"),
                               QStringLiteral("%1 has no column %2").arg(collection, key));
    QVariantList values;
    values.reserve(static_cast<qsizetype>(columns.size()));
    for (const Column& col : columns) {
      const Value* v = row.values.find(col.name);
      // A put writes the full row. A declared column that the row leaves out is not kept from the
      // old row: it becomes NULL, or the zero value if it is required.
      QVariant sql = v ? toSql(collection, col.name, col.type, *v) : QVariant();
      if (sql.isNull() && !col.optional) sql = zeroValue(col.type);
      values.push_back(sql);
    }
    converted.push_back(std::move(values));
  }

  std::vector<std::int64_t> ids;
  ids.reserve(rows.size());
  if (rows.empty()) return ids;
  write(collection, [&] {
    SqliteRun insert = statement(c.insertSql);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const QVariantList& values = converted[r];
      std::optional<std::int64_t> id;
      // An id of zero or less means that the row has none yet.
      if (rows[r].id > 0) id = rows[r].id;
      if (!id) {
        // Replace the row that already holds this unique key, keeping its id.
        for (std::size_t u = 0; u < c.uniqueIndexes.size() && !id; ++u) {
          const auto& positions = c.uniqueIndexes[u];
          // SQLite treats NULLs in a unique index as different from each other, so a key with an
          // empty part cannot clash with a stored row.
          if (std::any_of(positions.begin(), positions.end(), [&](int p) { return values[p].isNull(); })) continue;
          // Looked up row by row inside the transaction, so it also finds rows written earlier in
          // this call. Two rows with the same new key get the same id, and the second one's values
          // remain.
          SqliteRun lookup = statement(c.uniqueLookupSql[u]);
          for (int i = 0; i < static_cast<int>(positions.size()); ++i) bindSql(lookup, i + 1, values[positions[i]]);
          if (lookup.next()) id = lookup.integer(0);
        }
      }
      if (id)
        insert.bind(1, *id);
      else
        insert.bindNull(1);
      bindAll(insert, values, 2);
      insert.exec();
      // The last inserted id is needed just for rows where SQLite chose it. The ids come out in
      // the order of the rows.
      ids.push_back(id ? *id : d_->sql->lastInsertRowid());
      // A statement has to be reset before SQLite accepts new bindings for it.
      insert.reset();
    }
  });
  return ids;
}

int Database::remove(const QString& collection, const std::vector<std::int64_t>& ids) {
  checkThread();
  const Private::Collection& c = d_->collection(collection);
  int removed = 0;
  if (ids.empty()) return 0;
  write(collection, [&] {
    SqliteRun q = statement(QStringLiteral("DELETE FROM %1 WHERE \"id\" = ?").arg(c.table));
    for (std::int64_t id : ids) {
      q.bind(1, id).exec();
      // Read right after each DELETE, as the next statement replaces the count. An id without a
      // row adds 0.
      removed += changedRows();
      q.reset();
    }
  });
  return removed;
}

int Database::removeWhere(const QString& collection, const std::vector<Filter>& filters) {
  checkThread();
  const Private::Collection& c = d_->collection(collection);
  QVariantList binds;
  // Built before the transaction, so a bad filter throws without starting one.
  const QString sql = QStringLiteral("DELETE FROM %1").arg(c.table) + d_->whereClause(c, filters, binds);
  int removed = 0;
  // The collection counts as changed even when no row matched, so its watchers are still told.
  write(collection, [&] {
    SqliteRun q = statement(sql);
    bindAll(q, binds);
    q.exec();
    removed = changedRows();
  });
  return removed;
}

// Without filters there is no WHERE clause, and the DELETE takes every row.
int Database::clear(const QString& collection) { return removeWhere(collection, {}); }

std::optional<Row> Database::get(const QString& collection, std::int64_t id) const {
  Query q;
  q.filters.push_back(Filter::eq(kIdColumn, id));
  return findFirst(collection, std::move(q));
}

std::vector<Row> Database::find(const QString& collection, const Query& query) const {
  checkThread();
  const Private::Collection& c = d_->collection(collection);
  QVariantList binds;
  QString selectList = c.selectList;
  std::vector<const Column*> projected;
  if (!query.columns.empty()) {
    selectList = quoted(kIdColumn);
    for (const QString& name : query.columns) {
      // Run for the check alone; the name and type it returns are not used.
      d_->column(c, name);  // throws for an unknown column
      // The id already stands first in the list and is read into row.id, so it is not selected a
      // second time.
      if (name == kIdColumn) continue;
      projected.push_back(c.schema.column(name));
      selectList += QLatin1Char(',') + quoted(name);
    }
  }
  QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selectList, c.table) + d_->whereClause(c, query.filters, binds);
  QStringList order;
  bool byId = false;
  for (const Sort& s : query.sort) {
    order << d_->column(c, s.column).first + (s.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    if (s.column == kIdColumn) {
      byId = true;
      break;  // the id is unique: later keys cannot change the order
    }
  }
  // The id settles ties between equal sort keys. Without it their order would be open, and pages
  // fetched with limit and offset could repeat or skip rows.
  if (!byId) order << QStringLiteral("\"id\" ASC");
  sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
  // SQLite takes OFFSET only together with LIMIT, and -1 means no limit: offset 20 alone gives
  // LIMIT -1 OFFSET 20. A negative limit is treated as 0 and returns no rows. Both values are
  // appended after those of the filters, matching the order of the marks.
  if (query.limit || query.offset > 0) {
    sql += QStringLiteral(" LIMIT ? OFFSET ?");
    binds.push_back(QVariant::fromValue<qint64>(query.limit ? std::max(0, *query.limit) : -1));
    binds.push_back(QVariant::fromValue<qint64>(std::max(0, query.offset)));
  }
  SqliteRun q = statement(sql);
  bindAll(q, binds);
  std::vector<Row> rows;
  if (projected.empty()) {
    while (q.next()) rows.push_back(d_->readRow(c, q));
  } else {
    while (q.next()) {
      Row row;
      row.id = q.integer(0);
      row.values.reserve(static_cast<qsizetype>(projected.size()));
      for (int i = 0; i < static_cast<int>(projected.size()); ++i)
        row.values.insert(projected[i]->name, fromSql(projected[i]->type, q, i + 1));
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

std::optional<Row> Database::findFirst(const QString& collection, Query query) const {
  // The query is a private copy, so the caller's limit is replaced without being changed. Its sort
  // and offset still decide which row comes first.
  query.limit = 1;
  auto rows = find(collection, query);
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

std::int64_t Database::count(const QString& collection, const std::vector<Filter>& filters) const {
  checkThread();
  const Private::Collection& c = d_->collection(collection);
  QVariantList binds;
  // Uses the same WHERE builder as find, so the number matches the rows find returns for these
  // filters without limit or offset.
  const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.table) + d_->whereClause(c, filters, binds);
  SqliteRun q = statement(sql);
  bindAll(q, binds);
  return q.next() ? q.integer(0) : 0;
}

Subscription Database::watch(const QString& collection, std::function<void()> callback, bool fireImmediately) {
  checkThread();
  d_->collection(collection);  // throws for an unknown collection
  // Shared so that the immediate call and the later ones run the same function object; with
  // copies, state kept inside the callback would split in two.
  auto cb = std::make_shared<std::function<void()>>(std::move(callback));
  Subscription sub = d_->watchers->add(collection, [cb] { (*cb)(); });
  // Runs before watch returns, so the callback cannot count on its caller already holding the
  // Subscription.
  if (fireImmediately) (*cb)();
  return sub;
}

}  // namespace zk::localdb
