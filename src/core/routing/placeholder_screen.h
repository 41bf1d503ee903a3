// The page a route shows until its own screen is built: only the route's title. The name of the
// screen to come and the parameters it will be given are kept for tests, never shown.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

#include "platform/routing/route_table.h"

namespace zk {

class PlaceholderScreen : public QWidget {
  Q_OBJECT
 public:
  using Parameters = QList<std::pair<QString, QString>>;

  // `screen` is the name of the screen the route builds; `parameters` what it is given
  // (absent optional values are shown as "none").
  PlaceholderScreen(QString title, QString screen, Parameters parameters, QWidget* parent = nullptr);

  const QString& title() const { return title_; }
  const QString& screen() const { return screen_; }
  const Parameters& parameters() const { return parameters_; }
  // The value given for `key`, or an empty optional when it was not given.
  std::optional<QString> parameter(const QString& key) const;

 private:
  QString title_;
  QString screen_;
  Parameters parameters_;
};

}  // namespace zk
