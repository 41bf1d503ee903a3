/*
 * Shows a wholesaler's marketplace settings and product visibility as two tabs, with loading,
 * error, missing-profile and wrong-business-type bodies in their place when needed. The business
 * profile arrives first; a wholesaler's id then starts the listeners for connectivity, profile,
 * settings and coupons, and their callbacks store the new value and call render. Render picks the
 * body, builds the tabs once, and has the settings page laid out anew from the editor controller's
 * state. Tiles on that page don't change the screen directly: they edit the controller's draft,
 * whose change notification leads back to render. Controller calls that follow from rendering are
 * put off to the next turn of the event loop.
 */
#include "features/marketplace/presentation/screens/manage_marketplace_visibility_screen.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/constants/route_constants.h"
#include "core/errors/error_handler.h"
#include "core/navigation/app_back_navigation.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/providers/navigation_business_profile_provider.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/utils/field_input_formatters.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/loading_shimmer.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "features/marketplace/presentation/screens/marketplace_product_visibility_tab.h"
#include "features/marketplace/presentation/widgets/marketplace_seller_tiles.h"
#include "platform/async/fire_and_forget.h"
#include "shared/models/business_categories.h"

namespace zk {

namespace {

struct ApprovalLook {
  QString pill;
  QColor color;
};

// A code other than the three tested here, the empty string included, gives "Not requested" in the
// info colour, so the header has a pill even for an unknown status.
ApprovalLook approvalLook(const QString& code, const AppThemeExtension& t) {
  if (code == QLatin1String("pending")) return {uiText("Approval pending"), t.warning};
  if (code == QLatin1String("approved")) return {uiText("Approved"), t.success};
  if (code == QLatin1String("rejected")) return {uiText("Rejected"), t.error};
  return {uiText("Not requested"), t.info};
}

// The code is normalized before it is turned into a label. A normalized "monday" is split into "m"
// and "onday", joined again as "Monday" and passed to uiText; "none" has its own branch.
QString weeklyOffDayLabel(const QString& code) {
  const QString c = MarketplaceWeeklyOffDays::normalize(code);
  if (c == QLatin1String("none")) return uiText("None");
  return uiText(c.left(1).toUpper() + c.mid(1));
}

// The comparison is made on the normalized code, and a result other than "percentage" is labelled
// "Fixed".
QString packingChargeLabel(const QString& code) {
  return MarketplacePackingChargeTypes::normalize(code) == QLatin1String("percentage") ? uiText("Percentage")
                                                                                         : uiText("Fixed");
}

// One row of a settings card skeleton: an icon block, two text bars and a switch- or
// button-sized block.
QWidget* settingsRowSkeleton(bool wideTrailing, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, 12, 16, 12);
  line->setSpacing(12);
  line->addWidget(new ShimmerBox(40, 40, 12, row), 0, Qt::AlignVCenter);
  auto* text = new QVBoxLayout();
  text->setSpacing(6);
  text->addWidget(sellerShimmerBar(55, 12, row));
  text->addWidget(sellerShimmerBar(80, 10, row));
  line->addLayout(text, 1);
  // The block at the right stands in for a button (92 by 36) or a switch (56 by 28), so the
  // skeleton row takes about the space of the tile that replaces it.
  line->addWidget(wideTrailing ? new ShimmerBox(92, 36, 10, row) : new ShimmerBox(56, 28, 14, row), 0, Qt::AlignVCenter);
  return row;
}

// The rows are created without a parent and handed to sellerGroup, the same helper that makes the
// real approval card. The row count imitates the card being stood in for: one row for the approval
// card and the save panel, two or three for the sections.
QWidget* settingsCardSkeleton(int rows, bool wideTrailing, QWidget* parent) {
  QList<QWidget*> list;
  for (int i = 0; i < rows; ++i) list << settingsRowSkeleton(wideTrailing, nullptr);
  QFrame* card = sellerGroup(list, parent);
  card->setObjectName(QStringLiteral("sellerGroup"));
  return card;
}

// The placeholder of the whole screen, in its shape: tab bar, header, approval card, the
// two columns of sections (one under the other when narrow) and the save panel.
class ManageLoadingSkeleton : public QWidget {
 public:
  // Builds the widgets once and keeps pointers to the parts that depend on the width. Later size
  // changes go through arrange, which hides or moves these parts and creates nothing new.
  explicit ManageLoadingSkeleton(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("marketplaceLoadingView"));
    const AppThemeExtension t = appThemeTokens();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* tabBar = new QWidget(this);
    tabBar->setAttribute(Qt::WA_StyledBackground, true);
    tabBar->setStyleSheet(QStringLiteral("background:%1;").arg(t.surface.name()));
    auto* tabs = new QHBoxLayout(tabBar);
    tabs->setContentsMargins(20, 8, 20, 8);
    tabs->setSpacing(12);
    tabs->addWidget(new ShimmerBox(std::nullopt, 34, 8, tabBar));
    tabs->addWidget(new ShimmerBox(std::nullopt, 34, 8, tabBar));
    col->addWidget(tabBar);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget();
    auto* outer = new QHBoxLayout(page);
    // These margins and the maximum width of 1180 below are those renderSettingsPage uses, so the
    // content keeps its edges when the real page takes the skeleton's place.
    outer->setContentsMargins(20, 16, 20, 30);
    auto* list = new QWidget(page);
    list->setMaximumWidth(1180);
    outer->addWidget(list);
    scroll->setWidget(page);
    col->addWidget(scroll, 1);
    auto* body = new QVBoxLayout(list);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(16);

    auto* header = new QHBoxLayout();
    auto* headText = new QVBoxLayout();
    headText->setSpacing(8);
    headText->addWidget(sellerShimmerBar(36, 26, list));
    headText->addWidget(sellerShimmerBar(52, 14, list));
    auto* pillBox = new QWidget(list);
    auto* pills = new SellerWrapLayout(8, 8, pillBox);
    // Four pills of different widths in a wrapping layout, so on a narrow screen they flow onto a
    // second line as the header's real pills do.
    for (int w : {120, 90, 130, 110}) pills->addWidget(new ShimmerBox(w, 26, 13, pillBox));
    headText->addWidget(pillBox);
    header->addLayout(headText, 1);
    square_ = new ShimmerBox(96, 96, 18, list);
    header->addWidget(square_, 0, Qt::AlignTop);
    body->addLayout(header);
    body->addWidget(settingsCardSkeleton(1, false, list));

    sections_ = new QGridLayout();
    sections_->setHorizontalSpacing(16);
    sections_->setVerticalSpacing(16);
    // The columns are only created and filled here. They get their grid cells from arrange, which
    // is why both pointers are stored.
    for (int c = 0; c < 2; ++c) {
      auto* column = new QWidget(list);
      auto* cards = new QVBoxLayout(column);
      cards->setContentsMargins(0, 0, 0, 0);
      cards->setSpacing(16);
      for (int rows : {2, 3, 2}) cards->addWidget(settingsCardSkeleton(rows, false, column));
      columns_[c] = column;
    }
    body->addLayout(sections_);
    body->addWidget(settingsCardSkeleton(1, true, list));
    body->addStretch(1);
    // Has to come last: arrange uses square_, sections_ and both columns_ without null checks, and
    // the columns have no place in the grid until it has run.
    arrange(width());
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    // Takes off the page's 20 pixel margin on each side, so arrange compares the width left for
    // the content. A widget 940 wide passes 900.
    arrange(e->size().width() - 40);
  }

 private:
  // Applies the two breakpoints to the content width. At 519 the header square is hidden and at
  // 520 it shows; at 899 the second column sits under the first, in row 1 and column 0, and at 900
  // beside it, in row 0 and column 1.
  void arrange(int available) {
    square_->setVisible(available >= 520);
    const bool twoColumns = available >= 900;
    // Both columns leave the grid before they are added again, because the second one may change
    // its cell and a widget should have one entry in a layout.
    sections_->removeWidget(columns_[0]);
    sections_->removeWidget(columns_[1]);
    sections_->addWidget(columns_[0], 0, 0);
    sections_->addWidget(columns_[1], twoColumns ? 0 : 1, twoColumns ? 1 : 0);
    sections_->setColumnStretch(0, 1);
    // With a single column the stretch of grid column 1 goes back to 0. Left at 1, the empty grid
    // column would still claim its share of the width.
    sections_->setColumnStretch(1, twoColumns ? 1 : 0);
  }

  QWidget* square_ = nullptr;
  QGridLayout* sections_ = nullptr;
  QWidget* columns_[2] = {nullptr, nullptr};
};

QWidget* manageLoadingView(QWidget* parent) { return new ManageLoadingSkeleton(parent); }

}  // namespace

// The order matters: the layout and the skeleton body exist before the profile listener is added,
// because Fire::Immediately can run onBusiness inside the listen call, and that may already
// replace the body.
ManageMarketplaceVisibilityScreen::ManageMarketplaceVisibilityScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("manageMarketplaceScreen"));
  (new BackPressScope(RouteConstants::settings, this))->hide();
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);
  setBody(manageLoadingView(this));
  container_.listen(navigationBusinessProfileProvider, this,
                    [this](const AsyncValue<std::optional<BusinessProfile>>& v) { onBusiness(v); }, Fire::Immediately);
}

// Swaps what fills the screen. The old body is deleted through the event loop and not at once,
// since the call can come from a button inside it, such as the retry action of the error view.
// Callers that replace the tabs with another view also clear contentBuilt_, so that render builds
// the tabs anew later.
void ManageMarketplaceVisibilityScreen::setBody(QWidget* widget) {
  if (body_) body_->deleteLater();
  body_ = widget;
  root_->addWidget(widget);
}

// Decides whether the settings may be shown at all. While the profile is loading the present body
// stays, be it the skeleton or the tabs. An error, a missing profile and a business that isn't a
// wholesaler each get a view of their own and end here; a wholesaler goes on to render.
void ManageMarketplaceVisibilityScreen::onBusiness(const AsyncValue<std::optional<BusinessProfile>>& value) {
  if (value.isLoading()) return;
  if (value.hasError()) {
    contentBuilt_ = false;
    setBody(new AppErrorView(ErrorHandler::handle(value.error()).message, {}, this));
    return;
  }
  const std::optional<BusinessProfile>& profile = value.value();
  if (!profile) {
    contentBuilt_ = false;
    setBody(new AppEmptyState(uiText("Business profile missing"),
                              uiText("Complete business setup before managing marketplace."), SellerIcons::storefront,
                              std::nullopt, {}, this));
    return;
  }
  if (profile->businessType != QLatin1String("wholesaler")) {
    contentBuilt_ = false;
    auto* view = new AppEmptyState(uiText("Wholesalers only"), uiText("Marketplace settings are available for wholesalers only."),
                                   SellerIcons::storefront, uiText("Go to Dashboard"),
                                   [this] { RouteBackSource::goWithSource(this, RouteConstants::dashboard); }, this);
    view->setObjectName(QStringLiteral("marketplaceWholesalersOnly"));
    setBody(view);
    return;
  }
  // Compares ids, so a repeated profile of the same business, for example with a new city,
  // refreshes business_ and renders without adding the listeners a second time.
  const bool first = !business_ || business_->businessId != profile->businessId;
  // Stored before startWholesaler, because the listeners started there can call render at once and
  // render returns early without a business.
  business_ = *profile;
  if (first) startWholesaler(*profile);
  render();
}

// Connects the screen to the data of one business. The two controllers are read first: the
// listeners below fire immediately and call render, which does nothing without editor_ and uses
// visibility_ once it builds the tabs.
void ManageMarketplaceVisibilityScreen::startWholesaler(const BusinessProfile& business) {
  const QString id = business.businessId;
  editor_ = container_.read(manageMarketplaceSettingsControllerProvider);
  visibility_ = container_.read(marketplaceVisibilityControllerProvider);
  container_.listen(marketplaceVisibilityOnlineProvider, this, [this](const AsyncValue<bool>& v) {
    // A loading or failed connectivity value leaves the last known one in place, so a short gap in
    // the reports doesn't lock the form.
    if (v.hasValue()) online_ = v.value();
    render();
  }, Fire::Immediately);
  // The whole AsyncValue is kept, not just its content, because render treats error, no value yet
  // and value as three different cases. The same holds for the settings below.
  container_.listen(marketplaceProfileProvider(id), this, [this](const AsyncValue<MarketplaceProfile>& v) {
    profile_ = v;
    render();
  }, Fire::Immediately);
  container_.listen(marketplaceSettingsProvider(id), this, [this](const AsyncValue<MarketplaceSettings>& v) {
    settings_ = v;
    render();
  }, Fire::Immediately);
  // Coupons don't take part in render's decision about the body. Until they have a value, the
  // coupon section shows loading texts while the rest of the page works.
  container_.listen(marketplaceCouponsProvider(id), this, [this](const AsyncValue<std::vector<MarketplaceCoupon>>& v) {
    coupons_ = v;
    render();
  }, Fire::Immediately);
  // The two controller listeners don't fire at once, unlike those above; they report later
  // changes, and render reads the present state directly from the controllers.
  container_.listen(manageMarketplaceSettingsControllerProvider, this,
                    [this](const ManageMarketplaceSettingsState& s) { onEditorState(s); });
  container_.listen(marketplaceVisibilityControllerProvider, this,
                    [this](const MarketplaceVisibilityState& s) { onVisibilityState(s); });
  // Taken as the starting point for onEditorState, so a message that is already in the state now
  // is the previous value, not an empty one, when the first change is compared with it.
  lastEditor_ = editor_->state();
}

// Turns a change of the editor's messages into a notice and then draws the page. The state before
// this one is copied out first, since sellerNewNotice needs the old and new messages side by side
// to tell whether there is something to show.
void ManageMarketplaceVisibilityScreen::onEditorState(const ManageMarketplaceSettingsState& state) {
  const ManageMarketplaceSettingsState previous = lastEditor_;
  lastEditor_ = state;
  if (showSellerNotice(this, sellerNewNotice(previous.errorMessage, previous.successMessage, state.errorMessage,
                                              state.successMessage))) {
    // Clearing the messages changes the controller again, so it waits for the event loop and
    // doesn't run inside the notification that is being handled now.
    QTimer::singleShot(0, this, [this] {
      if (editor_) editor_->clearMessages();
    });
  }
  render();
}

// Same pattern as onEditorState for the visibility controller, but only its error text and success
// text are remembered between calls, not the whole state. The product tab is updated before the
// settings page, which shows product counts and the approval request from the same state.
void ManageMarketplaceVisibilityScreen::onVisibilityState(const MarketplaceVisibilityState& state) {
  const std::optional<QString> error = state.error ? std::optional<QString>(state.error->message) : std::nullopt;
  const std::optional<SellerNotice> notice =
      sellerNewNotice(lastVisibilityError_, lastVisibilitySuccess_, error, state.successMessage);
  lastVisibilityError_ = error;
  lastVisibilitySuccess_ = state.successMessage;
  if (showSellerNotice(this, notice)) {
    QTimer::singleShot(0, this, [this] {
      if (visibility_) visibility_->clearMessages();
      // Both remembered texts are dropped along with the controller's messages, so the next
      // comparison starts from nothing and the same text can count as new again.
      lastVisibilityError_.reset();
      lastVisibilitySuccess_.reset();
    });
  }
  if (productTab_) productTab_->render(state, online());
  render();
}

// Runs the controller work that follows a render in a later turn of the event loop, because these
// calls can change the very states whose listeners lead to render. It is queued again by later
// renders, so initialize, setOffline and hydrate are regularly called with values they have
// already had.
void ManageMarketplaceVisibilityScreen::afterFrame() {
  QPointer<ManageMarketplaceVisibilityScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    // Checked again when the timer fires, as the state may have moved on since the call was
    // queued.
    if (!self || !self->business_ || !self->visibility_) return;
    // A copy, so the calls below work with one consistent profile even if business_ is replaced
    // while they run.
    const BusinessProfile b = *self->business_;
    fireAndForget(self->visibility_->initialize(b.businessId), QStringLiteral("Marketplace products"));
    if (self->editor_) self->editor_->setOffline(!self->online());
    // Passes the stored settings to the editor, but only once they have loaded. The online flag is
    // set just before, so the editor already knows it when the settings arrive.
    if (self->settings_.hasValue() && self->editor_) self->editor_->hydrate(self->settings_.value());
    // Default settings are asked for once per business and only when the connection is known to be
    // up; an unknown state counts as not online. When the connection comes back, the listener
    // renders, this code runs again and the request is made then.
    if (self->online_ != true || self->ensuredFor_ == b.businessId) return;
    // Marked before the request starts, so renders that happen while it is under way don't start
    // another one. A failed request isn't repeated for the same business, as the mark stays.
    self->ensuredFor_ = b.businessId;
    fireAndForget(self->editor_->ensureDefaultSettings(b.approvalStatus, b.businessId, b.ownerUid),
                  QStringLiteral("Marketplace default settings"));
  });
}

// The one place that picks between error view, waiting and tabs. Errors come first, then missing
// values, then the one-time building of the tabs, and last the refresh of the settings page.
// Callers may call it at any time, since it returns when no business or editor is there yet.
void ManageMarketplaceVisibilityScreen::render() {
  if (!business_ || !editor_) return;
  if (profile_.hasError() || settings_.hasError()) {
    // The tabs are about to be replaced, so they must be built again once the data is back.
    // shownTab_ is left alone and brings the user back to the same tab.
    contentBuilt_ = false;
    // If both have failed, the profile's error is shown and retried first. The retry invalidates
    // just the provider that failed, and the settings' error can then show in its turn.
    const bool profileFailed = profile_.hasError();
    const QString id = business_->businessId;
    const std::exception_ptr error = profileFailed ? profile_.error() : settings_.error();
    setBody(new AppErrorView(ErrorHandler::handle(error).message, [this, profileFailed, id] {
      if (profileFailed) container_.invalidate(marketplaceProfileProvider(id));
      else container_.invalidate(marketplaceSettingsProvider(id));
    }, this));
    return;
  }
  if (!profile_.hasValue() || !settings_.hasValue()) {
    // Once the tabs stand, a value that is loading again, as the profile does after a save, leaves
    // them on screen. Before that, the skeleton stays and afterFrame still runs, so products and
    // default settings are requested without waiting for profile and settings to load.
    if (contentBuilt_) return;
    afterFrame();
    return;
  }
  // Built once and kept, so the product tab keeps its widgets through later renders. Only the page
  // inside settingsScroll_ is replaced each time.
  if (!contentBuilt_) {
    contentBuilt_ = true;
    const AppThemeExtension t = appThemeTokens();
    auto* column = new QWidget();
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* bar = new QWidget(column);
    bar->setStyleSheet(QStringLiteral("background:%1;").arg(t.surface.name()));
    auto* barLine = new QHBoxLayout(bar);
    barLine->setContentsMargins(20, 0, 20, 0);
    const auto tabButton = [&](const QString& text, const QString& name, int index) {
      auto* b = new QPushButton(text, bar);
      b->setObjectName(name);
      b->setCheckable(true);
      b->setCursor(Qt::PointingHandCursor);
      connect(b, &QPushButton::clicked, this, [this, index] { showTab(index); });
      barLine->addWidget(b, 1);
      return b;
    };
    settingsTabButton_ = tabButton(uiText("Marketplace Settings"), QStringLiteral("marketplaceSettingsTabButton"), 0);
    productTabButton_ = tabButton(uiText("Product Visibility"), QStringLiteral("productVisibilityTabButton"), 1);
    col->addWidget(bar);
    pages_ = new QStackedWidget(column);
    // Stays empty here; renderSettingsPage puts the first page in at the end of this same render.
    settingsScroll_ = new QScrollArea(pages_);
    settingsScroll_->setObjectName(QStringLiteral("marketplaceSettingsPage"));
    settingsScroll_->setWidgetResizable(true);
    settingsScroll_->setFrameShape(QFrame::NoFrame);
    pages_->addWidget(settingsScroll_);
    auto* productScroll = new QScrollArea(pages_);
    productScroll->setWidgetResizable(true);
    productScroll->setFrameShape(QFrame::NoFrame);
    // Its later updates come from onVisibilityState, which hands it each new state.
    productTab_ = new MarketplaceProductVisibilityTab(container_, business_->businessId, visibility_, productScroll);
    productScroll->setWidget(productTab_);
    pages_->addWidget(productScroll);
    col->addWidget(pages_, 1);
    // Wraps both tabs, so leaving from either is covered. Its task drops the editor's draft, and
    // its first callback goes back, with the settings route as the target when there is nothing to
    // pop.
    guard_ = new UnsavedChangesGuard(column, [this] { AppBackNavigation::popOrGo(this, RouteConstants::settings); },
                                     false, [this]() -> QCoro::Task<void> {
                                       if (editor_) editor_->resetChanges();
                                       co_return;
                                     });
    setBody(guard_);
    // Applies the tab chosen earlier, which matters when the tabs are built again after an error
    // view.
    showTab(shownTab_);
    // Filled once by hand, because the visibility listener reports only changes and the state may
    // be complete already.
    productTab_->render(visibility_->state(), online());
  }
  // Follows the draft on each pass that gets this far, so the guard is armed by the first edit and
  // disarmed when the editor reports no changes after a save or reset.
  guard_->setHasUnsavedChanges(editor_->state().isDirty());
  renderSettingsPage();
  afterFrame();
}

// Index 0 is the settings tab and 1 the product tab, in the order the pages were added to the
// stack. The index is stored before the check for pages_, so a call made before the tabs exist
// still takes effect when render builds them.
void ManageMarketplaceVisibilityScreen::showTab(int index) {
  shownTab_ = index;
  if (!pages_) return;
  pages_->setCurrentIndex(index);
  const AppThemeExtension t = appThemeTokens();
  for (QPushButton* b : {settingsTabButton_, productTabButton_}) {
    // True for the settings button when the index is 0 and for the product button otherwise. With
    // index 1 the settings button gives true == false, so not selected, and the product button
    // false == false, so selected.
    const bool selected = (b == settingsTabButton_) == (index == 0);
    // A click on a checkable button flips its state by itself. Setting it here keeps the active
    // tab checked when it is clicked a second time.
    b->setChecked(selected);
    b->setStyleSheet(QStringLiteral("QPushButton { border:none; border-bottom:3px solid %1; padding:12px; font-size:14px;"
                                    " font-weight:%2; color:%3; background:transparent; }")
                         .arg(selected ? t.primary.name() : QStringLiteral("transparent"),
                              selected ? QStringLiteral("800") : QStringLiteral("600"),
                              (selected ? t.primary : t.textSecondary).name()));
  }
}

void ManageMarketplaceVisibilityScreen::switchToProductTab() { showTab(1); }

// Lays the page out again only when the width crosses 940, which is the 900 that sectionColumns
// asks for plus 40 of margins. Going from 930 to 950 rebuilds; going from 950 to 1200 doesn't, as
// the layouts stretch by themselves. Both numbers have to change together.
void ManageMarketplaceVisibilityScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool wide = width() >= 940;
  if (contentBuilt_ && (lastLayoutWidth_ >= 940) != wide) renderSettingsPage();
}

// Builds a complete new page from the editor's state and swaps it in, so sections can appear or
// vanish with a setting without being updated one by one. As an edit of the draft can lead here
// after each typed character, whatever lives in the old widgets (typed text, focus, cursor, scroll
// position) is carried over by hand.
void ManageMarketplaceVisibilityScreen::renderSettingsPage() {
  // While the profile reloads (after a save) the page stays as it is; it is laid out again
  // when the profile is back.
  if (!settingsScroll_ || !settings_.hasValue() || !profile_.hasValue()) return;
  const ManageMarketplaceSettingsState& state = editor_->state();
  // Typed text is valid for one form revision. When the controller gives a new one, the remembered
  // texts are dropped and the fields show the values of the settings again.
  if (state.formRevision != typedRevision_) {
    typed_.clear();
    typedRevision_ = state.formRevision;
  }
  // Keep what is being typed: the focused field, its cursor and the scroll.
  QString focusedKey;
  // Stays -1 unless a line edit has the focus, and then no cursor position is put back.
  int cursor = -1;
  if (QWidget* f = QApplication::focusWidget(); f && settingsScroll_->isAncestorOf(f)) {
    // The name is remembered, not the pointer, because the widget itself is replaced. A focused
    // widget without an object name can't be found again and loses the focus.
    focusedKey = f->objectName();
    if (auto* line = qobject_cast<QLineEdit*>(f)) cursor = line->cursorPosition();
  }
  const int scroll = settingsScroll_->verticalScrollBar()->value();
  // The draft if there is one, else the stored settings. The sections get this value, so a switch
  // that reveals more rows does so right away, before anything is saved.
  const MarketplaceSettings shown = state.editedSettings.value_or(settings_.value());
  // Fields are locked while a save runs as well as offline, so the draft can't change through them
  // in the middle of a save.
  const bool canEdit = online() && !state.isSaving;
  const AppThemeExtension t = appThemeTokens();

  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("marketplaceSettingsContent"));
  page->setStyleSheet(QStringLiteral("QWidget#marketplaceSettingsContent { background:%1; }").arg(t.background.name()));
  auto* outer = new QHBoxLayout(page);
  outer->setContentsMargins(20, 16, 20, 30);
  auto* inner = new QWidget(page);
  inner->setMaximumWidth(1180);
  outer->addWidget(inner);
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(buildHeader(shown));
  if (!online()) {
    col->addSpacing(12);
    col->addWidget(sellerOfflineBanner(uiText("Go online to update marketplace settings."), inner));
  }
  col->addSpacing(16);
  col->addWidget(buildApprovalCard());
  // This looks at the status in the settings, as the visibility switch does, while the approval
  // card above and the header's approval pill take theirs from the marketplace profile.
  if (shown.approvalStatus != MarketplaceApprovalStatuses::approved) {
    col->addSpacing(12);
    QWidget* notice = sellerGroup({sellerNoticeRow(SellerIcons::info, t.info, uiText("Approval required"),
                                                   uiText("Your shop will be visible only after admin approval."))},
                                  inner);
    notice->setObjectName(QStringLiteral("approvalVisibilityNotice"));
    col->addWidget(notice);
  }
  col->addSpacing(16);
  col->addWidget(buildSections(shown, canEdit));
  col->addSpacing(16);
  col->addWidget(buildSavePanel(state));
  col->addStretch(1);

  // QScrollArea deletes its present widget at once when setWidget gets another one. Taking the old
  // page out first and deleting it later keeps it alive until the signal of the field or switch
  // that caused this rebuild has returned.
  QWidget* old = settingsScroll_->takeWidget();
  settingsScroll_->setWidget(page);
  if (old) old->deleteLater();
  // Done after the new page is in place, since the scroll bar's range belongs to the page it
  // shows.
  settingsScroll_->verticalScrollBar()->setValue(scroll);
  if (!focusedKey.isEmpty()) {
    if (auto* again = page->findChild<QWidget*>(focusedKey)) {
      again->setFocus();
      if (auto* line = qobject_cast<QLineEdit*>(again); line && cursor >= 0) line->setCursorPosition(cursor);
      if (auto* text = qobject_cast<QPlainTextEdit*>(again)) text->moveCursor(QTextCursor::End);
    }
  }
}

// Mixes three sources: name, category and place come from the business profile, the approval pill
// from the marketplace profile, and the visibility pill from the settings being edited.
QWidget* ManageMarketplaceVisibilityScreen::buildHeader(const MarketplaceSettings& shown) {
  const AppThemeExtension t = appThemeTokens();
  auto* header = new QWidget();
  auto* line = new QHBoxLayout(header);
  line->setContentsMargins(0, 0, 0, 0);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(4);
  auto* title = sellerLabel(uiText("Manage Marketplace"), 25, 700, t.textPrimary, header);
  title->setObjectName(QStringLiteral("manageMarketplaceTitle"));
  texts->addWidget(title);
  texts->addWidget(sellerLabel(uiText("Control how retailers see and order from your shop."), 13, 400, t.textSecondary, header));
  auto* pills = new QWidget(header);
  pills->setObjectName(QStringLiteral("marketplaceHeaderPills"));
  auto* pillRow = new SellerWrapLayout(8, 8, pills);
  pillRow->setContentsMargins(0, 8, 0, 0);
  const QColor blue(0xFF2563EB);
  const ApprovalLook look = approvalLook(profile_.hasValue() ? profile_.value().approvalStatus : QString(), t);
  // The name's pill holds at most 360 pixels of it, cut with "…" after (the whole name in its
  // tooltip): a name as long as a profile takes stays inside the narrowest window.
  auto* namePill = sellerPill(business_->businessName, blue, pills);
  // Measured with the pill's own font, so the limit is in pixels and not in characters: a name of
  // narrow letters may show more of them than one of wide letters. A name that fits comes back
  // unchanged and gets no tooltip.
  const QString shortName = namePill->fontMetrics().elidedText(business_->businessName, Qt::ElideRight, 360);
  if (shortName != business_->businessName) {
    namePill->setText(shortName);
    namePill->setToolTip(business_->businessName);
  }
  namePill->setObjectName(QStringLiteral("headerBusinessNamePill"));
  pillRow->addWidget(namePill);
  pillRow->addWidget(sellerPill(uiText(BusinessCategories::labelFor(business_->category)), t.textSecondary, pills));
  pillRow->addWidget(sellerPill(business_->city + QStringLiteral(", ") + business_->state, blue, pills));
  auto* approval = sellerPill(look.pill, look.color, pills);
  approval->setObjectName(QStringLiteral("headerApprovalPill"));
  pillRow->addWidget(approval);
  // Uses the draft when there is one, so the pill changes as soon as the visibility switch is
  // moved and goes back on a reset.
  auto* visible = shown.isApprovedAndVisible() ? sellerPill(uiText("Visible"), t.success, pills)
                                               : sellerPill(uiText("Hidden"), t.textSecondary, pills);
  visible->setObjectName(QStringLiteral("headerVisibilityPill"));
  pillRow->addWidget(visible);
  texts->addWidget(pills);
  line->addLayout(texts, 1);
  auto* art = new QLabel(header);
  art->setFixedSize(96, 96);
  art->setAlignment(Qt::AlignCenter);
  art->setPixmap(materialIconPixmap(SellerIcons::storefront, 44, t.primary));
  art->setStyleSheet(QStringLiteral("background:%1; border:1px solid %2; border-radius:48px;")
                         .arg(t.surface.name(), t.border.name()));
  line->addWidget(art, 0, Qt::AlignTop);
  return header;
}

QWidget* ManageMarketplaceVisibilityScreen::approvalBusinessIdRow(const QString& businessId) {
  const AppThemeExtension t = appThemeTokens();
  auto* box = new QWidget();
  box->setObjectName(QStringLiteral("approvalBusinessIdRow"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(16, 10, 16, 12);
  col->setSpacing(3);
  col->addWidget(sellerLabel(uiText("Business ID for approval"), 12, 600, t.textSecondary, box));
  auto* id = sellerLabel(businessId, 14, 700, t.textPrimary, box);
  id->setObjectName(QStringLiteral("approvalBusinessId"));
  id->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  id->setCursor(Qt::IBeamCursor);
  col->addWidget(id);
  auto* hint = sellerLabel(uiText("Give this ID to whoever approves shops on your shared server."), 12, 400,
                           t.textSecondary, box);
  hint->setWordWrap(true);
  col->addWidget(hint);
  return box;
}

// Starts with the texts for a shop that hasn't asked for approval and lets the known codes
// override them. Pending and approved also set a pill as the trailing widget; where none is set, a
// request button is made, so a rejected shop can ask again. An unknown code keeps the starting
// texts.
QWidget* ManageMarketplaceVisibilityScreen::buildApprovalCard() {
  const AppThemeExtension t = appThemeTokens();
  const MarketplaceProfile& p = profile_.value();
  const QString code = p.approvalStatus;
  char16_t icon = SellerIcons::shield;
  QColor accent = t.info;
  QString title = uiText("Marketplace approval required");
  QString message = uiText("Request approval to make your shop visible to retailers.");
  QWidget* trailing = nullptr;
  QString buttonLabel = uiText("Request Approval");
  if (code == QLatin1String("pending")) {
    icon = SellerIcons::hourglass;
    accent = t.warning;
    title = uiText("Approval pending");
    message = uiText("Your marketplace profile is under admin review.");
    trailing = sellerPill(uiText("Approval pending"), t.warning);
  } else if (code == QLatin1String("approved")) {
    icon = SellerIcons::verified;
    accent = t.success;
    title = uiText("Marketplace approved");
    message = uiText("Your shop can be visible to retailers.");
    trailing = sellerPill(uiText("Approved"), t.success);
  } else if (code == QLatin1String("rejected")) {
    icon = SellerIcons::errorOutline;
    accent = t.error;
    title = uiText("Approval rejected");
    // A reason that is absent or made of spaces only counts as none, and the general advice is
    // shown in its place.
    const QString reason = p.rejectionReason.value_or(QString()).trimmed();
    message = reason.isEmpty() ? uiText("Review your business details and request approval again.") : reason;
    buttonLabel = uiText("Request Again");
  }
  if (!trailing) {
    const bool requesting = visibility_->state().isRequestingApproval;
    // The button gets its action only for the two statuses that allow a request. With any other
    // code that reaches this point the button is shown but has nothing to run; the same goes for
    // offline and for a request already under way.
    const bool enabled = online() && !requesting &&
                         (code == QLatin1String("not_requested") || code == QLatin1String("rejected"));
    auto* button = new AppButton(buttonLabel, {}, SellerIcons::send);
    button->setObjectName(QStringLiteral("requestApprovalButton"));
    button->setIconBusy(requesting);
    if (enabled) {
      // The action holds its own copy, so it sends the profile this card was built with, whatever
      // happens to business_ before the press.
      const BusinessProfile business = *business_;
      button->setOnPressed([this, business] {
        fireAndForget(visibility_->requestApproval(business), QStringLiteral("Marketplace approval request"));
      });
    }
    trailing = button;
  }
  const bool requesting = visibility_->state().isRequestingApproval;
  // While a request runs, this text replaces the one chosen for the status; title and icon stay.
  if (requesting) message = uiText("Sending your approval request...");
  QWidget* row = sellerRow(icon, accent, title, message, trailing);
  row->setObjectName(QStringLiteral("approvalStatusRow"));
  QList<QWidget*> rows{row};
  // The operator approves by the business's full id: the owner reads it
  // here (and may copy it) to pass it on.
  if (code != QLatin1String("approved")) rows.push_back(approvalBusinessIdRow(business_->businessId));
  // The id row follows the status row in the same card for pending, rejected and not requested
  // shops, and goes away once the profile says approved.
  QFrame* card = sellerGroup(rows);
  card->setObjectName(QStringLiteral("sellerGroup"));
  return card;
}

// The tile builders the sections of the settings tab share: a tile edits the draft, and a text
// tile keeps its typed text across rebuilds.
struct ManageMarketplaceVisibilityScreen::SectionTiles {
  // Hands a change to the controller as a function from draft to draft, so a tile never needs a
  // copy of the settings of its own that could grow stale.
  std::function<void(MarketplaceSettingsUpdater)> edit;
  // Gives the text a field should show: what was typed in this revision if there is some, else the
  // stored value passed in.
  std::function<QString(const QString& key, const QString& stored)> textOf;
  // Makes the callback that records a field's typed text under its key, from where textOf reads it
  // at the next rebuild.
  std::function<std::function<void(const QString&)>(const QString& key)> remember;
  // A reference, so this object must not outlive the building of the sections. The callbacks made
  // below therefore copy what they need, such as edit and set, and don't capture this.
  const ManageMarketplaceSettingsState& state;
  bool canEdit;
  QString currency;
  AppThemeExtension theme;

  std::optional<QString> errorOf(const char* key) const {
    return state.validationErrors.message(QString::fromLatin1(key));
  }
  // The draft edit that stores one typed or chosen value with `set`.
  template <typename Set>
  auto applying(Set set) const {
    // Turns a setter into a callback for one value. With a setter for minimumOrderQuantity,
    // calling the result with 5 sends the controller an updater that takes the draft by value,
    // writes 5 and returns it; the other fields pass through unchanged. The callback outlives this
    // object, hence the copy of edit.
    return [edit = edit, set](auto value) {
      edit([set, value](MarketplaceSettings d) {
        set(d, value);
        return d;
      });
    };
  }
  // A text tile of the current revision: the typed text survives rebuilds and goes to `apply`.
  QWidget* fieldTile(SellerTextFieldLook look, const QString& stored, std::function<void(const QString&)> apply) const {
    // The typed text wins over the stored one. Someone halfway through "12.50" has typed "12." at
    // one point, and formatting the stored number again at that moment could take the dot away.
    look.text = textOf(look.fieldKey, stored);
    look.error = state.validationErrors.message(look.fieldKey);
    auto keep = remember(look.fieldKey);
    // The text is recorded before it is applied. Applying changes the draft and can rebuild the
    // page during the call, and the rebuild reads the recorded text; the other way round it would
    // show the text as it was one key earlier.
    look.onChanged = [keep, apply](const QString& text) {
      keep(text);
      apply(text);
    };
    return sellerTextFieldTile(look);
  }
  // The head every tile shares: key, icon badge, title, subtitle and whether it takes edits.
  template <typename Look>
  static Look withHead(Look l, const char* key, char16_t icon, const QColor& accent, const QString& title,
                       const QString& subtitle, bool enabled) {
    // The key does three jobs for a text field: it looks up the validation message, names the
    // remembered text and identifies the tile. It has to be unique on the page and equal to the
    // key the controller's validation uses.
    l.fieldKey = QString::fromLatin1(key);
    l.icon = icon;
    l.accent = accent;
    l.title = title;
    l.subtitle = subtitle;
    l.enabled = enabled;
    return l;
  }
  static SellerTextFieldLook look(const char* key, char16_t icon, const QColor& accent, const QString& title,
                                  const QString& subtitle, bool enabled) {
    return withHead(SellerTextFieldLook{}, key, icon, accent, title, subtitle, enabled);
  }
  // The number is shown through sellerFormatNumber and read back through sellerUpdateDouble, which
  // gets the draft setter. Whether the field is enabled is a parameter of its own, because some
  // amounts depend on another switch as well as on canEdit.
  QWidget* moneyField(const char* key, char16_t icon, const QColor& accent, const QString& title,
                      const QString& subtitle, double value, bool enabled, const QString& prefix, const QString& suffix,
                      std::function<void(MarketplaceSettings&, double)> set) const {
    SellerTextFieldLook l = look(key, icon, accent, title, subtitle, enabled);
    l.formatters = sellerMoneyFormatters();
    l.prefix = prefix;
    l.suffix = suffix;
    auto store = applying(set);
    return fieldTile(l, sellerFormatNumber(value), [store](const QString& text) { sellerUpdateDouble(text, store); });
  }
  // Stores the text exactly as typed, with no parsing in between; problems with it show up through
  // the validation messages in the state. A maxLength of 0 means that no length limit is set, as
  // for the opening and closing times.
  QWidget* textField(const char* key, char16_t icon, const QColor& accent, const QString& title,
                     const QString& subtitle, const QString& value, const QString& hint, int maxLength, int maxLines,
                     std::function<void(MarketplaceSettings&, const QString&)> set) const {
    SellerTextFieldLook l = look(key, icon, accent, title, subtitle, canEdit);
    l.hint = hint;
    l.maxLines = maxLines;
    if (maxLength > 0) l.formatters = FieldInputFormatters::maxLength(maxLength);
    auto store = applying(set);
    return fieldTile(l, value, [store](const QString& text) { store(text); });
  }
  // Works with codes throughout: current, items and the value given to set are codes, and label is
  // used only for display. There is no typed text to remember, because a choice goes into the
  // draft as a whole.
  QWidget* dropdown(const char* key, char16_t icon, const QColor& accent, const QString& title, const QString& subtitle,
                    const QString& current, const QStringList& items, std::function<QString(const QString&)> label,
                    std::function<void(MarketplaceSettings&, const QString&)> set) const {
    SellerDropdownLook l = withHead(SellerDropdownLook{}, key, icon, accent, title, subtitle, canEdit);
    l.current = current;
    l.items = items;
    l.label = std::move(label);
    l.error = errorOf(key);
    auto store = applying(set);
    l.onChanged = [store](const QString& code) { store(code); };
    return sellerDropdownTile(l);
  }
  // The value shown is passed in separately from the setter, so a caller can show a switch as off
  // without changing the setting, as the visibility switch does for a shop without approval.
  QWidget* toggle(const QString& key, char16_t icon, const QColor& accent, const QString& title,
                  const QString& subtitle, bool value, bool enabled,
                  std::function<void(MarketplaceSettings&, bool)> set) const {
    auto store = applying(set);
    return sellerSwitchTile(key, icon, accent, title, subtitle, value, enabled, [store](bool v) { store(v); });
  }
  // A section's action button at the right of its own row.
  static QWidget* buttonRow(AppButton* button) {
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 8, 16, 8);
    line->addStretch(1);
    line->addWidget(button);
    return row;
  }
};

// Makes the shared callbacks, has each section built from the same settings and hands the two
// lists to sectionColumns. Pass s as the edited settings, not the stored ones, or the switches
// would jump back after each rebuild.
QWidget* ManageMarketplaceVisibilityScreen::buildSections(const MarketplaceSettings& s, bool canEdit) {
  const ManageMarketplaceSettingsState& state = editor_->state();
  const bool approved = s.approvalStatus == MarketplaceApprovalStatuses::approved;
  auto edit = [this](MarketplaceSettingsUpdater updater) {
    if (editor_) editor_->updateDraft(updater);
  };
  // A text field of the current revision: its typed text survives rebuilds.
  const auto textOf = [this](const QString& key, const QString& stored) { return typed_.value(key, stored); };
  // Writes to the screen's typed_ map and not to the tile, because the tile is gone after the next
  // rebuild.
  const auto remember = [this](const QString& key) {
    return std::function<void(const QString&)>([this, key](const QString& text) { typed_.insert(key, text); });
  };
  const QString currency = CurrencyUtils::symbol(business_->currencyCode) + QStringLiteral(" ");
  // Filled by position, so the order here must follow the order of the fields in SectionTiles.
  // Adding or moving a field there means changing this line too.
  const SectionTiles k{edit, textOf, remember, state, canEdit, currency, appThemeTokens()};

  // Two lists that also fix the order in the narrow layout, where the right list simply follows
  // the left one.
  QList<QWidget*> left;
  QList<QWidget*> right;
  left << statusSection(k, s, approved);
  left << orderSection(k, s);
  left << deliverySection(k, s);
  left << productVisibilitySection(k, s);
  right << contactSection(k, s);
  right << chargesSection(k, s);
  right << gstSection(k, s);
  right << couponsSection(k, s);
  right << businessHoursSection(k, s);
  right << orderTermsSection(k, s);
  return sectionColumns(left, right);
}

// The visibility switch shows approved && marketplaceVisible. A shop that has the setting on but
// isn't approved sees the switch off and locked, while the stored value stays on and shows again
// after approval. The other three switches don't depend on approval.
QWidget* ManageMarketplaceVisibilityScreen::statusSection(const SectionTiles& k, const MarketplaceSettings& s,
                                                          bool approved) {
  const AppThemeExtension& t = k.theme;
  const bool canEdit = k.canEdit;
  return sellerSection(
      uiText("Marketplace Status"), std::nullopt,
      {k.toggle(QStringLiteral("marketplace-visible-switch"), SellerIcons::visibility, t.primary,
                uiText("Marketplace Visible"),
                approved ? uiText("Control whether retailers can discover your shop.")
                         : uiText("Approval is required before your shop can be visible."),
                approved && s.marketplaceVisible, canEdit && approved,
                [](MarketplaceSettings& d, bool v) { d.marketplaceVisible = v; }),
       k.toggle(QStringLiteral("accept-orders-switch"), SellerIcons::shoppingBag, t.primary, uiText("Accept Orders"),
                s.acceptOrders ? uiText("Retailers can place orders from your shop.")
                               : uiText("Retailers can browse your shop, but ordering will be disabled."),
                s.acceptOrders, canEdit, [](MarketplaceSettings& d, bool v) { d.acceptOrders = v; }),
       k.toggle({}, SellerIcons::inventory, t.warning, uiText("Hide Out of Stock Products"),
                uiText("Keep unavailable items out of retailer browsing."), s.hideOutOfStockProducts, canEdit,
                [](MarketplaceSettings& d, bool v) { d.hideOutOfStockProducts = v; }),
       k.toggle({}, SellerIcons::checklist, t.info, uiText("Show Only Marketplace Visible Products"),
                uiText("Use product-level visibility when listing items."), s.showOnlyMarketplaceVisibleProducts,
                canEdit, [](MarketplaceSettings& d, bool v) { d.showOnlyMarketplaceVisibleProducts = v; })});
}

// Quantity is put together by hand because it is a whole number: it takes digits only and goes
// through sellerUpdateInt, where the amounts use moneyField. The Auto Accept Orders tile is fixed
// at off, disabled and has an empty callback, so it neither reads nor writes a setting.
QWidget* ManageMarketplaceVisibilityScreen::orderSection(const SectionTiles& k, const MarketplaceSettings& s) {
  const AppThemeExtension& t = k.theme;
  const bool canEdit = k.canEdit;
  const QString& currency = k.currency;
  SellerTextFieldLook quantity =
      k.look("minimumOrderQuantity", SellerIcons::numbered, t.primary, uiText("Minimum Order Quantity"),
             uiText("Minimum total quantity expected per order."), canEdit);
  quantity.formatters = FieldInputFormatters::digitsOnly(5);
  auto storeQuantity = k.applying([](MarketplaceSettings& d, std::int64_t v) { d.minimumOrderQuantity = v; });
  QWidget* quantityTile = k.fieldTile(quantity, QString::number(s.minimumOrderQuantity),
                                      [storeQuantity](const QString& text) { sellerUpdateInt(text, storeQuantity); });
  return sellerSection(
      uiText("Order Settings"), std::nullopt,
      {k.moneyField("minimumOrderAmount", SellerIcons::rupee, t.primary, uiText("Minimum Order Amount"),
                    uiText("Retailer orders must meet this value."), s.minimumOrderAmount, canEdit, currency, {},
                    [](MarketplaceSettings& d, double v) { d.minimumOrderAmount = v; }),
       quantityTile,
       k.toggle({}, SellerIcons::cancelSchedule, t.warning, uiText("Allow Order Cancellation"),
                uiText("Retailers can cancel only while order is pending."), s.allowOrderCancellation, canEdit,
                [](MarketplaceSettings& d, bool v) { d.allowOrderCancellation = v; }),
       sellerSwitchTile({}, SellerIcons::bolt, t.textSecondary, uiText("Auto Accept Orders"),
                        uiText("Coming later. Keep OFF until order automation exists."), false, false, {})});
}

// The four delivery rows exist only for the types "delivery" and "both". Choosing pickup takes
// them off the page but leaves their values in the draft, so they are back unchanged when delivery
// is chosen again.
QWidget* ManageMarketplaceVisibilityScreen::deliverySection(const SectionTiles& k, const MarketplaceSettings& s) {
  const AppThemeExtension& t = k.theme;
  const bool canEdit = k.canEdit;
  const QString& currency = k.currency;
  QList<QWidget*> rows;
  rows << k.dropdown(
      "deliveryType", SellerIcons::truck, t.primary, uiText("Delivery Type"),
      uiText("Choose pickup, delivery, or both."), s.deliveryType, MarketplaceDeliveryTypes::values(),
      [](const QString& c) { return uiText(MarketplaceDeliveryTypes::label(c)); },
      [](MarketplaceSettings& d, const QString& v) { d.deliveryType = v; });
  if (s.deliveryType == MarketplaceDeliveryTypes::delivery || s.deliveryType == MarketplaceDeliveryTypes::both) {
    rows << k.toggle({}, SellerIcons::payments, t.success, uiText("Delivery Charge Enabled"),
                     uiText("Apply a fixed delivery charge to delivery orders."), s.deliveryChargeEnabled, canEdit,
                     [](MarketplaceSettings& d, bool v) { d.deliveryChargeEnabled = v; });
    // Editable only while the charge is switched on; the value is kept and shown when it isn't.
    // The free delivery limit below has no such tie.
    rows << k.moneyField("fixedDeliveryCharge", SellerIcons::rupee, t.primary, uiText("Fixed Delivery Charge"),
                         uiText("Charge added when delivery is selected."), s.fixedDeliveryCharge,
                         canEdit && s.deliveryChargeEnabled, currency, {},
                         [](MarketplaceSettings& d, double v) { d.fixedDeliveryCharge = v; });
    rows << k.moneyField("freeDeliveryAboveAmount", SellerIcons::gift, t.success, uiText("Free Delivery Above"),
                         uiText("Set 0 to disable free delivery threshold."), s.freeDeliveryAboveAmount, canEdit,
                         currency, {}, [](MarketplaceSettings& d, double v) { d.freeDeliveryAboveAmount = v; });
    rows << k.moneyField("deliveryRadiusKm", SellerIcons::radar, t.info, uiText("Delivery Radius Km"),
                         uiText("Approximate service radius for delivery."), s.deliveryRadiusKm, canEdit, {},
                         uiText("km"), [](MarketplaceSettings& d, double v) { d.deliveryRadiusKm = v; });
  }
  return sellerSection(uiText("Delivery & Pickup"),
                       uiText("Retailer will choose from the options you enable during checkout."), rows);
}

// Reads the visibility controller's state, not the settings, apart from the out-of-stock pill.
// With 20 products loaded and 14 of them visible it says "14 visible, 6 hidden in the loaded
// product list."; products that haven't been loaded aren't counted. The button changes the tab and
// doesn't leave the screen.
QWidget* ManageMarketplaceVisibilityScreen::productVisibilitySection(const SectionTiles& k,
                                                                     const MarketplaceSettings& s) {
  const AppThemeExtension& t = k.theme;
  const auto& products = visibility_->state().products;
  const int visible = static_cast<int>(
      std::count_if(products.begin(), products.end(), [](const Product& p) { return p.marketplaceVisible; }));
  const int hidden = std::max(0, static_cast<int>(products.size()) - visible);
  const QString summary = products.empty() ? uiText("No products loaded yet. Manage product visibility below.")
                                           : QString::number(visible) + uiText(" visible, ") + QString::number(hidden) +
                                                 uiText(" hidden in the loaded product list.");
  auto* manage = new AppButton(
      uiText("Manage Product Visibility"), [this] { switchToProductTab(); }, SellerIcons::tune,
      AppButtonVariant::secondary);
  manage->setObjectName(QStringLiteral("manageProductVisibilityButton"));
  QWidget* summaryRow = sellerRow(SellerIcons::inventory, t.primary, uiText("Product visibility summary"), summary,
                                  s.hideOutOfStockProducts ? sellerPill(uiText("Out of stock hidden"), t.success)
                                                           : sellerPill(uiText("Out of stock shown"), t.warning));
  summaryRow->setObjectName(QStringLiteral("productVisibilitySummary"));
  return sellerSection(uiText("Product Visibility"), std::nullopt, {summaryRow, k.buttonRow(manage)});
}

// Four independent switches, one field each. Showing the business hours is a separate choice from
// having them: the hours themselves are switched on and entered in businessHoursSection.
QWidget* ManageMarketplaceVisibilityScreen::contactSection(const SectionTiles& k, const MarketplaceSettings& s) {
  const AppThemeExtension& t = k.theme;
  const bool canEdit = k.canEdit;
  return sellerSection(uiText("Contact Visibility"),
                       uiText("Control which contact details retailers can see in your marketplace shop."),
                       {k.toggle({}, SellerIcons::chat, t.success, uiText("Show WhatsApp Number"),
                                 uiText("Let retailers contact you on WhatsApp before ordering."), s.showWhatsappNumber,
                                 canEdit, [](MarketplaceSettings& d, bool v) { d.showWhatsappNumber = v; }),
                        k.toggle({}, SellerIcons::phone, t.primary, uiText("Show Call Number"),
                                 uiText("Let retailers call your shop from marketplace."), s.showCallNumber, canEdit,
                                 [](MarketplaceSettings& d, bool v) { d.showCallNumber = v; }),
                        k.toggle({}, SellerIcons::place, t.primary, uiText("Show Address"),
                                 uiText("Display business address for pickup and trust."), s.showAddress, canEdit,
                                 [](MarketplaceSettings& d, bool v) { d.showAddress = v; }),
                        k.toggle({}, SellerIcons::schedule, t.info, uiText("Show Business Hours"),
                                 uiText("Display the configured business hours to retailers."), s.showBusinessHours,
                                 canEdit, [](MarketplaceSettings& d, bool v) { d.showBusinessHours = v; })});
}

// Each charge has a switch that reveals its detail rows. Switching a charge off removes the rows
// but not their values from the draft.
QWidget* ManageMarketplaceVisibilityScreen::chargesSection(const SectionTiles& k, const MarketplaceSettings& s) {
  const AppThemeExtension& t = k.theme;
  const bool canEdit = k.canEdit;
  const QString& currency = k.currency;
  QList<QWidget*> rows;
  rows << k.toggle({}, SellerIcons::inventory, t.warning, uiText("Packing Charge Enabled"),
                   uiText("Add packing or handling charge to order estimates."), s.packingChargeEnabled, canEdit,
                   [](MarketplaceSettings& d, bool v) { d.packingChargeEnabled = v; });
  if (s.packingChargeEnabled) {
    rows << k.dropdown("packingChargeType", SellerIcons::percent, t.warning, uiText("Packing Charge Type"),
                       uiText("Choose fixed amount or percentage."), s.packingChargeType,
                       MarketplacePackingChargeTypes::values(), packingChargeLabel,
                       [](MarketplaceSettings& d, const QString& v) { d.packingChargeType = v; });
    // The type decides how the same number is presented: 5 has the currency symbol in front of it
    // when fixed and "%" after it otherwise. The value isn't converted when the type changes, so 5
    // in currency becomes 5 percent.
    const bool fixed = s.packingChargeType == MarketplacePackingChargeTypes::fixed;
    rows << k.moneyField("packingChargeValue", SellerIcons::rupee, t.warning, uiText("Packing Charge Value"),
                         uiText("Percentage packing charge must be 100 or less."), s.packingChargeValue, canEdit,
                         fixed ? currency : QString(), fixed ? QString() : QStringLiteral("%"),
                         [](MarketplaceSettings& d, double v) { d.packingChargeValue = v; });
  }
  rows << k.toggle({}, SellerIcons::card, t.info, uiText("Other Charge Enabled"),
                   uiText("Use for loading, handling, or similar charges."), s.otherChargeEnabled, canEdit,
                   [](MarketplaceSettings& d, bool v) { d.otherChargeEnabled = v; });
  if (s.otherChargeEnabled) {
    rows << k.textField("otherChargeName", SellerIcons::note, t.info, uiText("Other Charge Name"),
                        uiText("Example: Loading charge / Handling charge"), s.otherChargeName,
                        uiText("Loading charge"), 50, 1,
                        [](MarketplaceSettings& d, const QString& v) { d.otherChargeName = v; });
    rows << k.moneyField("otherChargeAmount", SellerIcons::rupee, t.info, uiText("Other Charge Amount"),
                         uiText("Fixed amount added to the order estimate."), s.otherChargeAmount, canEdit, currency,
                         {}, [](MarketplaceSettings& d, double v) { d.otherChargeAmount = v; });
  }
  return sellerSection(uiText("Additional Charges"), std::nullopt, rows);
}

// The two detail switches are there only while GST is on. Turning GST off leaves both of their
// settings as they were, so code that reads them has to look at gstEnabled first.
QWidget* ManageMarketplaceVisibilityScreen::gstSection(const SectionTiles& k, const MarketplaceSettings& s) {
  const AppThemeExtension& t = k.theme;
  const bool canEdit = k.canEdit;
  QList<QWidget*> rows;
  rows << k.toggle(QStringLiteral("gst-enabled-switch"), SellerIcons::receipt, t.primary,
                   uiText("GST Enabled for Marketplace Orders"), uiText("Show tax-aware order estimate settings."),
                   s.gstEnabled, canEdit, [](MarketplaceSettings& d, bool v) { d.gstEnabled = v; });
  if (s.gstEnabled) {
    rows << k.toggle(QStringLiteral("prices-include-gst-switch"), SellerIcons::priceCheck, t.success,
                     uiText("Prices Include GST"), uiText("Use this when marketplace prices are tax-inclusive."),
                     s.pricesIncludeGst, canEdit, [](MarketplaceSettings& d, bool v) { d.pricesIncludeGst = v; });
    rows << k.toggle(QStringLiteral("show-gst-breakup-switch"), SellerIcons::summary, t.info,
                     uiText("Show GST Breakup"), uiText("Display GST estimate details where supported later."),
                     s.showGstBreakup, canEdit, [](MarketplaceSettings& d, bool v) { d.showGstBreakup = v; });
  }
  return sellerSection(uiText("GST / Tax Settings"),
                       uiText("GST settings are used for order estimate and invoice display. Please verify tax "
                              "details before final invoice."),
                       rows);
}

// The counts come from the coupon list and not from the settings, so switching coupons off doesn't
// change them. With five coupons of which two pass canApply, the row reads "5 total" and its pill
// "2 active".
QWidget* ManageMarketplaceVisibilityScreen::couponsSection(const SectionTiles& k, const MarketplaceSettings& s) {
  const AppThemeExtension& t = k.theme;
  const bool canEdit = k.canEdit;
  // Left unset until the list has a value, which keeps "Loading" apart from a real count of 0.
  std::optional<int> total;
  std::optional<int> active;
  if (coupons_.hasValue()) {
    total = static_cast<int>(coupons_.value().size());
    active = static_cast<int>(std::count_if(coupons_.value().begin(), coupons_.value().end(),
                                            [](const MarketplaceCoupon& c) { return c.canApply(); }));
  }
  auto* manage = new AppButton(
      uiText("Manage Coupons"),
      [this] { RouteBackSource::pushWithSource(this, QStringLiteral("/marketplace/coupons")); }, SellerIcons::forward,
      AppButtonVariant::secondary);
  manage->setObjectName(QStringLiteral("manageCouponsButton"));
  QWidget* counts =
      sellerRow(SellerIcons::ticket, t.info, uiText("Active Coupons"),
                total ? QString::number(*total) + uiText(" total") : uiText("Loading"),
                sellerPill(active ? QString::number(*active) + uiText(" active") : uiText("Loading coupons"), t.info));
  counts->setObjectName(QStringLiteral("couponSummaryCounts"));
  return sellerSection(
      uiText("Coupons"), uiText("Create discount coupons for retailer checkout."),
      {k.toggle(QStringLiteral("coupons-enabled-switch"), SellerIcons::tag, t.primaryOrange, uiText("Coupons Enabled"),
                s.couponsEnabled
                    ? uiText("Retailer checkout can use active coupons later.")
                    : uiText("Coupons are disabled. Enable coupons to allow retailers to apply active coupons."),
                s.couponsEnabled, canEdit, [](MarketplaceSettings& d, bool v) { d.couponsEnabled = v; }),
       counts, k.buttonRow(manage)});
}

// The day is normalized before it goes to the dropdown, and weeklyOffDayLabel normalizes too, so
// selection and label work on the same form of the code. The times are plain text with no length
// limit or input filter; the HH:mm format is only described here, and an error message comes from
// the state.
QWidget* ManageMarketplaceVisibilityScreen::businessHoursSection(const SectionTiles& k, const MarketplaceSettings& s) {
  const AppThemeExtension& t = k.theme;
  const bool canEdit = k.canEdit;
  QList<QWidget*> rows;
  rows << k.toggle({}, SellerIcons::schedule, t.primary, uiText("Enable Business Hours"),
                   uiText("Set opening, closing, and weekly off day."), s.businessHoursEnabled, canEdit,
                   [](MarketplaceSettings& d, bool v) { d.businessHoursEnabled = v; });
  if (s.businessHoursEnabled) {
    rows << k.dropdown("weeklyOffDay", SellerIcons::calendarClosed, t.warning, uiText("Weekly Off Day"),
                       uiText("Choose the regular weekly closed day."),
                       MarketplaceWeeklyOffDays::normalize(s.weeklyOffDay), MarketplaceWeeklyOffDays::values(),
                       weeklyOffDayLabel, [](MarketplaceSettings& d, const QString& v) { d.weeklyOffDay = v; });
    rows << k.textField("openingTime", SellerIcons::sun, t.warning, uiText("Opening Time"),
                        uiText("Use 24-hour HH:mm format."), s.openingTime, QStringLiteral("09:00"), 0, 1,
                        [](MarketplaceSettings& d, const QString& v) { d.openingTime = v; });
    rows << k.textField("closingTime", SellerIcons::moon, t.info, uiText("Closing Time"),
                        uiText("Use 24-hour HH:mm format."), s.closingTime, QStringLiteral("20:00"), 0, 1,
                        [](MarketplaceSettings& d, const QString& v) { d.closingTime = v; });
  }
  return sellerSection(uiText("Business Hours"), std::nullopt, rows);
}

// Four free texts with their own length limits: 2000 characters for the terms, 300 for the
// delivery and payment notes and 500 for the return policy. The hint is an example shown by the
// field and isn't stored.
QWidget* ManageMarketplaceVisibilityScreen::orderTermsSection(const SectionTiles& k, const MarketplaceSettings& s) {
  const AppThemeExtension& t = k.theme;
  return sellerSection(
      uiText("Order Terms & Notes"), std::nullopt,
      {k.textField("orderTerms", SellerIcons::rule, t.primary, uiText("Order Terms"),
                   uiText("Example: Minimum order confirmation by phone."), s.orderTerms,
                   uiText("Minimum order confirmation by phone."), 2000, 3,
                   [](MarketplaceSettings& d, const QString& v) { d.orderTerms = v; }),
       k.textField("deliveryNote", SellerIcons::truck, t.info, uiText("Delivery Note"),
                   uiText("Example: Delivery available within city limits."), s.deliveryNote,
                   uiText("Delivery available within city limits."), 300, 3,
                   [](MarketplaceSettings& d, const QString& v) { d.deliveryNote = v; }),
       k.textField("paymentNote", SellerIcons::payments, t.success, uiText("Payment Note"),
                   uiText("Example: Payment on delivery / UPI accepted."), s.paymentNote,
                   uiText("Payment on delivery / UPI accepted."), 300, 3,
                   [](MarketplaceSettings& d, const QString& v) { d.paymentNote = v; }),
       k.textField("returnPolicyNote", SellerIcons::returnIcon, t.warning, uiText("Return Policy Note"),
                   uiText("Example: Damaged items return within 24 hours."), s.returnPolicyNote,
                   uiText("Damaged items return within 24 hours."), 500, 3,
                   [](MarketplaceSettings& d, const QString& v) { d.returnPolicyNote = v; })});
}

// Two equal columns from 900 points of content width, else one.
QWidget* ManageMarketplaceVisibilityScreen::sectionColumns(const QList<QWidget*>& left, const QList<QWidget*>& right) {
  // Recorded at each layout, so resizeEvent can tell on which side of the breakpoint the present
  // page was built.
  lastLayoutWidth_ = width();
  // The 40 are the page's left and right margins: a screen 940 wide leaves 900 and gets two
  // columns, one of 939 leaves 899 and gets one.
  const bool wide = width() - 40 >= 900;
  auto* box = new QWidget();
  box->setObjectName(wide ? QStringLiteral("settingsTwoColumns") : QStringLiteral("settingsOneColumn"));
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(16);
  const auto column = [&](const QList<QWidget*>& sections) {
    auto* c = new QWidget(box);
    auto* l = new QVBoxLayout(c);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(16);
    for (QWidget* w : sections) {
      // The sections were built without a parent; this gives them the column as owner, so they go
      // away with the page at the next rebuild.
      w->setParent(c);
      l->addWidget(w);
    }
    // Takes up spare height, so the sections stay together at the top and aren't pulled apart.
    l->addStretch(1);
    return c;
  };
  if (wide) {
    grid->addWidget(column(left), 0, 0, Qt::AlignTop);
    grid->addWidget(column(right), 0, 1, Qt::AlignTop);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
  } else {
    // One column shows the left list first and then the right one, from the marketplace status
    // down to the order terms.
    grid->addWidget(column(left + right), 0, 0);
  }
  return box;
}

// Part of the page that is rebuilt, so the label and both buttons are set once from the state and
// need no updates of their own. Being offline takes precedence in the text: unsaved changes are
// mentioned only when there is a connection to save them with.
QWidget* ManageMarketplaceVisibilityScreen::buildSavePanel(const ManageMarketplaceSettingsState& state) {
  const AppThemeExtension t = appThemeTokens();
  auto* panel = new QFrame();
  panel->setObjectName(QStringLiteral("marketplaceSavePanel"));
  panel->setStyleSheet(QStringLiteral("QFrame#marketplaceSavePanel { background:%1; border:1px solid %2; border-radius:14px; }")
                           .arg(t.surface.name(), t.border.name()));
  auto* line = new QHBoxLayout(panel);
  line->setContentsMargins(16, 12, 16, 12);
  line->setSpacing(12);
  const QString status = !online()          ? uiText("Go online to update marketplace settings.")
                         : state.isDirty() ? uiText("You have unsaved marketplace settings.")
                                           : uiText("No unsaved changes.");
  auto* statusLabel = sellerLabel(status, 13, 500, t.textSecondary, panel);
  statusLabel->setObjectName(QStringLiteral("marketplaceSaveStatus"));
  statusLabel->setWordWrap(true);
  line->addWidget(statusLabel, 1);
  auto* reset = new AppButton(uiText("Reset"), {}, SellerIcons::refresh, AppButtonVariant::secondary);
  reset->setObjectName(QStringLiteral("marketplaceResetButton"));
  // Without changes, or during a save, the button gets no action. A reset in the middle of a save
  // would pull the draft away from under it.
  if (state.isDirty() && !state.isSaving) reset->setOnPressed([this] { editor_->resetChanges(); });
  line->addWidget(reset);
  auto* save = new AppButton(uiText("Save Changes"), {}, SellerIcons::save, AppButtonVariant::primary, state.isSaving, true);
  save->setObjectName(QStringLiteral("marketplace-save-button"));
  save->setFixedWidth(180);
  // The controller's canSave alone decides whether the button has an action.
  if (state.canSave()) {
    const QString id = business_->businessId;
    // The action checks this pointer before it touches the screen, and the same kind of pointer
    // goes into the coroutine, where the screen may disappear during the wait.
    QPointer<ManageMarketplaceVisibilityScreen> self(this);
    save->setOnPressed([self, id] {
      if (!self) return;
      auto editor = self->editor_;
      // The coroutine gets its data as parameters, which are copied into its frame. Captures would
      // live in the temporary lambda and be gone after the first suspension. The shared pointer
      // also keeps the controller alive until the save has ended, even if the screen is closed
      // before that.
      fireAndForget([](QPointer<ManageMarketplaceVisibilityScreen> screen, std::shared_ptr<ManageMarketplaceSettingsController> e,
                       QString businessId) -> QCoro::Task<> {
        const bool saved = co_await e->save(businessId);
        // After a successful save the marketplace profile is loaded again, and through its
        // listener the header and the approval card follow. The screen is tested after the await,
        // as it may have been closed meanwhile; a save that returns false leaves the profile as it
        // is.
        if (saved && screen) screen->container_.invalidate(marketplaceProfileProvider(businessId));
      }(self, editor, id), QStringLiteral("Marketplace settings save"));
    });
  }
  line->addWidget(save);
  return panel;
}

}  // namespace zk
