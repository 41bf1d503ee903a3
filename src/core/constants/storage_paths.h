// Object paths in the backend file storage. Every id, extension and file
// name must stay inside its path segment: one that holds "/", "\" or "..",
// or an empty id or file name, is refused with AppException code
// "invalid-argument", so that no caller can address another business's
// objects or another folder.
#pragma once

#include <QString>

namespace zk {

class StoragePaths {
 public:
  // "businesses/{businessId}/branding/logo.{ext}"
  static QString businessLogo(const QString& businessId, const QString& extension);
  // "businesses/{businessId}/branding/signature.{ext}"
  static QString businessSignature(const QString& businessId, const QString& extension);
  // "businesses/{businessId}/inventory/{fileName}"
  static QString inventoryAttachment(const QString& businessId, const QString& fileName);
  // "businesses/{businessId}/customers/{fileName}"
  static QString customerAttachment(const QString& businessId, const QString& fileName);
};

}  // namespace zk
