#include "platform/backend/store/store_damage.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace zk::backend::store {

namespace {

std::uint32_t bigEndian(const QByteArray& bytes, int at, int width) {
  std::uint32_t v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

}  // namespace

QString storeDamageTemplate(StoreDamage damage) {
  QString what;
  switch (damage) {
    case StoreDamage::Missing: what = QStringLiteral("is missing"); break;
    case StoreDamage::Empty: what = QStringLiteral("is empty"); break;
    case StoreDamage::Damaged: what = QStringLiteral("is damaged"); break;
    case StoreDamage::LostChanges: what = QStringLiteral("has lost its latest changes"); break;
  }
  return QStringLiteral("The shop's data file %1 ") + what +
         QStringLiteral("; restore your latest backup into its folder (scripts/restore.sh) and start the program again.");
}

StoreDamagedException::StoreDamagedException(StoreDamage damage, QString file)
    : BackendException(QStringLiteral("data-loss"), storeDamageTemplate(damage).arg(file)),
      damage_(damage),
      file_(std::move(file)) {}

void throwStoreDamaged(StoreDamage damage, const QString& file) { throw StoreDamagedException(damage, file); }

std::optional<StoreDamage> inspectDatabaseHeader(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return StoreDamage::Damaged;
  const qint64 size = file.size();
  if (size == 0) return StoreDamage::Empty;
  const QByteArray header = file.read(100);
  if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0"))) return StoreDamage::Damaged;
  std::uint32_t pageSize = bigEndian(header, 16, 2);
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return StoreDamage::Damaged;
  // A database is whole pages; and the page count in the header, when it is
  // current (written by the same change as the change counter), is a lower
  // bound of the file's length.
  if (size % pageSize != 0) return StoreDamage::Damaged;
  const std::uint32_t pages = bigEndian(header, 28, 4);
  const bool countIsCurrent = bigEndian(header, 92, 4) == bigEndian(header, 24, 4);
  if (countIsCurrent && pages > 0 && size < static_cast<qint64>(pages) * pageSize) return StoreDamage::Damaged;
  return std::nullopt;
}

bool isDamageCode(int sqliteCode) {
  const int primary = sqliteCode & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace zk::backend::store
