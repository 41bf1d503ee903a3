// The strip over the page while the shared server does not answer, or
// answers that it cannot reach its records: what the user changes meanwhile
// is refused, and this says why before they try.
#pragma once

#include <QFrame>
#include <QLabel>

#include <memory>

#include "platform/backend/remote/server_reachability.h"

namespace zk {

class IconLabel;

class SharedServerBanner : public QFrame {
  Q_OBJECT
 public:
  // Shown while reachability says the server does not answer or cannot
  // serve, following its changes as they come.
  explicit SharedServerBanner(std::shared_ptr<backend::ServerReachability> reachability, QWidget* parent = nullptr);
  QLabel* textLabel() const { return text_; }

 private:
  void applyTheme();
  // Shows or hides the strip, with the sentence for the state it is in.
  void follow();

  std::shared_ptr<backend::ServerReachability> reachability_;
  IconLabel* icon_;
  QLabel* text_;
};

}  // namespace zk
