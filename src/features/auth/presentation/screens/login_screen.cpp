#include "features/auth/presentation/screens/login_screen.h"

#include <QDesktopServices>
#include <QVBoxLayout>
#include <QtDebug>

#include "core/errors/error_handler.h"
#include "core/localization/app_ui_copy.h"
#include "core/widgets/app_button.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

namespace {
QString copy(const char* text) { return AppUiCopy::active(QString::fromUtf8(text)); }
}  // namespace

LoginScreen::LoginScreen(Dependencies dependencies, QWidget* parent) : QWidget(parent), deps_(std::move(dependencies)) {
  setObjectName(QStringLiteral("loginScreen"));
  auto* outer = new QVBoxLayout(this);
  outer->addStretch();
  auto* column = new QWidget(this);
  column->setMaximumWidth(440);
  auto* layout = new QVBoxLayout(column);
  auto* title = new QLabel(copy("Welcome to ZorviKavro"), column);
  QFont titleFont = title->font();
  titleFont.setPixelSize(24);
  titleFont.setBold(true);
  title->setFont(titleFont);
  title->setAlignment(Qt::AlignCenter);
  auto* subtitle = new QLabel(copy("Sign in to manage your business\nand grow with us"), column);
  subtitle->setAlignment(Qt::AlignCenter);
  auto* orLabel = new QLabel(copy("or"), column);
  orLabel->setAlignment(Qt::AlignCenter);
  button_ = new AppButton(copy("Continue with Google"), {}, 0, AppButtonVariant::secondary, false, true,
                          std::nullopt, std::nullopt, column);
  button_->setObjectName(QStringLiteral("googleSignInButton"));
  button_->setButtonHeight(52);
  button_->setOnPressed([this] { fireAndForget(continueWithGoogle()); });
  auto* footer = new QLabel(column);
  footer->setTextFormat(Qt::RichText);
  footer->setAlignment(Qt::AlignCenter);
  footer->setText(copy("By continuing, you agree to our").toHtmlEscaped() + QStringLiteral("<br><a href=\"terms\">") +
                  copy("Terms of Service").toHtmlEscaped() + QStringLiteral("</a>&nbsp;&nbsp;") +
                  copy("and").toHtmlEscaped() + QStringLiteral("&nbsp;&nbsp;<a href=\"privacy\">") +
                  copy("Privacy Policy").toHtmlEscaped() + QStringLiteral("</a>"));
  connect(footer, &QLabel::linkActivated, this, [this](const QString& which) {
    openLink(which == QLatin1String("terms") ? deps_.termsOfServiceUrl : deps_.privacyPolicyUrl);
  });
  error_ = new QLabel(column);
  error_->setObjectName(QStringLiteral("loginError"));
  error_->setAlignment(Qt::AlignCenter);
  error_->setWordWrap(true);
  error_->setStyleSheet(QStringLiteral("color: #C62828;"));
  error_->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{title, subtitle, orLabel, button_, footer, error_})
    layout->addWidget(w);
  outer->addWidget(column, 0, Qt::AlignHCenter);
  outer->addStretch();
}

void LoginScreen::openLink(const QUrl& url) {
  if (!url.isValid()) return;
  const auto open = deps_.openUrl ? deps_.openUrl : [](const QUrl& u) { return QDesktopServices::openUrl(u); };
  if (!open(url) && !open(url) && deps_.showSnackBar) {
    deps_.showSnackBar(copy("Could not open the link."), true);
  }
}

void LoginScreen::setBusy(bool busy) {
  busy_ = busy;
  button_->setLoading(busy);
  button_->setEnabled(!busy);
}

QCoro::Task<void> LoginScreen::continueWithGoogle() {
  if (busy_) co_return;
  QPointer<LoginScreen> self(this);
  setBusy(true);
  errorMessage_.clear();
  error_->hide();
  std::exception_ptr failure;
  bool signedIn = false;
  try {
    if (deps_.accountSession) deps_.accountSession->beginAuthentication();
    const bool online = deps_.isOnline ? co_await deps_.isOnline() : true;
    if (!online) {
      if (self && deps_.showSnackBar) deps_.showSnackBar(copy("Internet is required for Google login."), false);
    } else {
      if (deps_.stopPreviousAccount) co_await deps_.stopPreviousAccount();
      co_await deps_.repository->signInWithGoogle();
      signedIn = true;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (signedIn) {
    if (deps_.go) deps_.go(QStringLiteral("/auth-processing"));
  } else if (failure) {
    const Failure f = ErrorHandler::handle(failure);
    // Only the message and code: the details may come from the identity
    // provider's answer.
    qDebug().noquote() << "Login failed:" << f.code.value_or(QString()) << f.message;
    if (deps_.accountSession && deps_.accountSession->phase() == SignInAccountSession::Phase::authenticating) {
      deps_.accountSession->markFailed(failure, deps_.accountSession->generation());
    }
    errorMessage_ = f.message;
    error_->setText(f.message);
    error_->show();
    if (deps_.showSnackBar) deps_.showSnackBar(f.message, true);
  }
  if (self) setBusy(false);
}

}  // namespace zk
