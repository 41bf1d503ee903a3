// Where the sign-in flow finds its identity provider. The embedded default is
// the local identity provider that the program serves on a loopback port; a
// build may point these at another provider instead.
#pragma once

#include <QString>
#include <QUrl>

namespace zk {

struct IdentityProviderSettings {
  QUrl authorizationEndpoint;
  QUrl tokenEndpoint;
  QString clientId;
  // Sent only in the token request; empty for the local provider, which
  // relies on PKCE alone as a public client.
  QString clientSecret;
  QString scope = QStringLiteral("openid email profile");
};

// The client id the program presents to its own local identity provider,
// and the issuer written into (and required of) the provider's tokens.
inline const QString kLocalIdentityProviderClientId = QStringLiteral("zorvikavro-desktop");
inline const QString kLocalIdentityProviderIssuer = QStringLiteral("zorvikavro-local-identity");

}  // namespace zk
