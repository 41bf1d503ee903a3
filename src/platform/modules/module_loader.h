// Parts of the program that few shops use (the camera and scanner, Bluetooth printers, positioning,
// the system's print dialog, the report charts, the PDF viewer) live in modules of their own, loaded
// the first time a screen needs one, so that a start neither maps their Qt libraries nor pays for
// them.
//
// A module answers one interface object from one entry function. The program finds the module's
// file beside itself (modules/ in the build tree, ../lib/zorvikavro/modules when installed); a
// program that links a module's code directly (the tests) registers the entry instead, and the
// loader answers that without touching the disk.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/errors.h"

namespace zk::modules {

// The module's file is missing or cannot be loaded. code() is "MODULE_UNAVAILABLE"; message() is a
// sentence for the user naming what is missing.
class ModuleUnavailableException : public PlatformException {
 public:
  ModuleUnavailableException(QString module, QString message)
      : PlatformException(QStringLiteral("MODULE_UNAVAILABLE"), std::move(message)), module_(std::move(module)) {}
  const QString& module() const { return module_; }

 private:
  QString module_;
};

// A module's entry: answers its interface object, which lives as long as the process.
using ModuleEntry = void* (*)();

// Records the entry of a module whose code is linked into this program.
void registerLinkedModule(const char* name, ModuleEntry entry);

// The folders searched for module files, in order.
QStringList moduleFolders();

// The interface object of module `name` (file `name`.so), loaded once. `what` names the feature
// for the user ("The camera"). Throws ModuleUnavailableException.
void* loadModule(const char* name, const QString& what);

template <typename Interface>
Interface& module(const char* name, const QString& what) {
  return *static_cast<Interface*>(loadModule(name, what));
}

}  // namespace zk::modules

// Defines a module's entry, `zk_module_<name>`, answering one `Impl` made on first call, and
// registers it when the module's code is linked into a program rather than loaded.
#define ZK_DEFINE_MODULE(name, Impl)                                                        \
  extern "C" Q_DECL_EXPORT void* zk_module_##name() {                                       \
    static Impl instance;                                                                   \
    return &instance;                                                                       \
  }                                                                                         \
  namespace {                                                                               \
  [[maybe_unused]] const bool zk_module_registered_##name =                                 \
      (::zk::modules::registerLinkedModule(#name, &zk_module_##name), true);                \
  }
