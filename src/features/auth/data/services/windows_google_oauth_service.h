// Desktop sign-in through the system browser: an OAuth 2.0 authorization-code
// flow with PKCE whose redirect lands on a one-shot HTTP server on the IPv4
// loopback address. Each call owns its server, its state and its verifier;
// nothing outlives the call. The state, the verifier, the code, the client
// secret and the tokens never reach the log.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

#include "platform/backend/auth/identity_provider_settings.h"
#include "core/services/link_launcher.h"

namespace zk {

struct GoogleOAuthTokens {
  QString idToken;
  QString accessToken;
};

enum class WindowsGoogleOAuthCallbackStatus { success, cancelled, failure };

// The class name, accessible label and application link of a result page.
QString callbackStatusClass(WindowsGoogleOAuthCallbackStatus status);
QString callbackStatusLabel(WindowsGoogleOAuthCallbackStatus status);
QString callbackStatusLink(WindowsGoogleOAuthCallbackStatus status);

// The complete, self-contained result page shown in the browser tab. The
// title and message are escaped; logoDataUri (may be empty) is the only
// other input.
QString buildWindowsGoogleOAuthCallbackHtml(const QString& message, WindowsGoogleOAuthCallbackStatus status,
                                            const QString& title, const QString& logoDataUri = {});

// A copy of a decoded token response without any token in it, fit to travel
// as the details of a failure (and so into logs).
QJsonObject withoutTokens(QJsonObject response);

class WindowsGoogleOAuthService {
 public:
  enum class LaunchMode { externalApplication, platformDefault };
  // Opens the link in the browser; answers whether that worked.
  using BrowserLauncher = std::function<bool(const QUrl& url, LaunchMode mode)>;
  using SettingsSource = std::function<IdentityProviderSettings()>;
  // What the issuer of a shared server (backend.json) asks beyond the common
  // flow: a fixed loopback port for the redirect, since an issuer may match
  // redirect URIs exactly, port and all (0: the system picks a free one), and
  // a nonce, which the ID token must carry back.
  struct IssuerRequirements {
    quint16 redirectPort = 0;
    bool nonce = false;
  };
  using RequirementsSource = std::function<IssuerRequirements()>;
  // Those of the shared backend named in the data folder's backend.json;
  // none without the file.
  static IssuerRequirements sharedBackendRequirements(const QString& dataFolder);

  // The browser through the program's link launcher, in the mode asked for.
  static BrowserLauncher browserOver(std::shared_ptr<LinkLauncher> links);

  struct Options {
    SettingsSource settings;
    // None when empty.
    RequirementsSource requirements;
    // Defaults to the desktop's link launcher; tests play the browser here.
    BrowserLauncher openUrl;
    int redirectTimeoutMs = 180'000;
    int tokenRequestTimeoutMs = 30'000;
  };

  explicit WindowsGoogleOAuthService(Options options);

  QCoro::Task<GoogleOAuthTokens> signIn() const;

  // Helpers of the flow, public for the tests.
  static QString randomUrlSafeString(int length);
  static QString base64UrlNoPadding(const QByteArray& bytes);
  static QString codeChallengeFor(const QString& verifier);
  static bool isUserDenied(const QString& error);
  static QString resolveLogoPngDataUri();

 private:
  Options options_;
};

}  // namespace zk
