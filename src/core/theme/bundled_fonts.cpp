#include "core/theme/bundled_fonts.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QResource>
#include <QString>

#include "platform/modules/program_pages.h"

static void zkInitBundledFontResources() { Q_INIT_RESOURCE(fonts); }

namespace zk {

int registerBundledFont(const char* file) {
  static QMutex mutex;
  static QHash<QByteArray, int> ids;
  const QMutexLocker lock(&mutex);
  const QByteArray key(file);
  if (const auto found = ids.constFind(key); found != ids.constEnd()) return *found;
  static const bool resources = (zkInitBundledFontResources(), true);
  (void)resources;
  const QString path = QStringLiteral(":/fonts/") + QString::fromLatin1(file);
  const QResource resource(path);
  int id = -1;
  if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression) {
    // The resource's bytes live as long as the program: the database may keep pointing at them.
    id = QFontDatabase::addApplicationFontFromData(
        QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), static_cast<qsizetype>(resource.size())));
    // Registering read much of the face (its names, its character map, its metrics); a drawing
    // reads only the tables and glyphs it needs, and maps those pages again itself.
    modules::releaseProgramPages(resource.data(), static_cast<std::size_t>(resource.size()));
  } else if (resource.isValid()) {
    id = QFontDatabase::addApplicationFont(path);
  }
  ids.insert(key, id);
  return id;
}

}  // namespace zk
