/*
 * Draws the account deletion page from cached provider values and passes the user's choices to the
 * deletion controller. The constructor subscribes to the providers; the listeners store what they
 * receive in members and ask for a rebuild, and rebuild() then shows a spinner, an error with a
 * retry, or the status card and form. Taps and typing change the controller, not the widgets: the
 * new state comes back through onState(). The message field is created once and moved from page to
 * page, so text and cursor outlast a rebuild. While the user types, only the submit button's
 * callback is replaced.
 */
#include "features/settings/presentation/screens/request_account_deletion_screen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/connectivity/connectivity_providers.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/ui_text.h"
#include "features/settings/presentation/widgets/account_deletion_status_card.h"
#include "features/settings/presentation/widgets/account_settings_widgets.h"
#include "platform/async/fire_and_forget.h"

namespace zk {
namespace {

namespace Icons = MaterialIcons;
// QColor's constructor from a packed RGB number ignores the alpha byte, so these three are opaque.
// The pale fills and borders below are made from copies with setAlphaF(), which leaves the
// constants as they are.
const QColor kDeletionBlue(0x0D47A1);
const QColor kDeletionAmber(0xF57C00);
const QColor kDeletionRed(0xD32F2F);

// The object name goes into the style selector as well as onto the frame. QLabel is itself a
// QFrame, so a bare QFrame rule would also draw the fill and border around the icon and text
// inside the box.
QWidget* inlineMessage(const QString& objectName, const QString& text, const QColor& color, char16_t icon,
                       QWidget* parent) {
  auto* box = new QFrame(parent);
  box->setObjectName(objectName);
  // HexArgb is needed in the style sheet because a plain name() drops the alpha. Amber F57C00 at
  // 0.08 becomes #14f57c00: the alpha is 20 of 255, written first.
  QColor fill = color;
  fill.setAlphaF(0.08);
  QColor border = color;
  border.setAlphaF(0.45);
  box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                         .arg(objectName, fill.name(QColor::HexArgb), border.name(QColor::HexArgb)));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 10, 12, 10);
  row->addWidget(new IconLabel(icon, 20, color, box), 0, Qt::AlignTop);
  auto* label = settingsText(text, 13, color, 700, box);
  label->setObjectName(objectName + QStringLiteral("Text"));
  row->addWidget(label, 1);
  return box;
}

// The title arrives already passed through uiText(), while the points are plain source strings
// that go through it here, one by one. The accent colours the frame and heading icon only: number
// circles are always deletion blue and the check marks always amber.
QWidget* requestCard(const QString& objectName, const QString& title, char16_t icon, const QColor& accent,
                     const QStringList& points, bool numbered, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = new QFrame(parent);
  card->setObjectName(objectName);
  QColor fill = accent;
  fill.setAlphaF(0.05);
  QColor border = accent;
  border.setAlphaF(0.35);
  card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }")
                          .arg(objectName, fill.name(QColor::HexArgb), border.name(QColor::HexArgb)));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 14, 16, 14);
  col->setSpacing(8);
  auto* head = new QHBoxLayout;
  auto* badge = new IconLabel(icon, 18, accent, card);
  badge->setFixedSize(32, 32);
  badge->setAlignment(Qt::AlignCenter);
  QColor tint = accent;
  tint.setAlphaF(0.14);
  badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(tint.name(QColor::HexArgb)));
  head->addWidget(badge);
  head->addWidget(settingsText(title, 15, t.textPrimary, 700, card), 1);
  col->addLayout(head);
  // Advances only in the numbered branch, so a numbered card counts 1, 2, 3 in the order of the
  // list.
  int number = 1;
  for (const QString& point : points) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    if (numbered) {
      auto* circle = new QLabel(QString::number(number++), card);
      // The fixed 22 pixel square and the 11 pixel radius belong together: half the side makes a
      // circle, so change both or neither.
      circle->setFixedSize(22, 22);
      circle->setAlignment(Qt::AlignCenter);
      circle->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 11px; font-size: 11px; "
                                           "font-weight: 700;").arg(kDeletionBlue.name()));
      row->addWidget(circle, 0, Qt::AlignTop);
    } else {
      row->addWidget(new IconLabel(Icons::checkCircle, 18, kDeletionAmber, card), 0, Qt::AlignTop);
    }
    row->addWidget(settingsText(uiText(point), 13, t.textPrimary, 400, card), 1);
    col->addLayout(row);
  }
  return card;
}

}  // namespace

// Depends on its two arguments alone. buildForm() and the typing path in onState() both ask it, so
// a rebuilt button and one updated in place follow the same rule. A complete form with online
// false still gives false.
bool RequestAccountDeletionScreen::canSubmit(const AccountDeletionState& s, bool online) {
  return online && !s.isSubmitting && !s.isCancelling && !s.hasBlockingRequest() && s.selectedReason &&
         s.confirmationChecked && !s.isMessageTooLong() && !s.isMessageRequiredMissing();
}

// The order matters here. The message field and controller_ must exist before the listeners are
// added, because rebuild() uses the field and the request listener calls the controller.
RequestAccountDeletionScreen::RequestAccountDeletionScreen(ProviderContainer& container, QWidget* parent)
    : SettingsPageFrame(QStringLiteral("RequestAccountDeletionScreen"), QStringLiteral("/settings/security"), parent),
      container_(container) {
  const AppThemeExtension t = appThemeTokens();
  auto* bar = new QWidget(this);
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(20, 14, 20, 10);
  barRow->addWidget(AppRouteBackButton::leading(QStringLiteral("/settings/security"), std::nullopt, {}, bar));
  auto* titles = new QVBoxLayout;
  auto* title = settingsText(uiText("Request Account Deletion"), 22, t.textPrimary, 700, bar);
  title->setObjectName(QStringLiteral("requestDeletionTitle"));
  titles->addWidget(title);
  titles->addWidget(settingsText(uiText("Your request will be reviewed before account deletion."), 13, t.textSecondary,
                                 400, bar));
  barRow->addLayout(titles, 1);
  addTopBar(bar);

  controller_ = container_.read(accountDeletionControllerProvider);
  state_ = controller_->state();
  // The form state outlives this screen while the security screen stays
  // open; the field shows what a submit would send.
  message_ = new QPlainTextEdit(this);
  // Made here and not in buildForm(), so there is one field for the life of the screen. message_
  // is a plain pointer, which is why rebuild() must take the field out of a page before that page
  // is destroyed.
  message_->setObjectName(QStringLiteral("deletionMessageField"));
  message_->setPlaceholderText(uiText("Tell us more about your request."));
  // Filled before textChanged is connected, so restoring the text doesn't send it back to the
  // controller.
  message_->setPlainText(state_.message);
  message_->setFixedHeight(110);
  message_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: 12px; "
                                         "padding: 6px; font-size: 14px; color: %3; }")
                              .arg(t.inputFill.name(), t.border.name(), t.textPrimary.name()));
  // Until buildForm() puts it in a layout the field is a loose child of the screen and would be
  // painted over the other content.
  message_->hide();
  // Cuts the text to the limit before the controller sees it. The size counts UTF-16 units, so an
  // emoji usually takes two. Text pasted in the middle of a full field pushes the tail over the
  // limit, and it is the tail that is lost.
  connect(message_, &QPlainTextEdit::textChanged, this, [this] {
    QString text = message_->toPlainText();
    if (text.size() > kAccountDeletionMessageLimit) {
      text.truncate(kAccountDeletionMessageLimit);
      // setPlainText() would emit textChanged and enter this handler again. It also puts the
      // cursor at the start, hence the move to the end.
      const QSignalBlocker block(message_);
      message_->setPlainText(text);
      message_->moveCursor(QTextCursor::End);
    }
    // A letter typed at the end of a full field is cut off again, which leaves the text equal to
    // the controller's message. The comparison then avoids a state change that alters nothing.
    if (text != controller_->state().message) controller_->updateMessage(text);
  });

  container_.listen(securityInfoProvider, this, [this](const AsyncValue<SecurityInfo>& v) {
    info_ = v;
    scheduleRebuild();
  }, Fire::Immediately);
  // A loaded value of nullopt means there is no request, and it is passed on like any other value.
  // While loading or after a failure there is nothing to pass, so the controller isn't told
  // anything.
  container_.listen(accountDeletionRequestProvider, this,
                    [this](const AsyncValue<std::optional<AccountDeletionRequest>>& v) {
                      latest_ = v;
                      if (v.hasValue()) controller_->syncLatestRequest(v.value());
                      scheduleRebuild();
                    }, Fire::Immediately);
  // Added without Immediately, since state_ was read above. onState() therefore doesn't run for
  // the state found on opening, and an old success or error text isn't shown again just because
  // the page opened.
  container_.listen(accountDeletionControllerProvider, this,
                    [this](const AccountDeletionState& s) { onState(s); });
  container_.listen(currentConnectivityProvider, this, [this](const ConnectivityState& s) {
    online_ = isOnlineForSettings(s);
    scheduleRebuild();
  }, Fire::Immediately);
  rebuild();
}

// Handles each controller change in order: show a new message, decide whether only typing
// happened, empty the field after a success, store the state, then update the button or rebuild. A
// success text wins over an error.
void RequestAccountDeletionScreen::onState(const AccountDeletionState& next) {
  const QString message = next.successMessage ? *next.successMessage : (next.error ? next.error->message : QString());
  if (!message.isEmpty() && message != lastShownMessage_) showSettingsSnack(this, message);
  // Stored even when empty, which re-arms the check. An error that stays in the state over several
  // changes is shown once; if it clears and the same text returns, it is shown again.
  lastShownMessage_ = message;
  // Typing changes only the message: the page stays, so the field keeps its focus.
  const bool typingOnly = next.message != state_.message && !next.error && !state_.error && !next.successMessage &&
                          next.selectedReason == state_.selectedReason &&
                          next.confirmationChecked == state_.confirmationChecked &&
                          next.isSubmitting == state_.isSubmitting && next.isCancelling == state_.isCancelling;
  // A successful submit empties the form, the field with it.
  if (next.successMessage && next.message.isEmpty() && !message_->toPlainText().isEmpty()) {
    // The controller is in the middle of reporting its own change, so clearing the field must not
    // call back into it through textChanged.
    const QSignalBlocker block(message_);
    message_->clear();
  }
  // Must come after the typingOnly comparison, which needs the old state, and before canSubmit()
  // below, which needs the new one.
  state_ = next;
  // submit_ becomes null by itself when its button is destroyed. Without a button to update, the
  // change falls through to a normal rebuild.
  if (typingOnly && submit_) {
    // Typing can change the answer of canSubmit(), for instance when a required message gets its
    // first letters, so the callback is set anew here. An empty function means the button has
    // nothing to run.
    submit_->setOnPressed(canSubmit(state_, online_) ? std::function<void()>([this] {
      fireAndForget(submit(), QStringLiteral("Submit deletion request"));
    })
                                                    : std::function<void()>());
    return;
  }
  scheduleRebuild();
}

// Builds a whole new page from info_, latest_, online_ and state_, then hands it to showPage(). It
// reads no provider itself, so these members must be up to date before it is scheduled.
void RequestAccountDeletionScreen::rebuild() {
  const AppThemeExtension t = appThemeTokens();
  // Rescues the field from the old page first. A Qt parent deletes its children, so a field left
  // there would go with the page and message_ would point at freed memory.
  message_->hide();
  message_->setParent(this);
  QWidget* page = newPage(QStringLiteral("requestDeletionPage"));
  auto* centre = new QHBoxLayout(page);
  centre->setContentsMargins(20, 8, 20, 24);
  auto* column = new QWidget(page);
  // On a wide window the column stops growing and the layout centres it. A page 1000 pixels wide
  // leaves 960 inside the margins, so 70 more remain on each side of the 820.
  column->setMaximumWidth(820);
  centre->addWidget(column);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);
  // Captures local variables by reference, so it may be called only within rebuild(). The retry
  // function is moved into the button and outlives this call, which is why the ones passed in
  // capture nothing but the screen.
  auto errorView = [&](const QString& text, std::function<void()> retry) {
    col->addStretch(1);
    col->addWidget(settingsText(uiText("Something went wrong"), 18, t.textPrimary, 700, column), 0, Qt::AlignHCenter);
    auto* label = settingsText(text, 14, t.textSecondary, 400, column);
    label->setObjectName(QStringLiteral("requestDeletionError"));
    col->addWidget(label, 0, Qt::AlignHCenter);
    auto* button = new AppButton(uiText("Try Again"), std::move(retry), Icons::refresh);
    col->addWidget(button, 0, Qt::AlignHCenter);
    col->addStretch(1);
  };
  // latest_ is waited for only once info_ has its value. If info_ has failed while latest_ is
  // still loading, the user gets the error and its retry at once instead of a spinner.
  if (info_.isLoading() || (info_.hasValue() && latest_.isLoading())) {
    col->addStretch(1);
    col->addWidget(new CircularProgress(36, 4, std::nullopt, column), 0, Qt::AlignHCenter);
    col->addStretch(1);
  } else if (info_.hasError()) {
    errorView(uiText("Could not load account security information."), [this] {
      auto controller = container_.read(securityControllerProvider);
      fireAndForget(controller->refreshSecurityInfo(), QStringLiteral("Security retry"));
    });
  } else if (latest_.hasError()) {
    errorView(uiText("Could not load account deletion request status."),
              [this] { container_.invalidate(accountDeletionRequestProvider); });
  } else {
    // Reading the value relies on the branches above having dealt with loading and errors. An
    // empty optional here means the load succeeded and found no request.
    const std::optional<AccountDeletionRequest> latest = latest_.value();
    if (!online_) {
      col->addWidget(inlineMessage(QStringLiteral("deletionOfflineBanner"),
                                   uiText("Go online to submit or cancel account deletion request."), kDeletionAmber,
                                   Icons::wifiOff, column));
    }
    // A cancelled request is treated as if there were none. One that is neither cancelled nor
    // blocking shows its card with the form below it.
    if (latest && !latest->isCancelled()) {
      // The card's callback runs long after this call, when latest_ may hold another request. The
      // copy makes the cancellation apply to the request that was on the card.
      const AccountDeletionRequest request = *latest;
      col->addWidget(accountDeletionStatusCard(
          request, online_, state_.isCancelling,
          [this, request] { fireAndForget(confirmCancel(request), QStringLiteral("Cancel deletion request")); },
          [this] { RouteBackSource::pushWithSource(this, QStringLiteral("/help-support")); }, column));
    }
    // hasBlockingRequest() is asked on a copy carrying the request this page has just read, so the
    // card and the form are decided from the same request even if state_ holds a different one.
    AccountDeletionState shown = state_;
    shown.latestRequest = latest;
    if (!shown.hasBlockingRequest()) col->addWidget(buildForm(column));
  }
  col->addStretch(1);
  showPage(page);
}

// Builds the form from state_ and borrows the shared message field. Selecting a reason or ticking
// the box doesn't repaint anything here; the controller's new state causes a rebuild that draws
// the choice.
QWidget* RequestAccountDeletionScreen::buildForm(QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* form = new QWidget(parent);
  form->setObjectName(QStringLiteral("deletionForm"));
  auto* col = new QVBoxLayout(form);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);
  col->addWidget(requestCard(QStringLiteral("deletionWarningCard"), uiText("Before you continue"), Icons::info,
                             kDeletionAmber,
                             {"Your account will not be deleted immediately.", "Admin will review your request.",
                              "Pending marketplace orders may delay deletion.",
                              "Your business/shop may be hidden after approval.",
                              "Your data will not be deleted until the request is approved and processed.",
                              "You can cancel this request while it is pending."},
                             false, form));
  col->addWidget(requestCard(QStringLiteral("deletionNextStepsCard"), uiText("What happens next"), Icons::route,
                             kDeletionBlue,
                             {"You submit request", "Admin reviews your account and business status",
                              "Admin approves or rejects request",
                              "If approved, account is scheduled for deletion/deactivation",
                              "You receive notification/status update"},
                             true, form));

  auto* reasons = new QFrame(form);
  reasons->setObjectName(QStringLiteral("deletionReasonSelector"));
  reasons->setStyleSheet(QStringLiteral("QFrame#deletionReasonSelector { background: %1; border: 1px solid %2; "
                                        "border-radius: 14px; }")
                             .arg(t.surface.name(), t.border.name()));
  auto* reasonCol = new QVBoxLayout(reasons);
  reasonCol->setContentsMargins(14, 12, 14, 12);
  reasonCol->setSpacing(4);
  reasonCol->addWidget(settingsText(uiText("Reason"), 15, t.textPrimary, 700, reasons));
  int index = 0;
  for (const QString& reason : accountDeletionReasons()) {
    // With no reason chosen yet the comparison is false for all the tiles, so none appears
    // selected.
    const bool selected = state_.selectedReason == reason;
    // The controller receives the reason as listed, while the tile shows it through uiText(). What
    // is compared and submitted therefore doesn't depend on the display language.
    auto* tile = new SettingsTapFrame([this, reason] { controller_->selectReason(reason); }, reasons);
    tile->setObjectName(QStringLiteral("deletionReason%1").arg(index++));
    tile->setProperty("selected", selected);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(4, 8, 4, 8);
    auto* ring = new QLabel(tile);
    ring->setFixedSize(22, 22);
    // The gradient draws the radio dot. The radius is half of 22, so blue reaches about 5 pixels
    // from the centre (0.45 of 11) and turns into the surface colour by 5.5. arg() replaces both
    // places marked %1 with the same colour.
    ring->setStyleSheet(selected ? QStringLiteral("border: 2px solid #0D47A1; border-radius: 11px; "
                                                  "background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, "
                                                  "stop:0 #0D47A1, stop:0.45 #0D47A1, stop:0.5 %1, stop:1 %1);")
                                       .arg(t.surface.name())
                                 : QStringLiteral("border: 2px solid %1; border-radius: 11px; background: %2;")
                                       .arg(t.border.name(), t.surface.name()));
    row->addWidget(ring);
    row->addWidget(settingsText(uiText(reason), 14, t.textPrimary, selected ? 600 : 400, tile), 1);
    reasonCol->addWidget(tile);
  }
  col->addWidget(reasons);

  auto* messageLabel = settingsText(state_.isOtherReason() ? uiText("Message required") : uiText("Message optional"), 13,
                                    t.textSecondary, 600, form);
  messageLabel->setObjectName(QStringLiteral("deletionMessageLabel"));
  col->addWidget(messageLabel);
  // Changing a widget's parent hides it, so show() has to follow setParent().
  message_->setParent(form);
  message_->show();
  col->addWidget(message_);

  // Flips the controller's current value, not the one drawn, so a second tap before the page is
  // rebuilt undoes the first.
  auto* confirm = new SettingsTapFrame([this] { controller_->toggleConfirmation(!controller_->state().confirmationChecked); },
                                       form);
  confirm->setObjectName(QStringLiteral("deletionConfirmationBox"));
  confirm->setStyleSheet(QStringLiteral("QFrame#deletionConfirmationBox { background: %1; border: 1px solid %2; "
                                        "border-radius: 12px; }")
                             .arg(t.surface.name(), state_.confirmationChecked ? kDeletionBlue.name() : t.border.name()));
  auto* confirmRow = new QHBoxLayout(confirm);
  confirmRow->setContentsMargins(12, 10, 12, 10);
  auto* box = new QCheckBox(confirm);
  box->setObjectName(QStringLiteral("deletionConfirmationCheck"));
  // Set before the signal is connected; otherwise drawing a ticked box would itself report a
  // toggle to the controller.
  box->setChecked(state_.confirmationChecked);
  connect(box, &QCheckBox::toggled, this, [this](bool on) { controller_->toggleConfirmation(on); });
  confirmRow->addWidget(box, 0, Qt::AlignTop);
  confirmRow->addWidget(settingsText(uiText("I understand that my account deletion request will be reviewed and may "
                                            "affect my access to ZorviKavro data."),
                                     13, t.textPrimary, 400, confirm),
                        1);
  col->addWidget(confirm);

  if (state_.error) {
    col->addWidget(inlineMessage(QStringLiteral("deletionFormError"), state_.error->message, kDeletionRed, Icons::error, form));
  }
  auto* submitButton = new AppButton(uiText("Submit Deletion Request"),
                               canSubmit(state_, online_) ? std::function<void()>([this] {
                                 fireAndForget(submit(), QStringLiteral("Submit deletion request"));
                               })
                                                          : std::function<void()>(),
                               Icons::deleteIcon, AppButtonVariant::primary, state_.isSubmitting, true);
  submitButton->setObjectName(QStringLiteral("submitDeletionRequestButton"));
  // Points onState() at the button now in use. Forgetting this would leave typing with no button
  // to update, and each letter would rebuild the page.
  submit_ = submitButton;
  col->addWidget(submitButton);
  return form;
}

// Gives the controller the connection state and the newest request before asking it to submit. The
// local copy keeps the controller alive if the screen closes during the wait, and no member is
// touched afterwards; the outcome arrives through onState().
QCoro::Task<void> RequestAccountDeletionScreen::submit() {
  QPointer<RequestAccountDeletionScreen> self(this);
  auto controller = controller_;
  controller->setOffline(!online_);
  controller->syncLatestRequest(latest_.hasValue() ? latest_.value() : std::nullopt);
  const SecurityInfo info = info_.hasValue() ? info_.value() : SecurityInfo{};
  co_await controller->submitRequest(info);
  Q_UNUSED(self);
}

// The request is taken by value because the coroutine's own copy must last through the dialog,
// during which a rebuild may destroy the card and the callback that held it.
QCoro::Task<void> RequestAccountDeletionScreen::confirmCancel(AccountDeletionRequest request) {
  QPointer<RequestAccountDeletionScreen> self(this);
  const bool confirmed = co_await showConfirmationDialog(this, uiText("Cancel deletion request?"),
                                                         uiText("Your account deletion request will be cancelled."),
                                                         uiText("Cancel Request"), uiText("Keep Request"), true);
  // The screen can be destroyed while the dialog is open, so self is checked before controller_ or
  // online_ is read. Connectivity is read after the answer, so a connection lost in the meantime
  // counts.
  if (!self || !confirmed) co_return;
  auto controller = controller_;
  controller->setOffline(!online_);
  co_await controller->cancelRequest(std::move(request));
}

}  // namespace zk
