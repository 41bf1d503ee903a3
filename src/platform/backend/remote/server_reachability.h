// Whether the shared server answers, as the remote store last found out (a
// call answered or not, the listener socket up or broken), with a signal
// when that changes, so that whoever shows it follows without asking.
#pragma once

#include <QObject>

namespace zk::backend {

class ServerReachability : public QObject {
  Q_OBJECT
 public:
  explicit ServerReachability(QObject* parent = nullptr) : QObject(parent) {}

  bool isReachable() const { return reachable_; }
  // Emits reachableChanged when the state differs from the last one.
  void setReachable(bool reachable) {
    if (reachable == reachable_) return;
    reachable_ = reachable;
    Q_EMIT reachableChanged(reachable);
  }

 Q_SIGNALS:
  void reachableChanged(bool reachable);

 private:
  bool reachable_ = true;  // until a call says otherwise
};

}  // namespace zk::backend
