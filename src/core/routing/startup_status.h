// The start-up as the splash and the application root see it. The program adapts its start-up
// provider to this; tests set a phase by hand.
#pragma once

#include <QObject>
#include <QString>

namespace zk {

class StartupStatus : public QObject {
  Q_OBJECT
 public:
  enum class Phase { loading, done, failed };
  explicit StartupStatus(QObject* parent = nullptr) : QObject(parent) {}
  virtual Phase phase() const = 0;
  // Runs start-up again after a failure.
  virtual void retry() = 0;
  // What the user can do about a failure, when the program knows (a
  // backend.json that cannot be used); empty otherwise.
  virtual QString failureDetail() const { return {}; }

 Q_SIGNALS:
  void changed();
};

}  // namespace zk
