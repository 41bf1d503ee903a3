// A centred progress indicator with a message under it.
#pragma once

#include <QLabel>
#include <QWidget>

namespace zk {

class AppLoader : public QWidget {
  Q_OBJECT
 public:
  explicit AppLoader(const QString& message, QWidget* parent = nullptr);
  QString message() const { return message_->text(); }

 private:
  QLabel* message_;
};

}  // namespace zk
