// The server's file storage: logos, signatures and product and customer
// pictures, kept under the server's data folder (storage/, with their
// metadata in storage_metadata/).
//
//   POST /v1/files/put     {path, contentType, customMetadata, data (base64)} -> {path, version}
//   POST /v1/files/stat    {path}                                           -> {path, version}
//   POST /v1/files/delete  {path}                                           -> {}
//   GET  /v1/files/download?path=<percent-encoded storage path>[&v=<version>] -> the bytes
//
// The version names the content: a link carries it so that a file replaced
// in place gets a new link, and caches keyed by link never show the old one.
//
// Every call needs a valid session. Any signed-in user may read (other
// businesses show a shop's logo and pictures in the marketplace); writes and
// deletes are only under businesses/{businessId}/ of a business the caller
// owns, judged from the stored business document as the access rules read it.
// Every path is checked with validateStoragePath, so none leaves the folder.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "server/document_api.h"
#include "server/service_request.h"

namespace zk {
class EmbeddedFileStorage;
}

namespace zk::server {

class FileApi {
 public:
  // Files larger than maxFileBytes are refused with "resource-exhausted".
  FileApi(const QString& dataFolder, qint64 maxFileBytes);
  ~FileApi();

  static bool handles(const QString& path);
  // The one call answered to GET.
  static bool isDownload(const QString& path);

  QCoro::Task<ApiReply> answer(ServiceRequest request);

 private:
  std::unique_ptr<EmbeddedFileStorage> files_;
  qint64 maxFileBytes_;
};

}  // namespace zk::server
