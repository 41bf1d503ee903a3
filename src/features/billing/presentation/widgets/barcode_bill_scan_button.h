// The bill editor's scan control: the shared scan tile, whose code goes to
// the bill through the callback.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace zk {

class BarcodeBillScanButton : public QWidget {
  Q_OBJECT
 public:
  BarcodeBillScanButton(std::function<void(const QString&)> onScanned, const QString& label, bool compact,
                        QWidget* parent = nullptr);
};

}  // namespace zk
