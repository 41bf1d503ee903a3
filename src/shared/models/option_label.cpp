/*
 * Makes a readable label from an id; an empty id, or one of separators alone, gives an empty
 * label.
 */
#include "shared/models/option_label.h"

#include <QRegularExpression>
#include <QStringList>

namespace zk {

QString labelFromUnknownId(const QString& id) {
  static const QRegularExpression separators(QStringLiteral("[_\\-\\s]+"),
                                             QRegularExpression::UseUnicodePropertiesOption);
  QStringList pieces = id.trimmed().split(separators, Qt::SkipEmptyParts);
  // Empty parts were skipped, so each piece has a first character.
  for (QString& piece : pieces) piece[0] = piece.at(0).toUpper();
  return pieces.join(QLatin1Char(' '));
}

}  // namespace zk
