/*
 * Joins fixed folder names with caller-supplied ids, extensions and file names, and passes each
 * supplied piece through segment() before it enters the path, so a refused piece throws and no
 * partial path is returned.
 */
#include "core/constants/storage_paths.h"

#include "shared/models/app_exception.h"

namespace zk {

namespace {

// Returns the very reference it was given, so the result may be used only while the argument
// lives; the callers here append it at once. Only extensions pass mayBeEmpty, which lets a logo
// without one end in "logo.".
const QString& segment(const QString& value, const char* what, bool mayBeEmpty = false) {
  if ((value.isEmpty() && !mayBeEmpty) || value.contains(QLatin1Char('/')) || value.contains(QLatin1Char('\\')) ||
      value.contains(QLatin1String("..")))
    throw AppException(QStringLiteral("The %1 cannot be used in a file path.")
                           .arg(QString::fromLatin1(what)),
                       QStringLiteral("invalid-argument"), value);
  return value;
}

QString businessFolder(const QString& businessId) {
  return QStringLiteral("businesses/") + segment(businessId, "business id");
}

}  // namespace

QString StoragePaths::businessLogo(const QString& businessId, const QString& extension) {
  return businessFolder(businessId) + QStringLiteral("/branding/logo.") +
         segment(extension, "file extension", true);
}

QString StoragePaths::businessSignature(const QString& businessId, const QString& extension) {
  return businessFolder(businessId) + QStringLiteral("/branding/signature.") +
         segment(extension, "file extension", true);
}

QString StoragePaths::inventoryAttachment(const QString& businessId, const QString& fileName) {
  return businessFolder(businessId) + QStringLiteral("/inventory/") + segment(fileName, "file name");
}

QString StoragePaths::customerAttachment(const QString& businessId, const QString& fileName) {
  return businessFolder(businessId) + QStringLiteral("/customers/") + segment(fileName, "file name");
}

}  // namespace zk
