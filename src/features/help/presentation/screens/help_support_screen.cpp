/*
 * Shows the help hub: contact buttons, cards leading to four help areas, the business's newest
 * support ticket, popular topics and a mail link. Ticket data flows one way, from the help
 * controller through onState() into a copied state from which the ticket section and the open
 * sheet are rebuilt. Actions go the other way, through controller calls for creating tickets and
 * loading older ones. The new-ticket form and the list of tickets are overlays tracked by pointers
 * that can become null, so they are tested before use. External links go through openHelpLink(),
 * and a message it returns is shown as a snack bar.
 */
#include "features/help/presentation/screens/help_support_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "core/constants/external_links.h"
#include "core/navigation/app_back_navigation.h"
#include "core/providers/service_providers.h"
#include "core/routing/app_router.h"
#include "core/theme/theme_controller.h"
#include "core/utils/validators.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_text_field.h"
#include "core/widgets/help_widgets.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "features/help/domain/entities/help_texts.h"
#include "platform/async/async.h"
#include "platform/async/clock.h"
#include "platform/routing/router.h"

namespace zk {
namespace {

const QColor kHubBlue(0x0029E3);

QWidget* statusChip(const QString& status, QWidget* parent) {
  const TicketStatusColors colors = ticketStatusColors(status);
  auto* chip = new QLabel(status, parent);
  chip->setObjectName(QStringLiteral("ticketStatusChip"));
  // Without this a QLabel guesses the format, and a stored status that looks like markup would be
  // drawn as rich text.
  chip->setTextFormat(Qt::PlainText);
  chip->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 3px 10px; "
                                     "font-size: 12px; font-weight: 600;")
                          .arg(colors.text.name(), colors.background.name()));
  return chip;
}

// Looks only at the text after the edit and cuts it to n UTF-16 units: with n = 3, "abcd" becomes
// "abc". Pasted text is cut in the same way as typed text.
AppTextField::InputFormatter limitTo(int n) {
  return [n](const QString&, const QString& after) { return after.size() > n ? after.left(n) : after; };
}

}  // namespace

// Builds the fixed parts first and subscribes last, because the listeners fire at once and write
// into ticketSection_ and ticketBody_.
HelpSupportScreen::HelpSupportScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("HelpSupportScreen"));
  const AppThemeExtension t = appThemeTokens();
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, t.background);
  setPalette(pal);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  // Lets the page follow the width of the viewport; otherwise it would keep its own size hint.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll);
  auto* page = new QWidget(scroll);
  page->setObjectName(QStringLiteral("helpSupportPage"));
  // The rule is tied to the object name so that the background is not inherited by the cards
  // inside the page.
  page->setStyleSheet(QStringLiteral("QWidget#helpSupportPage { background: %1; }").arg(t.background.name()));
  scroll->setWidget(page);
  auto* pageRow = new QHBoxLayout(page);
  auto* content = new QWidget(page);
  // On a wide window the content stops at 860 pixels and the row layout centres it in the space
  // left.
  content->setMaximumWidth(860);
  pageRow->addWidget(content);
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(20, 12, 20, 24);
  col->setSpacing(16);

  col->addWidget(helpBackRow(content, [this] { handleBack(); }));
  col->addWidget(helpHeader(QStringLiteral("Help & Support"), QStringLiteral("We're here to help you succeed."), content));

  // Direct contact.
  auto* support = helpCard(content, QColor(0xEEF2FF));
  support->layout()->addWidget(helpText(QStringLiteral("Need immediate help?"), 16, true, t.textPrimary, support));
  support->layout()->addWidget(
      helpText(QStringLiteral("Our support team is ready to assist you."), 13, false, t.textSecondary, support));
  auto* buttons = new QHBoxLayout;
  auto* call = new AppButton(uiText("Call Us"), [this] { makePhoneCall(); }, MaterialIcons::phone,
                             AppButtonVariant::secondary, false, true, std::nullopt, std::nullopt, support);
  call->setObjectName(QStringLiteral("callUsButton"));
  auto* chat = new AppButton(uiText("Chat with Us"), [this] { openWhatsApp(); }, MaterialIcons::chat,
                             AppButtonVariant::primary, false, true, std::nullopt, std::nullopt, support);
  chat->setObjectName(QStringLiteral("chatWithUsButton"));
  buttons->addWidget(call, 1);
  buttons->addWidget(chat, 1);
  cardLayout(support)->addLayout(buttons);
  auto* hours = helpText(QStringLiteral("Support Hours: 9:00 AM \u2013 7:00 PM (Mon \u2013 Sat)"), 12, false,
                         t.textSecondary, support);
  hours->setAlignment(Qt::AlignCenter);
  support->layout()->addWidget(hours);
  col->addWidget(support);

  // The four help areas.
  col->addWidget(helpText(QStringLiteral("How can we help you?"), 17, true, t.textPrimary, content));
  struct Area {
    const char* title;
    const char* subtitle;
    char16_t icon;
    QColor tint;
    const char* location;
    const char* name;
  };
  const Area areas[] = {
      {"Knowledge Base", "Browse articles and guides", MaterialIcons::menuBook, QColor(0x3B82F6),
       "/help-support/knowledge-base", "knowledgeBaseCard"},
      {"Video Tutorials", "Watch step-by-step video guides", MaterialIcons::playCircle, QColor(0xF59E0B),
       "/help-support/video-tutorials", "videoTutorialsCard"},
      {"FAQs", "Find answers to common questions", MaterialIcons::helpOutline, QColor(0x10B981), "/help-support/faqs",
       "faqsCard"},
      {"User Guide", "Complete guide to using ZorviKavro", MaterialIcons::article, QColor(0x8B5CF6),
       "/help-support/user-guide", "userGuideCard"},
  };
  auto* grid = new QGridLayout;
  grid->setSpacing(12);
  for (int i = 0; i < 4; ++i) {
    const Area& a = areas[i];
    // Copied into a QString for the lambda, because the areas array exists only while the
    // constructor runs.
    const QString location = QString::fromLatin1(a.location);
    auto* card = new HelpTapFrame(
        [this, location] {
          // The router is looked up at the tap and not here, as the screen may not have its place
          // in the widget tree yet. Without a router the tap does nothing.
          if (auto* router = routing::Router::of(this)) router->push(location);
        },
        content);
    card->setObjectName(QString::fromLatin1(a.name));
    card->setFixedHeight(106);
    // The selector uses the card's own object name, so each area needs a name of its own that is
    // valid in a style sheet.
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                            .arg(card->objectName(), t.surface.name(), t.border.name()));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(14, 12, 14, 12);
    auto* top = new QHBoxLayout;
    auto* badge = new QLabel(card);
    badge->setFixedSize(36, 36);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(materialIconPixmap(a.icon, 20, a.tint));
    QColor fill = a.tint;
    fill.setAlphaF(0.14);
    // HexArgb keeps the alpha set above. The default form of name() drops it, and the icon would
    // vanish on a fill of its own colour.
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 18px;").arg(fill.name(QColor::HexArgb)));
    top->addWidget(badge);
    top->addStretch(1);
    top->addWidget(new IconLabel(MaterialIcons::chevronRight, 20, t.textSecondary, card));
    v->addLayout(top);
    v->addWidget(helpText(QString::fromLatin1(a.title), 14, true, t.textPrimary, card, false));
    v->addWidget(helpText(QString::fromLatin1(a.subtitle), 12, false, t.textSecondary, card, false));
    // Fills two columns row by row: index 2 goes to row 1, column 0 and index 3 to row 1, column
    // 1.
    grid->addWidget(card, i / 2, i % 2);
  }
  col->addLayout(grid);

  // The business's support requests.
  ticketSection_ = new QWidget(content);
  ticketSection_->setObjectName(QStringLiteral("ticketSection"));
  auto* ticketCol = new QVBoxLayout(ticketSection_);
  ticketCol->setContentsMargins(0, 0, 0, 0);
  auto* ticketHead = new QHBoxLayout;
  ticketHead->addWidget(helpText(QStringLiteral("Your Support Requests"), 17, true, t.textPrimary, ticketSection_, false));
  auto* plus = new QToolButton(ticketSection_);
  plus->setObjectName(QStringLiteral("newTicketButton"));
  plus->setIcon(materialIcon(MaterialIcons::add, 18, Qt::white));
  plus->setStyleSheet(QStringLiteral("background: %1; border-radius: 13px;").arg(kHubBlue.name()));
  plus->setFixedSize(26, 26);
  connect(plus, &QToolButton::clicked, this, [this] { showNewTicketDialog(); });
  ticketHead->addWidget(plus);
  ticketHead->addStretch(1);
  auto* viewAll = new AppButton(uiText("View All"), [this] { showAllTicketsSheet(); }, 0,
                                AppButtonVariant::text, false, false, std::nullopt, std::nullopt, ticketSection_);
  viewAll->setObjectName(QStringLiteral("viewAllTicketsButton"));
  ticketHead->addWidget(viewAll);
  ticketCol->addLayout(ticketHead);
  // Kept apart from the heading so that rebuildTicketSection() can clear it without touching the
  // buttons above.
  ticketBody_ = new QVBoxLayout;
  ticketCol->addLayout(ticketBody_);
  col->addWidget(ticketSection_);

  col->addWidget(helpText(QStringLiteral("Popular Topics"), 17, true, t.textPrimary, content));
  faqBody_ = new QVBoxLayout;
  faqBody_->setSpacing(8);
  col->addLayout(faqBody_);

  auto* mailBox = helpCard(content, QColor(0xFFF7ED));
  mailBox->layout()->addWidget(helpText(QStringLiteral("Still need help?"), 15, true, t.textPrimary, mailBox));
  mailBox->layout()->addWidget(helpText(
      QStringLiteral("Email us your query and we'll get back to you as soon as possible."), 13, false, t.textSecondary,
      mailBox));
  auto* mailLink = new AppButton(appSupportEmail(), [this] { sendEmail(); }, MaterialIcons::mail, AppButtonVariant::text,
                                 false, false, std::nullopt, std::nullopt, mailBox);
  mailLink->setObjectName(QStringLiteral("supportEmailLink"));
  mailBox->layout()->addWidget(mailLink);
  col->addWidget(mailBox);
  col->addStretch(1);

  // The popular topics are fixed data and need no provider, so they are filled in directly.
  rebuildFaq();
  // Fires during this call, so the section gets its right visibility before the screen is shown,
  // and again when the service comes or goes.
  container_.listen(
      helpFirestoreServiceProvider, this,
      [this](const std::shared_ptr<HelpFirestoreService>& service) {
        hasService_ = service != nullptr;
        ticketSection_->setVisible(hasService_);
      },
      Fire::Immediately);
  controller_ = container_.read(helpControllerProvider);
  // The immediate call runs onState() once with the current state, which gives the ticket section
  // its first content.
  container_.listen(helpControllerProvider, this, [this](const HelpState& s) { onState(s); }, Fire::Immediately);
}

// Ends overlays that are still open with -1, so that none stays behind with buttons that call into
// a destroyed screen.
HelpSupportScreen::~HelpSupportScreen() {
  if (form_) form_->finish(-1);
  if (sheet_) sheet_->finish(-1);
}

// An overlay that has finished counts as closed even while its object still exists, so a new form
// can open straight after the old one ended.
ModalOverlay* HelpSupportScreen::ticketForm() const { return form_ && !form_->isFinished() ? form_.data() : nullptr; }
ModalOverlay* HelpSupportScreen::allTicketsSheet() const {
  return sheet_ && !sheet_->isFinished() ? sheet_.data() : nullptr;
}

void HelpSupportScreen::onState(const HelpState& state) {
  // The provider may have built a new controller, for example after a change of account, and later
  // calls have to go to the one that sent this state.
  controller_ = container_.read(helpControllerProvider);
  state_ = state;
  rebuildTicketSection();
  // sheetBody_ belongs to the sheet, so it may be used only while the sheet is open.
  if (allTicketsSheet()) rebuildSheet();
}

void HelpSupportScreen::rebuildTicketSection() {
  const AppThemeExtension t = appThemeTokens();
  clearHelpLayout(ticketBody_);
  // Loading is tested first, so the "No support requests found" box appears only once an answer,
  // or an error, has come in.
  if (state_.isLoading) {
    ticketBody_->addWidget(helpText(QStringLiteral("Loading..."), 13, false, t.textSecondary, ticketSection_));
    return;
  }
  if (!state_.tickets.empty()) {
    // The controller keeps the tickets sorted newest first, so the front one is the latest; the
    // others are reached through the sheet.
    ticketBody_->addWidget(ticketCard(state_.tickets.front(), ticketSection_));
    return;
  }
  auto* empty = helpCard(ticketSection_);
  empty->setObjectName(QStringLiteral("noTicketsBox"));
  auto* icon = new IconLabel(MaterialIcons::forum, 36, t.textSecondary, empty);
  icon->setAlignment(Qt::AlignCenter);
  empty->layout()->addWidget(icon);
  auto* title = helpText(QStringLiteral("No support requests found"), 15, true, t.textPrimary, empty);
  title->setAlignment(Qt::AlignCenter);
  empty->layout()->addWidget(title);
  auto* hint = helpText(QStringLiteral("Have an issue? Click the plus button to submit a ticket."), 13, false,
                        t.textSecondary, empty);
  hint->setAlignment(Qt::AlignCenter);
  empty->layout()->addWidget(hint);
  auto* create = new AppButton(uiText("Create Ticket"), [this] { showNewTicketDialog(); }, 0,
                               AppButtonVariant::primary, false, false, std::nullopt, std::nullopt, empty);
  create->setObjectName(QStringLiteral("createTicketButton"));
  cardLayout(empty)->addWidget(create, 0, Qt::AlignHCenter);
  ticketBody_->addWidget(empty);
}

QWidget* HelpSupportScreen::ticketCard(const SupportTicket& ticket, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  // The ticket is captured by value because state_ is replaced on the next update. The details
  // therefore show the ticket as it was when this card was built.
  auto* card = new HelpTapFrame([this, ticket] { showTicketDetails(ticket); }, parent);
  card->setObjectName(QStringLiteral("ticketCard"));
  card->setStyleSheet(QStringLiteral("QFrame#ticketCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                          .arg(t.surface.name(), t.border.name()));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(12, 10, 12, 10);
  auto* icon = new QLabel(card);
  icon->setFixedSize(38, 38);
  icon->setAlignment(Qt::AlignCenter);
  icon->setPixmap(materialIconPixmap(MaterialIcons::chatBubble, 18, QColor(0x3B82F6)));
  icon->setStyleSheet(QStringLiteral("background: #DBEAFE; border-radius: 19px;"));
  row->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(helpText(ticket.title, 14, true, t.textPrimary, card, false));
  texts->addWidget(helpText(ticket.description, 12, false, t.textSecondary, card, false));
  // The age is worked out once, when the card is built, and moves on only with the next rebuild.
  const QString ago = formatTimeAgo(ticket.createdAt.toQDateTime(), defaultClock().now());
  auto* idLine = helpText(QStringLiteral("Ticket ID: #%1  \u2022  %2").arg(ticket.ticketId, ago), 11, false,
                          t.textSecondary, card, false);
  idLine->setObjectName(QStringLiteral("ticketIdLine"));
  texts->addWidget(idLine);
  row->addLayout(texts, 1);
  row->addWidget(statusChip(ticket.status, card));
  row->addWidget(new IconLabel(MaterialIcons::chevronRight, 20, t.textSecondary, card));
  return card;
}

// Opens a read-only view of the ticket copy it is given. It is not tracked in a member and does
// not follow later changes of that ticket.
void HelpSupportScreen::showTicketDetails(const SupportTicket& ticket) {
  const AppThemeExtension t = appThemeTokens();
  auto* overlay = new ModalOverlay(this, ModalOverlay::Placement::center, true);
  // Built without a parent and handed to the overlay by setSurface() below, once its content is
  // complete.
  auto* surface = helpCard(nullptr, t.surface, 16);
  surface->setObjectName(QStringLiteral("helpCard"));
  surface->setMaximumWidth(520);
  auto* head = new QHBoxLayout;
  head->addWidget(helpText(ticket.title, 17, true, t.textPrimary, surface), 1);
  head->addWidget(statusChip(ticket.status, surface));
  cardLayout(surface)->addLayout(head);
  surface->layout()->addWidget(helpText(QStringLiteral("Ticket ID: #") + ticket.ticketId, 13, false, t.textSecondary, surface));
  surface->layout()->addWidget(helpText(
      QStringLiteral("Submitted ") + formatTimeAgo(ticket.createdAt.toQDateTime(), defaultClock().now()), 13, false,
      t.textSecondary, surface));
  surface->layout()->addWidget(helpText(QStringLiteral("Description:"), 14, true, t.textPrimary, surface));
  surface->layout()->addWidget(helpText(ticket.description, 13, false, t.textPrimary, surface));
  auto* close = new AppButton(uiText("Close"), [overlay] { overlay->finish(0); }, 0, AppButtonVariant::text,
                              false, false, std::nullopt, std::nullopt, surface);
  close->setObjectName(QStringLiteral("ticketDetailsClose"));
  cardLayout(surface)->addWidget(close, 0, Qt::AlignRight);
  overlay->setSurface(surface);
  overlay->open();
}

void HelpSupportScreen::showAllTicketsSheet() {
  // A second request while the sheet is open is ignored, as sheet_ and sheetBody_ can track only
  // one.
  if (allTicketsSheet()) return;
  const AppThemeExtension t = appThemeTokens();
  auto* overlay = new ModalOverlay(this, ModalOverlay::Placement::bottom, true);
  overlay->setObjectName(QStringLiteral("allTicketsSheet"));
  auto* surface = helpCard(nullptr, t.surface, 16);
  // Seven tenths of the window height, multiplied before dividing so that the integer division
  // does not give 0: a height of 900 gives 630.
  surface->setMinimumHeight(window() ? window()->height() * 7 / 10 : 500);
  auto* head = new QHBoxLayout;
  head->addWidget(helpText(QStringLiteral("All Support Requests"), 17, true, t.textPrimary, surface), 1);
  auto* newTicket = new AppButton(
      uiText("New Ticket"),
      [this] {
        // The sheet is ended first, so the form does not open on top of it.
        if (sheet_) sheet_->finish(0);
        showNewTicketDialog();
      },
      MaterialIcons::add, AppButtonVariant::text, false, false, std::nullopt, std::nullopt, surface);
  newTicket->setObjectName(QStringLiteral("sheetNewTicketButton"));
  head->addWidget(newTicket);
  cardLayout(surface)->addLayout(head);
  auto* scroll = new QScrollArea(surface);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* list = new QWidget(scroll);
  // Set before rebuildSheet() is called below, which takes both the layout and its parent widget
  // from this member.
  sheetBody_ = new QVBoxLayout(list);
  sheetBody_->setSpacing(12);
  scroll->setWidget(list);
  surface->layout()->addWidget(scroll);
  overlay->setSurface(surface);
  sheet_ = overlay;
  // Filled before it opens, so the sheet appears with its tickets; later states refresh it through
  // onState().
  rebuildSheet();
  overlay->open();
}

void HelpSupportScreen::rebuildSheet() {
  const AppThemeExtension t = appThemeTokens();
  QWidget* list = sheetBody_->parentWidget();
  clearHelpLayout(sheetBody_);
  // While the first page is still loading this text is held back, and the sheet stays without
  // cards until onState() rebuilds it.
  if (state_.tickets.empty() && !state_.isLoading) {
    auto* none = helpText(QStringLiteral("No support requests found."), 14, false, t.textSecondary, list);
    none->setAlignment(Qt::AlignCenter);
    sheetBody_->addWidget(none);
    sheetBody_->addStretch(1);
    return;
  }
  for (const auto& ticket : state_.tickets) sheetBody_->addWidget(ticketCard(ticket, list));
  if (state_.hasMore || state_.isLoadingMore || state_.error) {
    // The buttons hold their own shared pointer, so a tap still reaches a live controller if
    // controller_ is replaced before the next rebuild.
    auto controller = controller_;
    AppButton* footer = nullptr;
    if (state_.error) {
      footer = new AppButton(uiText("Retry"), [controller] { fireAndForget(controller->loadMoreTickets()); },
                             MaterialIcons::refresh, AppButtonVariant::text, false, false, std::nullopt, std::nullopt, list);
      footer->setObjectName(QStringLiteral("retryTicketsButton"));
    } else {
      // One button serves both phases: it offers the next page, and while that page is on its way
      // it shows a busy label and takes no taps.
      footer = new AppButton(state_.isLoadingMore ? uiText("Loading...") : uiText("Load more"),
                             [controller] { fireAndForget(controller->loadMoreTickets()); },
                             state_.isLoadingMore ? 0 : MaterialIcons::expandMore, AppButtonVariant::secondary,
                             state_.isLoadingMore, false, std::nullopt, std::nullopt, list);
      footer->setEnabled(!state_.isLoadingMore);
      footer->setObjectName(QStringLiteral("loadMoreTicketsButton"));
    }
    sheetBody_->addWidget(footer, 0, Qt::AlignHCenter);
  }
  // Takes up the spare height, so a short list stays at the top of the sheet.
  sheetBody_->addStretch(1);
}

void HelpSupportScreen::showNewTicketDialog() {
  // Says at once what is needed, before anything is typed; createTicket() would refuse the request
  // without a service anyway.
  if (!hasService_) {
    showSnackBar(this, QStringLiteral("Please complete your business setup to submit support requests."),
                 appThemeTokens().error);
    return;
  }
  // One form at a time, because the field pointers set below always refer to the latest one.
  if (ticketForm()) return;
  const AppThemeExtension t = appThemeTokens();
  auto* overlay = new ModalOverlay(this, ModalOverlay::Placement::bottom, true);
  overlay->setObjectName(QStringLiteral("newTicketSheet"));
  auto* surface = helpCard(nullptr, t.surface, 16);
  auto* head = new QHBoxLayout;
  head->addWidget(helpText(QStringLiteral("Submit Support Request"), 18, true, t.textPrimary, surface), 1);
  auto* close = new QToolButton(surface);
  close->setObjectName(QStringLiteral("closeTicketForm"));
  close->setIcon(materialIcon(MaterialIcons::close, 20, t.textPrimary));
  close->setAutoRaise(true);
  // The overlay is the context object, so the connection ends with it. While a ticket is being
  // sent the button does nothing.
  connect(close, &QToolButton::clicked, overlay, [this, overlay] {
    if (!submitting_) overlay->finish(-1);
  });
  head->addWidget(close);
  cardLayout(surface)->addLayout(head);
  auto* subject = new AppTextField(
      QStringLiteral("Subject"), QStringLiteral("e.g. Login issue, invoice discrepancy"),
      [](const QString& v) { return Validators::requiredTextLength(v, QStringLiteral("Subject"), 100); }, true, 1,
      {limitTo(100)}, surface);
  subject->setObjectName(QStringLiteral("ticketSubjectField"));
  auto* description = new AppTextField(
      QStringLiteral("Description"), QStringLiteral("Provide detailed information about your issue..."),
      [](const QString& v) { return Validators::requiredTextLength(v, QStringLiteral("Description"), 2000); }, true,
      4, {limitTo(2000)}, surface);
  description->setObjectName(QStringLiteral("ticketDescriptionField"));
  surface->layout()->addWidget(subject);
  surface->layout()->addWidget(description);
  auto* error = helpText(QString(), 13, false, t.error, surface);
  error->setObjectName(QStringLiteral("ticketFormError"));
  // Hidden until a submit fails, so the empty label takes no room in the layout.
  error->hide();
  surface->layout()->addWidget(error);
  auto* submit = new AppButton(uiText("Submit Request"), [this] { fireAndForget(submitTicket()); }, 0,
                               AppButtonVariant::primary, false, true, std::nullopt, std::nullopt, surface);
  submit->setObjectName(QStringLiteral("submitTicketButton"));
  submit->setMinimumHeight(48);
  surface->layout()->addWidget(submit);
  overlay->setEscapeDismisses(true);
  overlay->setSurface(surface);
  // These members are how submitTicket() reaches the form. They are set before the overlay opens,
  // so an early submit finds them.
  form_ = overlay;
  subject_ = subject;
  description_ = description;
  submit_ = submit;
  formError_ = error;
  overlay->open();
}

QCoro::Task<void> HelpSupportScreen::submitTicket() {
  // Stops a double tap from sending the ticket twice, and returns quietly when the form is already
  // gone.
  if (submitting_ || !ticketForm() || !subject_ || !description_) co_return;
  // Both fields are validated before the results are combined. Joining the calls with && would
  // skip the second one and leave its error unshown.
  const bool subjectOk = subject_->validate();
  const bool descriptionOk = description_->validate();
  if (!subjectOk || !descriptionOk) co_return;
  // The form stays open and busy until the ticket is stored, so a failure
  // keeps what was typed.
  submitting_ = true;
  submit_->setLoading(true);
  subject_->setFieldEnabled(false);
  description_->setFieldEnabled(false);
  // Removes the message of an earlier attempt while the new one runs.
  formError_->hide();
  // The screen can be closed while the write runs; this pointer then turns null and shows that no
  // member may be used.
  QPointer<HelpSupportScreen> self(this);
  // The copy keeps the controller alive during the call, and its state is read again below for the
  // failure text.
  auto controller = controller_;
  // The texts are taken out before the wait, so the write does not depend on the fields still
  // being there.
  const QString subject = subject_->text().trimmed();
  const QString description = description_->text().trimmed();
  bool stored = false;
  try {
    stored = co_await controller->createTicket(subject, description);
  } catch (...) {
    // createTicket() reports the failures it expects by returning false; an exception that still
    // escapes takes the same path, so the form does not stay locked.
    stored = false;
  }
  if (!self) co_return;
  // Reset on success and failure alike; left set, it would block later submits and the close
  // button.
  submitting_ = false;
  if (stored) {
    // The ticket is not added to the list here; it appears when the live page brings it.
    if (form_) form_->finish(0);
    showSnackbar(QStringLiteral("Support request submitted successfully"));
    co_return;
  }
  // The form may have been dismissed during the wait, so each part is tested by itself before it
  // is unlocked.
  if (submit_) submit_->setLoading(false);
  if (subject_) subject_->setFieldEnabled(true);
  if (description_) description_->setFieldEnabled(true);
  if (formError_) {
    // Read from the controller that did the work and not from controller_, which may have been
    // replaced meanwhile. The general text is used when no failure was recorded.
    const auto& failure = controller->state().createError;
    formError_->setText(failure ? failure->message : QStringLiteral("Failed to submit request"));
    formError_->show();
  }
  showSnackbar(QStringLiteral("Failed to submit request"));
}

// Builds the topic cards again with at most one open. expandedFaq_ holds an index into
// helpPopularTopics(), so it depends on the order of that list.
void HelpSupportScreen::rebuildFaq() {
  const AppThemeExtension t = appThemeTokens();
  clearHelpLayout(faqBody_);
  const auto& topics = helpPopularTopics();
  for (int i = 0; i < static_cast<int>(topics.size()); ++i) {
    const HelpTopicData& topic = topics[static_cast<std::size_t>(i)];
    const bool open = expandedFaq_ == i;
    auto* card = helpCard(this);
    card->setObjectName(QStringLiteral("helpCard"));
    auto* header = new HelpTapFrame(
        [this, i] {
          // Tapping the open topic clears the index, and tapping another moves it: with 2 open, a
          // tap on 2 closes it and a tap on 0 opens 0.
          expandedFaq_ = expandedFaq_ == i ? std::nullopt : std::optional<int>(i);
          // rebuildFaq() replaces the very header whose tap handler is running. The queued call
          // waits until that handler has returned, and Qt drops it if the screen is destroyed
          // first.
          QMetaObject::invokeMethod(this, [this] { rebuildFaq(); }, Qt::QueuedConnection);
        },
        card);
    header->setObjectName(QStringLiteral("popularTopic%1").arg(i));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new IconLabel(topic.icon, 20, topic.tint, header));
    row->addWidget(helpText(topic.question, 14, true, t.textPrimary, header), 1);
    row->addWidget(new IconLabel(open ? MaterialIcons::expandLess : MaterialIcons::expandMore, 20, t.textSecondary, header));
    card->layout()->addWidget(header);
    if (open) {
      QStringList lines;
      // Each line goes through uiText() by itself before joining, so the lookup sees single lines
      // and not the combined answer.
      for (const QString& line : topic.lines) lines << uiText(line);
      auto* answer = helpText(lines.join(QLatin1Char('\n')), 13, false, t.textSecondary, card);
      answer->setObjectName(QStringLiteral("popularTopicAnswer"));
      card->layout()->addWidget(answer);
    }
    faqBody_->addWidget(card);
  }
}

void HelpSupportScreen::showSnackbar(const QString& message) { showSnackBar(this, message, QColor(0x1E3A8A)); }

void HelpSupportScreen::makePhoneCall() {
  QUrl url;
  url.setScheme(QStringLiteral("tel"));
  // The number is set as the path, which gives the "tel:number" form without slashes.
  url.setPath(ExternalLinks::supportPhoneNumber);
  // A returned message is the text to show; an empty result leaves the screen as it is.
  if (auto message = openHelpLink(container_, url, false, QStringLiteral("Could not open phone dialer"),
                                  QStringLiteral("Error launching dialer: ")))
    showSnackbar(*message);
}

void HelpSupportScreen::openWhatsApp() {
  // The greeting is kept plain and encoded once, by the query.
  QUrl url(ExternalLinks::whatsAppClickToChat + QLatin1Char('/') + ExternalLinks::supportWhatsAppNumber);
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("text"), QStringLiteral("Hello ZorviKavro"));
  url.setQuery(query);
  if (auto message = openHelpLink(container_, url, true, QStringLiteral("Could not open WhatsApp"),
                                  QStringLiteral("Error opening WhatsApp: ")))
    showSnackbar(*message);
}

void HelpSupportScreen::sendEmail() {
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  // The address is the path of the mailto URL and the subject goes into its query, where QUrl
  // encodes the spaces.
  url.setPath(appSupportEmail());
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("subject"), QStringLiteral("ZorviKavro Support Request"));
  url.setQuery(query);
  if (auto message = openHelpLink(container_, url, false, QStringLiteral("Could not open email application"),
                                  QStringLiteral("Error sending email: ")))
    showSnackbar(*message);
}

// Chooses where to go when there is no page to return to. A stored, non-empty business id leads to
// the dashboard; missing storage, a missing id or an empty one leads to the setup.
QString HelpSupportScreen::backFallback() const {
  auto storage = container_.read(localStorageServiceProvider);
  const auto id = storage ? storage->readString(LocalStorageKeys::activeBusinessId) : std::nullopt;
  return id && !id->isEmpty() ? QStringLiteral("/dashboard") : QStringLiteral("/business-setup");
}

void HelpSupportScreen::handleBack() {
  auto* router = routing::Router::of(this);
  // A real step back comes first and is tried only when a page lies below this one. At depth 1,
  // without a router or when pop() refuses, the fallback route is handed on.
  if (router && router->depth() > 1 && router->pop()) return;
  AppBackNavigation::popOrGo(this, backFallback());
}

}  // namespace zk
