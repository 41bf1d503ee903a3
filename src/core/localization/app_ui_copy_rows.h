// The constant tables behind AppUiCopy. Kept apart from its logic so the rows can
// be read and reviewed on their own; tests check them as tables too.
#pragma once

#include <QStringView>

#include <span>

#include "l10n/app_localizations.h"

namespace zk::copy_rows {

using NamedText = QString (AppLocalizations::*)() const;

// A key that returns one named screen text of the set in use.
struct ExactRow {
  QStringView english;
  NamedText text;
};

// A key with its fixed Hindi text.
struct CopyRow {
  QStringView english;
  QStringView hindi;
};

// All named screen texts; the English value of each is an exact row.
std::span<const NamedText> namedTexts();
// Further exact keys: other capitalisations of some named texts.
std::span<const ExactRow> extraExactRows();
// The printer and USB texts, looked up before the general table.
std::span<const CopyRow> legacyPrinterCopy();
// Everything else screens write.
std::span<const CopyRow> legacyCopy();

}  // namespace zk::copy_rows
