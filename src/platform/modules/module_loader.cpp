/*
 * Hands out one object per module name, made by an entry function that was either registered in
 * the process or resolved from a shared library. The registry remembers entries and finished
 * objects under one mutex, so threads asking for the same module do not build it twice.
 */
#include "platform/modules/module_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QRecursiveMutex>
#include <QMutexLocker>

namespace zk::modules {

namespace {

struct Registry {
  // Recursive: a module being loaded registers its own entry from its initialisers.
  QRecursiveMutex mutex;
  QHash<QString, ModuleEntry> linked;
  QHash<QString, void*> loaded;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

void registerLinkedModule(const char* name, ModuleEntry entry) {
  Registry& r = registry();
  const QMutexLocker lock(&r.mutex);
  r.linked.insert(QString::fromLatin1(name), entry);
}

// In search order: for a program in /opt/app/bin, first /opt/app/bin/modules, then a folder under
// /opt/app/lib. The application object must exist before the program's folder can be asked for.
QStringList moduleFolders() {
  const QDir program(QCoreApplication::applicationDirPath());
  return {program.filePath(QStringLiteral("modules")),
          QDir::cleanPath(program.filePath(QStringLiteral("../lib/zorvikavro/modules")))};
}

void* loadModule(const char* name, const QString& what) {
  Registry& r = registry();
  const QString key = QString::fromLatin1(name);
  const QMutexLocker lock(&r.mutex);
  if (void* ready = r.loaded.value(key)) return ready;
  ModuleEntry entry = r.linked.value(key);
  QString failure;
  // A registered entry wins, and the disk is not searched. Otherwise the name "foo" means the
  // symbol zk_module_foo in foo.so, from the first folder that has it.
  if (!entry) {
    const QByteArray symbol = QByteArrayLiteral("zk_module_") + name;
    QString file;
    for (const QString& folder : moduleFolders()) {
      const QString candidate = QDir(folder).filePath(key + QStringLiteral(".so"));
      if (QFileInfo::exists(candidate)) {
        file = candidate;
        break;
      }
    }
    if (file.isEmpty()) {
      failure = QStringLiteral("%1.so is not in %2").arg(key, moduleFolders().join(QStringLiteral(" or ")));
    } else {
      // Never unloaded: the module's widgets and objects may outlive any one caller.
      auto* library = new QLibrary(file);
      // Resolving every symbol at load makes a missing dependency fail here, with an error text,
      // rather than at some later call.
      library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
      entry = reinterpret_cast<ModuleEntry>(library->resolve(symbol.constData()));
      if (!entry) failure = library->errorString();
    }
  }
  if (!entry) {
    qWarning("module %s unavailable: %s", name, qPrintable(failure));
    throw ModuleUnavailableException(
        key, QStringLiteral("%1 is not available: a part of ZorviKavro is missing (%2). Please reinstall ZorviKavro.")
                 .arg(what, key));
  }
  // Runs with the mutex held, so other threads wait, while the same thread may load further
  // modules from inside it.
  void* object = entry();
  r.loaded.insert(key, object);
  return object;
}

}  // namespace zk::modules
