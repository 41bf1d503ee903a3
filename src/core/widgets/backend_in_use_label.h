// The small line that tells the user which backend the program uses: the
// built-in one on this computer or a shared server's address, and, in the
// error colour, why a backend.json the user made is not used.
#pragma once

#include <QLabel>

#include "platform/backend/remote/backend_settings.h"

namespace zk {

// The line's text in the active copy language.
QString backendInUseText(const backend::remote::BackendInUse& backend);

class BackendInUseLabel : public QLabel {
  Q_OBJECT
 public:
  explicit BackendInUseLabel(backend::remote::BackendInUse backend, QWidget* parent = nullptr);

 private:
  void applyTheme();

  backend::remote::BackendInUse backend_;
};

}  // namespace zk
