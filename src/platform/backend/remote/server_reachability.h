// Whether the shared server answers, as the remote store last found out (a
// call answered or not, the listener socket up or broken), and whether it
// could serve what it was asked (a server whose database is down answers
// every call with "unavailable"), with a signal when either changes, so that
// whoever shows it follows without asking.
#pragma once

#include <QObject>

namespace zk::backend {

class ServerReachability : public QObject {
  Q_OBJECT
 public:
  explicit ServerReachability(QObject* parent = nullptr) : QObject(parent) {}

  bool isReachable() const { return reachable_; }
  // Whether the last answer the server gave was not an "unavailable".
  bool isServing() const { return serving_; }
  // Both: the server answers and serves.
  bool isWorking() const { return reachable_ && serving_; }
  // Emits reachableChanged when the state differs from the last one.
  void setReachable(bool reachable);
  // Emits servingChanged when the state differs from the last one.
  void setServing(bool serving);

 Q_SIGNALS:
  void reachableChanged(bool reachable);
  void servingChanged(bool serving);

 private:
  void changed(bool wasWorking);

  bool reachable_ = true;  // until a call says otherwise
  bool serving_ = true;
};

// Every shared server that works again after it did not answer or could not
// serve (ServerReachability::isWorking turning true), for whatever retries by
// itself what failed meanwhile: a screen whose load failed loads again.
class ServerReturns : public QObject {
  Q_OBJECT
 public:
  static ServerReturns& instance();

 Q_SIGNALS:
  void workingAgain();
};

}  // namespace zk::backend
