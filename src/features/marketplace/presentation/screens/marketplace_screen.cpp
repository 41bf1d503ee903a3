/*
 * Lets a retailer browse wholesalers, with search, filters, a location banner and a list or grid
 * of cards. Changes of the business profile, the marketplace state or the connection all lead to
 * rebuild, which empties the content area and fills it again from the providers' current values.
 * User actions do not touch the widgets directly: they call the controller, and its new state
 * brings the next rebuild. The search field is the one content widget that survives this, so it
 * keeps its text and is taken out of the area before the rest is cleared.
 */
#include "features/marketplace/presentation/screens/marketplace_screen.h"
#include "features/marketplace/presentation/widgets/marketplace_text.h"
#include "core/widgets/layout_clearing.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <cmath>

#include "core/connectivity/connectivity_providers.h"
#include "core/layouts/responsive_scaffold.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/providers/navigation_business_profile_provider.h"
#include "core/services/network_image_cache.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/loading_shimmer.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "features/marketplace/domain/services/marketplace_filter_service.h"
#include "features/marketplace/presentation/widgets/wholesaler_card.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/router.h"
#include "shared/models/business_categories.h"

namespace zk {

namespace {

// Icon codes passed to materialIcon, IconLabel and the message views of this screen.
constexpr char16_t kBrowseStorefront = 0xea12;
constexpr char16_t kBrowseReceipt = 0xe8b0;
constexpr char16_t kBrowseOffline = 0xe648;
constexpr char16_t kBrowsePin = 0xe0c8;



// Gives the loading error and the empty messages one common height, so the page does not jump
// between them. The view becomes a child of the box; the bottom margin of 32 leaves it 288 of the
// 320.
QWidget* browsePanel(QWidget* view) {
  auto* box = new QWidget;
  box->setFixedHeight(320);
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(16, 0, 16, 32);
  l->addWidget(view);
  return box;
}

// Whole kilometres, halves rounded away from zero: 7.5 becomes "8".
QString kmText(double km) { return QString::number(static_cast<long long>(std::round(km))); }

}  // namespace

// Creates the lasting frame and the search field first, then listens to the providers, then
// rebuilds once for the first display. rebuild uses scroll_, area_ and search_, so these have to
// exist before it can be called.
MarketplaceScreen::MarketplaceScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("MarketplaceScreen"));
  new BackPressScope(QStringLiteral("/dashboard"), this);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("marketplaceScroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget;
  auto* layout = new QVBoxLayout(inner);
  layout->setContentsMargins(24, 20, 24, 24);
  area_ = new QVBoxLayout;
  area_->setSpacing(14);
  layout->addLayout(area_);
  layout->addStretch();
  scroll_->setWidget(inner);
  // Asks for the next page once the view is within 320 of the end: with a maximum of 1000 that is
  // from 680 on. A maximum of 0 means the content fits without scrolling, and no page is asked
  // for. Several scroll steps in that zone call loadMore several times.
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    QScrollBar* bar = scroll_->verticalScrollBar();
    if (value >= bar->maximum() - 320 && bar->maximum() > 0)
      fireAndForget(controller()->loadMore(), QStringLiteral("Marketplace next page"));
  });

  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("marketplaceSearchField"));
  search_->setPlaceholderText(uiText("Search wholesaler by name..."));
  search_->setMaxLength(100);
  search_->setClearButtonEnabled(true);
  search_->setFixedHeight(40);
  search_->addAction(materialIcon(MaterialIcons::search, 18, appThemeTokens().textSecondary),
                     QLineEdit::LeadingPosition);
  // textEdited is not sent for changes made by code, so the clear() in rebuild does not start a
  // search of its own.
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (text.isEmpty()) {
      // An emptied field needs no delay: the waiting timer's handle is dropped, the flag is reset
      // and the unfiltered search starts at once.
      searchTimer_ = TimerHandle();
      searchPending_ = false;
      fireAndForget(controller()->search(QString()), QStringLiteral("Marketplace search"));
      return;
    }
    // Marks text that is typed but not yet searched. rebuild reads this flag so that it does not
    // wipe the field while the controller's query is still empty.
    searchPending_ = true;
    // The field is read when the timer fires, not when it is set, and the guarded pointer covers a
    // screen closed within the 300 ms.
    searchTimer_ = defaultClock().singleShot(std::chrono::milliseconds(300), [self = QPointer(this)] {
      if (!self) return;
      self->searchPending_ = false;
      fireAndForget(self->controller()->search(self->search_->text()), QStringLiteral("Marketplace search"));
    });
  });

  ResponsiveScaffoldOptions options;
  options.maxContentWidth = 1280;
  root->addWidget(new ResponsiveScaffold(scroll_, options));

  // The three listeners ignore the value they are given, because rebuild reads the current state
  // of each provider again.
  container_.listen(marketplaceCurrentBusinessProfileProvider, this,
                    [this](const AsyncValue<std::optional<BusinessProfile>>&) { rebuild(); });
  container_.listen(marketplaceControllerProvider, this, [this](const MarketplaceState&) { rebuild(); });
  container_.listen(connectivityProvider, this, [this](const AsyncValue<bool>&) { rebuild(); });
  rebuild();
}

MarketplaceScreen::~MarketplaceScreen() = default;

// Read at each use and not kept, since the location refresh and the profile retry invalidate this
// provider.
std::shared_ptr<MarketplaceController> MarketplaceScreen::controller() const {
  return container_.read(marketplaceControllerProvider);
}

bool MarketplaceScreen::isOnline() const {
  const auto online = container_.read(connectivityProvider)->state();
  // Counts as online until the connection state is known, so the offline texts do not appear
  // during the start.
  return online.hasValue() ? online.value() : true;
}

// Returns 0 for a plain list up to 1024, 2 columns from 1025 to 1199 and 3 from 1200 on. Callers
// must test for 0 before they divide by the result.
int MarketplaceScreen::gridColumnsFor(int contentWidth) {
  if (contentWidth <= 1024) return 0;
  return contentWidth >= 1200 ? 3 : 2;
}

QString MarketplaceScreen::sortLabel(const QString& sortBy) {
  if (sortBy == MarketplaceSortKeys::mostProducts) return uiText("Most Products");
  if (sortBy == MarketplaceSortKeys::recentlyActive) return uiText("Recently Active");
  if (sortBy == MarketplaceSortKeys::az) return uiText("A-Z");
  // Also the answer for a key that matches none of the above.
  return uiText("Nearest");
}

// Joins city and state, preferring the city chosen in the filter to the one in the profile. The
// distance is put in front only when a position, a distance and a place are all there: with 10 km
// and a profile in Patna, Bihar the line reads "Within 10 km of Patna, Bihar".
QString MarketplaceScreen::locationLine(const MarketplaceFilter& filter, const std::optional<BusinessProfile>& profile) {
  QString city = filter.selectedCity.value_or(QString()).trimmed();
  if (city.isEmpty() && profile) city = profile->city.trimmed();
  const QString state = profile ? profile->state.trimmed() : QString();
  QStringList parts;
  if (!city.isEmpty()) parts << city;
  if (!state.isEmpty()) parts << state;
  const QString place = parts.isEmpty() ? uiText("Location unavailable") : parts.join(QStringLiteral(", "));
  if (!filter.hasPosition() || !filter.selectedDistanceKm || parts.isEmpty()) return place;
  return uiText("Within ") + kmText(*filter.selectedDistanceKm) + uiText(" km of ") + place;
}

void MarketplaceScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int columns = gridColumnsFor(scroll_->viewport()->width());
  // Rebuilding on each pixel of a resize would be wasteful, so it happens only when the column
  // count changes, for instance from 1199 to 1200. rebuild stores the new count itself.
  if (columns != lastColumns_) rebuild();
}

// Waits 300 ms before the filter changes. An empty city is passed on too, so clearing the dialog's
// field reaches the controller.
void MarketplaceScreen::chooseCity(const QString& city) {
  cityTimer_ = defaultClock().singleShot(std::chrono::milliseconds(300), [self = QPointer(this), city] {
    if (self) fireAndForget(self->controller()->updateCityFilter(city), QStringLiteral("Marketplace city"));
  });
}

// open() returns at once and the dialog goes on living, so the callbacks hold pointers to heap
// objects and nothing from this function's stack.
void MarketplaceScreen::openCityDialog(const QString& current) {
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("cityPickerDialog"));
  dialog->setWindowTitle(uiText("Select City"));
  auto* l = new QVBoxLayout(dialog);
  l->addWidget(marketplaceLabel(uiText("Select City"), 16, true, appThemeTokens().textPrimary));
  auto* field = new QLineEdit(current);
  field->setObjectName(QStringLiteral("cityPickerField"));
  field->setPlaceholderText(uiText("Enter city name (e.g. Patna)"));
  field->setMaxLength(60);
  field->setClearButtonEnabled(true);
  l->addWidget(field);
  auto* buttons = new QDialogButtonBox;
  QPushButton* cancel = buttons->addButton(uiText("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("cityPickerCancel"));
  QPushButton* apply = buttons->addButton(uiText("Apply"), QDialogButtonBox::AcceptRole);
  apply->setObjectName(QStringLiteral("cityPickerApply"));
  l->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  // The text is taken before accept() closes the dialog. Cancel leaves the filter as it was.
  connect(buttons, &QDialogButtonBox::accepted, dialog, [this, dialog, field] {
    chooseCity(field->text().trimmed());
    dialog->accept();
  });
  // finished follows both accept and reject, so the dialog is freed either way and does not pile
  // up under the screen.
  connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
  dialog->open();
  field->setFocus();
}

void MarketplaceScreen::refreshLocation(const BusinessProfile& profile) {
  // A short notice only: the new position and list show for themselves.
  const QString notice = uiText("Scanning for nearby wholesalers...");
  showSnackBar(this, notice, appThemeTokens().primary);
  // The bar just shown is found by its text and removed after 800 ms. The bar is the timer's
  // receiver, so nothing happens if it has gone before that.
  if (QWidget* w = window())
    for (SnackBar* bar : w->findChildren<SnackBar*>())
      if (bar->message() == notice) QTimer::singleShot(800, bar, &QObject::deleteLater);
  // The order matters: controller() is called after the invalidation, so initialize goes to the
  // instance the container hands out from then on.
  container_.invalidate(marketplaceControllerProvider);
  fireAndForget(controller()->initialize(profile), QStringLiteral("Marketplace location refresh"));
}

// Builds the three pills with the current filter values in their texts. They are not updated
// later: a new filter brings a rebuild and with it a new bar.
QWidget* MarketplaceScreen::buildFilterBar(const MarketplaceFilter& filter) {
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  // The radius of 17 is half the height of 34, which rounds the ends fully.
  auto pill = [](const QString& name, const QString& text) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setText(text + QStringLiteral("  ▾"));
    b->setFixedHeight(34);
    b->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 17px; padding: 0 12px; }")
                         .arg(appThemeTokens().border.name()));
    return b;
  };
  const QString city = filter.selectedCity.value_or(QString());
  auto* cityPill = pill(QStringLiteral("cityFilterPill"), uiText("City: ") + (city.isEmpty() ? uiText("Select") : city));
  connect(cityPill, &QToolButton::clicked, this, [this, city] { openCityDialog(city); });
  row->addWidget(cityPill);

  const QString distance =
      filter.selectedDistanceKm ? kmText(*filter.selectedDistanceKm) + QStringLiteral(" km") : uiText("All");
  auto* distancePill = pill(QStringLiteral("distanceFilterPill"), uiText("Distance: ") + distance);
  connect(distancePill, &QToolButton::clicked, this, [this, distancePill] {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("distanceMenu"));
    // No value stands for no distance limit, as in the filter, where an empty distance shows as
    // "All".
    const std::vector<std::pair<QString, std::optional<double>>> choices{{uiText("All Distances"), std::nullopt},
                                                                         {QStringLiteral("5 km"), 5.0},
                                                                         {QStringLiteral("10 km"), 10.0},
                                                                         {QStringLiteral("20 km"), 20.0},
                                                                         {QStringLiteral("50 km"), 50.0}};
    for (const auto& [label, km] : choices) {
      QAction* a = menu.addAction(label);
      // The init capture copies the distance into the callback; a structured binding cannot be
      // captured by its plain name in C++17.
      connect(a, &QAction::triggered, this, [this, km = km] {
        fireAndForget(controller()->updateDistance(km), QStringLiteral("Marketplace distance"));
      });
    }
    // exec() blocks until the menu closes, so the menu can live on the stack. It opens at the
    // pill's lower left corner.
    menu.exec(distancePill->mapToGlobal(QPoint(0, distancePill->height())));
  });
  row->addWidget(distancePill);

  auto* sortPill = pill(QStringLiteral("sortFilterPill"), uiText("Sort: ") + sortLabel(filter.sortBy));
  connect(sortPill, &QToolButton::clicked, this, [this, sortPill] {
    QMenu menu(this);
    for (const QString& key : {MarketplaceSortKeys::nearest, MarketplaceSortKeys::mostProducts,
                               MarketplaceSortKeys::recentlyActive, MarketplaceSortKeys::az}) {
      QAction* a = menu.addAction(sortLabel(key));
      // The key is captured by value, as the loop variable is only a reference to a temporary
      // list.
      connect(a, &QAction::triggered, this, [this, key] {
        fireAndForget(controller()->updateSort(key), QStringLiteral("Marketplace sort"));
      });
    }
    menu.exec(sortPill->mapToGlobal(QPoint(0, sortPill->height())));
  });
  row->addWidget(sortPill);
  row->addStretch();
  return bar;
}

// Builds what stands above the results and takes the lasting search field into its layout, which
// makes the field a child of this header. rebuild therefore has to move it out again before the
// header is deleted.
QWidget* MarketplaceScreen::buildHeader(const BusinessProfile& profile, const MarketplaceState& state, bool online) {
  const AppThemeExtension t = appThemeTokens();
  auto* header = new QWidget;
  auto* col = new QVBoxLayout(header);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);

  auto* titleRow = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  auto* titleLine = new QHBoxLayout;
  titleLine->addWidget(marketplaceLabel(uiText("Marketplace"), 26, true, t.textPrimary));
  auto* orders = new QToolButton;
  orders->setObjectName(QStringLiteral("marketplaceOrdersButton"));
  orders->setToolTip(uiText("Orders"));
  orders->setIcon(materialIcon(kBrowseReceipt, 22, t.primary));
  orders->setAutoRaise(true);
  connect(orders, &QToolButton::clicked, this, [this] { RouteBackSource::pushWithSource(this, QStringLiteral("/orders")); });
  titleLine->addWidget(orders);
  titleLine->addStretch();
  titles->addLayout(titleLine);
  titles->addWidget(marketplaceLabel(uiText("Find wholesalers and place orders"), 14, false, t.textSecondary));
  titleRow->addLayout(titles, 1);
  auto* art = new IconLabel(kBrowseStorefront, 56, t.primary);
  art->setFixedSize(100, 100);
  titleRow->addWidget(art);
  col->addLayout(titleRow);

  // Shown only when both hold: cached data alone, or a lost connection with data loaded earlier in
  // the session, brings no banner.
  if (!online && state.isFromCache) {
    auto* banner = new QFrame;
    banner->setObjectName(QStringLiteral("marketplaceOfflineBanner"));
    banner->setStyleSheet(
        QStringLiteral("QFrame#marketplaceOfflineBanner { background: #FFF3E0; border: 1px solid #FFA726; border-radius: 10px; }"));
    auto* b = new QHBoxLayout(banner);
    b->addWidget(new IconLabel(kBrowseOffline, 18, QColor(0xFF5E00)));
    b->addWidget(marketplaceLabel(uiText("You are offline. Showing cached marketplace data."), 13, false, QColor(0x1E293B)), 1);
    col->addWidget(banner);
  }

  auto* searchRow = new QHBoxLayout;
  // Reuses the one search field, so its text and its connections stay as they are.
  searchRow->addWidget(search_, 1);
  auto* category = new QComboBox;
  category->setObjectName(QStringLiteral("marketplaceCategorySelector"));
  category->setFixedWidth(130);
  category->addItem(uiText("All Categories"), QString());
  for (const BusinessOption& o : BusinessCategories::all()) category->addItem(uiText(o.label), o.id);
  // findData gives -1 for a category that is not in the list; the selector then shows the first
  // entry, "All Categories", whose data is an empty string.
  category->setCurrentIndex(std::max(0, category->findData(state.filter.selectedCategory)));
  // activated is sent for choices by the user and not for setCurrentIndex, so building the header
  // changes no filter.
  connect(category, &QComboBox::activated, this, [this, category](int index) {
    fireAndForget(controller()->updateCategory(category->itemData(index).toString()),
                  QStringLiteral("Marketplace category"));
  });
  searchRow->addWidget(category);
  col->addLayout(searchRow);
  col->addWidget(buildFilterBar(state.filter));

  auto* gps = new QFrame;
  gps->setObjectName(QStringLiteral("marketplaceLocationBanner"));
  gps->setStyleSheet(QStringLiteral("QFrame#marketplaceLocationBanner { background: %1; border: 1px solid %2; border-radius: 12px; }")
                         .arg(t.surface.name(), t.border.name()));
  auto* g = new QHBoxLayout(gps);
  g->addWidget(new IconLabel(kBrowsePin, 22, t.primary));
  auto* gText = new QVBoxLayout;
  gText->addWidget(marketplaceLabel(uiText("Nearby Wholesalers"), 14, true, t.textPrimary));
  auto* line = marketplaceLabel(locationLine(state.filter, profile), 13, false, t.textSecondary);
  line->setObjectName(QStringLiteral("marketplaceLocationLine"));
  gText->addWidget(line);
  // The controller keeps the message in English; it is shown in the chosen language.
  if (state.filter.locationMessage)
    gText->addWidget(marketplaceLabel(uiText(*state.filter.locationMessage), 12, false, t.textSecondary));
  g->addLayout(gText, 1);
  auto* locate = new QToolButton;
  locate->setObjectName(QStringLiteral("marketplaceRefreshLocation"));
  locate->setIcon(materialIcon(MaterialIcons::myLocation, 20, t.primary));
  locate->setAutoRaise(true);
  // The callback keeps its own copy of the profile, because the parameter is a reference that ends
  // with the caller.
  connect(locate, &QToolButton::clicked, this, [this, profile] { refreshLocation(profile); });
  g->addWidget(locate);
  col->addWidget(gps);
  return header;
}

// Lays the cards out by lastColumns_, which rebuild sets before it calls this, and keeps the order
// the controller gave.
QWidget* MarketplaceScreen::buildResults(const std::vector<MarketplaceBusiness>& businesses) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("marketplaceResults"));
  auto images = container_.read(networkImageCacheProvider);
  const int columns = lastColumns_;
  // Makes one callback per card, each with its own copy of the business id.
  auto open = [this](const QString& id) {
    return [this, id] { RouteBackSource::pushWithSource(this, QStringLiteral("/marketplace/wholesaler/") + id); };
  };
  if (columns > 0) {
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 32);
    grid->setSpacing(16);
    for (size_t i = 0; i < businesses.size(); ++i) {
      auto* card = new WholesalerCard(businesses[i], images, open(businesses[i].businessId));
      card->setFixedHeight(270);
      // Fills row by row: with 3 columns, index 4 goes to row 1, column 1.
      grid->addWidget(card, static_cast<int>(i) / columns, static_cast<int>(i) % columns);
    }
    // Equal stretch gives the columns the same share of the width whatever the cards contain.
    for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
  } else {
    auto* list = new QVBoxLayout(box);
    list->setContentsMargins(0, 0, 0, 32);
    list->setSpacing(14);
    for (const MarketplaceBusiness& b : businesses) list->addWidget(new WholesalerCard(b, images, open(b.businessId)));
  }
  return box;
}

// Clears the area and shows the first state that applies: profile loading, profile error, no
// profile, wholesaler account, or the marketplace itself. The early returns leave the search field
// hidden and without a place in the area.
void MarketplaceScreen::rebuild() {
  // The field is passed along so that it outlives the clearing, then becomes a child of the screen
  // again. Left under the old header, it would be deleted with it.
  clearLayoutItems(area_, search_);
  search_->setParent(this);
  search_->hide();
  // Set before anything is built, as the results and the number of placeholders depend on it.
  lastColumns_ = gridColumnsFor(scroll_->viewport()->width());
  const AsyncValue<std::optional<BusinessProfile>> profileValue =
      container_.read(marketplaceCurrentBusinessProfileProvider)->state();
  if (profileValue.isLoading()) {
    area_->addWidget(new AppLoader(uiText("Loading business profile...")));
    return;
  }
  if (profileValue.hasError()) {
    QString message = uiText("Business profile could not be loaded. Please try again.");
    // The stored error is an exception pointer, so it has to be thrown again to learn its type. An
    // AppException brings its own message; with other types the general text stays.
    try {
      std::rethrow_exception(profileValue.error());
    } catch (const AppException& e) {
      message = e.message();
    } catch (...) {
    }
    area_->addWidget(new AppErrorView(message, [this] {
      // The retry drops both providers, so the marketplace state does not stay behind from before
      // the profile failed.
      container_.invalidate(marketplaceCurrentBusinessProfileProvider);
      container_.invalidate(marketplaceControllerProvider);
    }));
    return;
  }
  const std::optional<BusinessProfile> profile = profileValue.value();
  // The profile loaded but there is none yet, which is a different case from the error above; the
  // button leads to the setup.
  if (!profile) {
    area_->addWidget(new EmptyStateView(uiText("Business setup required"),
                                        uiText("Complete your business profile before opening marketplace."),
                                        kBrowseStorefront, uiText("Complete Setup"), [this] {
                                          if (auto* r = routing::Router::of(this)) r->go(QStringLiteral("/business-setup"));
                                        }));
    return;
  }
  // Wholesalers stop here, before the controller is read, so this screen starts no marketplace
  // load for them.
  if (profile->businessType == QLatin1String("wholesaler")) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("wholesalerMarketplaceMessage"));
    box->setMaximumWidth(460);
    auto* l = new QVBoxLayout(box);
    l->addWidget(new IconLabel(kBrowseStorefront, 64, QColor(0x0D47A1)), 0, Qt::AlignHCenter);
    l->addWidget(marketplaceLabel(uiText("Marketplace is available for retailers."), 18, true, appThemeTokens().textPrimary));
    l->addWidget(marketplaceLabel(uiText("Wholesaler accounts can manage received orders from the orders section."), 14,
                             false, appThemeTokens().textSecondary));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new AppButton(uiText("Manage Orders"), [this] {
      RouteBackSource::pushWithSource(this, QStringLiteral("/orders"));
    }, kBrowseReceipt));
    buttons->addWidget(new AppButton(uiText("Go to Dashboard"), [this] {
      if (auto* r = routing::Router::of(this)) r->go(QStringLiteral("/dashboard"));
    }, 0, AppButtonVariant::secondary));
    l->addLayout(buttons);
    area_->addWidget(box, 0, Qt::AlignHCenter);
    return;
  }

  const std::shared_ptr<MarketplaceController> c = controller();
  const MarketplaceState state = c->state();
  if (!state.isInitialized) {
    // Started from the event loop and not here, since rebuild can itself run inside a provider's
    // notification, and a state change at this point would call it again before it is done. The
    // profile is copied for the later call.
    QTimer::singleShot(0, this, [self = QPointer(this), profile = *profile] {
      if (self) fireAndForget(self->controller()->initialize(profile), QStringLiteral("Marketplace start"));
    });
  }
  // Empties the field when the filters were cleared elsewhere, such as by "Clear Filters". Without
  // the searchPending_ test, a rebuild in the 300 ms after typing would erase the user's text,
  // because the controller's query is still empty then.
  if (state.filter.searchQuery.isEmpty() && !search_->text().isEmpty() && !searchPending_) search_->clear();
  const bool online = isOnline();
  area_->addWidget(buildHeader(*profile, state, online));
  // Undoes the hide() from the start, now that the header has given the field a place.
  search_->show();

  // Placeholders, errors and empty messages need an empty list. If businesses are already there,
  // they stay on screen during a reload or after a failed one.
  if (state.isLoading && state.businesses.empty()) {
    area_->addWidget(new PageLoadingShimmer(220, 320, lastColumns_ > 0 ? 6 : 4));
  } else if (state.error && state.businesses.empty()) {
    area_->addWidget(browsePanel(new AppErrorView(state.error->message, [this] {
      fireAndForget(controller()->loadInitial(), QStringLiteral("Marketplace retry"));
    })));
  } else if (!online && state.isFromCache && state.businesses.empty()) {
    area_->addWidget(browsePanel(new EmptyStateView(uiText("Go online to view marketplace."),
                                                    uiText("Marketplace wholesalers will appear here once you are connected."),
                                                    kBrowseOffline)));
  } else if (state.businesses.empty()) {
    // Reached only when nothing is loading, no error is set and the offline case above did not
    // apply, so the filters are the likely reason and the button clears them.
    area_->addWidget(browsePanel(new EmptyStateView(uiText("No wholesalers found"),
                                                    uiText("Try changing category, city, or distance filter."),
                                                    kBrowseStorefront, uiText("Clear Filters"), [this] {
                                                      fireAndForget(controller()->clearFilters(),
                                                                    QStringLiteral("Marketplace clear filters"));
                                                    })));
  } else {
    area_->addWidget(buildResults(state.businesses));
  }
  // Stands below whatever was added above while the next page is loading.
  if (state.isLoadingMore) area_->addWidget(new AppLoader(QString()));
}

}  // namespace zk
