// The certificate a server must present, as the program hands it over (DER bytes).
#pragma once

#include <QByteArray>
#include <QSslCertificate>

namespace zk::modules {

// Whether the peer's certificate is the pinned one; never when none is pinned.
inline bool presentsPinned(const QSslCertificate& peer, const QByteArray& pinnedDer) {
  return !pinnedDer.isEmpty() && !peer.isNull() && peer.toDer() == pinnedDer;
}

}  // namespace zk::modules
