/*
 * Builds and runs the screen on which a product is added or edited. Adding shows the form at once
 * and fills in the inventory defaults when they arrive; editing shows a skeleton until the product
 * is there, then builds and fills the form. Category and unit live in the controller, the other
 * values in the widgets and members here. A snapshot of the form is compared with a baseline to
 * tell the guard about unsaved changes. Saving validates the fields, checks the connection and
 * hands the input to the controller, whose state then drives the banner, the locked look and the
 * navigation.
 */
#include "features/inventory/presentation/screens/add_edit_product_screen.h"

#include <any>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "core/analytics/analytics_providers.h"
#include "core/connectivity/connectivity_providers.h"
#include "core/connectivity/guard_online_action.h"
#include "core/constants/product_units.h"
#include "core/constants/route_constants.h"
#include "core/errors/error_handler.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/providers/service_providers.h"
#include "core/services/network_image_cache.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/field_input_formatters.h"
#include "core/utils/validators.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/barcode_scan_button.h"
#include "core/widgets/input_formatting.h"
#include "core/widgets/loading_shimmer.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/neumorphic_toggle_switch.h"
#include "core/widgets/photo_picker/app_photo_picker.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/stored_image.h"
#include "core/widgets/ui_text.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "features/inventory/presentation/widgets/inventory_visuals.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/router.h"
#include "shared/models/app_exception.h"
#include "shared/models/document_fields.h"
#include "shared/models/product_categories.h"

namespace zk {

namespace {

const QColor kSaveBlue(0x00, 0x27, 0xBD);
const QColor kPickerAccent(0x0D, 0x3D, 0xD9);
// Written the way taxRateLabelFor writes a rate, so a stored 18.0 becomes "18%" and is found in
// this list.
const QStringList kTaxChoices{QStringLiteral("5%"), QStringLiteral("12%"), QStringLiteral("18%"), QStringLiteral("28%")};

// The label is escaped because the title is shown as rich text: a & or < in it would otherwise be
// read as markup.
QString labelHtml(const QString& label, bool required) {
  const AppThemeExtension t = appThemeTokens();
  QString html = QStringLiteral("<span style='color:%1; font-weight:600;'>%2</span>")
                     .arg(t.textPrimary.name(), uiText(label).toHtmlEscaped());
  if (required) html += QStringLiteral("<span style='color:#DC2626;'> *</span>");
  return html;
}

// Draws a rounded square in the category's colour at 8% opacity with the category's glyph on top.
// The pixmap is cleared to transparent first, since a new QPixmap holds undefined pixels that
// would show at the rounded corners.
QIcon categoryTileIcon(const QString& id) {
  const CategoryLook look = categoryLook(id);
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(withOpacity(look.color, 0.08));
  p.drawRoundedRect(QRectF(0, 0, 24, 24), 6, 6);
  paintMaterialIcon(p, QRectF(0, 0, 24, 24), look.icon, look.color, 16);
  return QIcon(pixmap);
}

}  // namespace

// The label row (with its red "*"), the control and the message under it.
class ProductFormField : public QWidget {
 public:
  // Takes the control over: it becomes a child of this field and is deleted with it. An empty
  // check means the field accepts whatever it holds.
  ProductFormField(const QString& label, bool required, QWidget* control, std::function<ValidationResult()> check,
                   QWidget* parent)
      : QWidget(parent), check_(std::move(check)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* title = new QLabel(labelHtml(label, required), this);
    title->setTextFormat(Qt::RichText);
    title->setFont(AppTheme::font(13, 600));
    column->addWidget(title);
    control->setParent(this);
    column->addWidget(control);
    error_ = new QLabel(this);
    // Derived from the control's name, so the control must be named before it is wrapped:
    // productNameField gives productNameFieldError.
    error_->setObjectName(control->objectName() + QStringLiteral("Error"));
    error_->setFont(AppTheme::font(12, 500));
    error_->setStyleSheet(QStringLiteral("color:%1;").arg(appThemeTokens().error.name()));
    error_->setWordWrap(true);
    // A hidden label takes no room in the layout, so there is no gap under the control until
    // validate shows a message.
    error_->hide();
    column->addWidget(error_);
  }
  // Updates the visible message as well as returning the result, so a corrected field loses its
  // old message at the next call. True means that there is no message.
  bool validate() {
    const ValidationResult message = check_ ? check_() : std::nullopt;
    error_->setText(message ? uiText(*message) : QString());
    error_->setVisible(message.has_value());
    return !message;
  }
  QLabel* error() const { return error_; }

 private:
  // The screen passes lambdas that read its own widgets, so a field must not be validated after
  // the screen is gone.
  std::function<ValidationResult()> check_;
  QLabel* error_;
};

namespace {

// Fields two to a row, 12 apart, from an inner width of 600; else one per row.
class FieldGrid : public QWidget {
 public:
  // The fields are placed in the given order. Adding them to the layout makes them children of
  // this widget, which then owns them.
  FieldGrid(std::vector<QWidget*> fields, QWidget* parent) : QWidget(parent), fields_(std::move(fields)) {
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(12);
    grid_->setVerticalSpacing(16);
    arrange(false);
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    const bool wide = e->size().width() >= 600;
    // Rearranges only when the border of 600 is crossed, not at each step of a resize.
    if (wide != wide_) arrange(wide);
  }

 private:
  void arrange(bool wide) {
    wide_ = wide;
    // removeWidget takes a field out of the layout without deleting it, so the same widgets can be
    // placed again.
    for (QWidget* f : fields_) grid_->removeWidget(f);
    const int columns = wide ? 2 : 1;
    // With four fields, index 3 lands in row 1, column 1 when wide and in row 3, column 0 when
    // narrow.
    for (std::size_t i = 0; i < fields_.size(); ++i)
      grid_->addWidget(fields_[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
    // The second column's stretch goes back to 0 in the narrow form, or the empty column would go
    // on claiming half of the width.
    for (int c = 0; c < 2; ++c) grid_->setColumnStretch(c, c < columns ? 1 : 0);
  }

  std::vector<QWidget*> fields_;
  QGridLayout* grid_;
  bool wide_ = false;
};

// Creates the edit without a parent; ProductFormField adopts it later. An icon of 0 means no
// leading icon, which the price fields use to make room for their currency sign.
QLineEdit* lineField(const QString& objectName, const QString& hint, char16_t icon, TextInputFormatterList formatters) {
  auto* edit = new QLineEdit;
  edit->setObjectName(objectName);
  edit->setPlaceholderText(uiText(hint));
  edit->setMinimumHeight(46);
  if (icon) edit->addAction(materialIcon(icon, 18, appThemeTokens().textSecondary), QLineEdit::LeadingPosition);
  bindInputFormatters(edit, std::move(formatters));
  return edit;
}

// Returns the card and, through body, the layout to which the caller adds its rows. The caller's
// pointer is set by makeInventoryCard, before the title goes in.
QFrame* formCard(const QString& title, QWidget* parent, QVBoxLayout** body) {
  QFrame* card = makeInventoryCard(parent, body, 20);
  (*body)->setSpacing(16);
  (*body)->addWidget(makeInventoryLabel(uiText(title), 16, 700, false, card));
  return card;
}

QWidget* skeletonBody() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("add-edit-product-loading-shimmer"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(16);
  column->addWidget(new ShimmerBox(180, 28, 6, page));
  column->addWidget(new ShimmerBox(230, 14, 6, page));
  column->addWidget(new ShimmerBox(112, 112, 16, page), 0, Qt::AlignHCenter);
  // Three cards with 4, 3 and 2 placeholder rows. The label widths alternate, 120 for even rows
  // and 165 for odd ones, to look like real labels.
  for (int fields : {4, 3, 2}) {
    QVBoxLayout* body = nullptr;
    QFrame* card = makeInventoryCard(page, &body, 20);
    body->addWidget(new ShimmerBox(145, 19, 6, card));
    for (int i = 0; i < fields; ++i) {
      body->addWidget(new ShimmerBox(i % 2 == 0 ? 120 : 165, 12, 6, card));
      body->addWidget(new ShimmerBox(std::nullopt, 50, 12, card));
    }
    column->addWidget(card);
  }
  column->addWidget(new ShimmerBox(std::nullopt, 50, 12, page));
  column->addStretch(1);
  return page;
}

}  // namespace

// The margin is taken on the selling price, not on the cost: selling 120 and cost 90 give (120 -
// 90) / 120 * 100, shown as "25.0%". A cost above the price gives a negative margin. A blank or
// unreadable text gives the fixed text, and so does a selling price of 0 or less, which also rules
// out a division by zero.
QString AddEditProductScreen::profitMarginFor(const QString& sellingText, const QString& costText) {
  const QString s = sellingText.trimmed();
  const QString c = costText.trimmed();
  const auto selling = fields::parseDecimal(s);
  const auto cost = fields::parseDecimal(c);
  if (s.isEmpty() || c.isEmpty() || !selling || !cost || *selling <= 0) return QStringLiteral("Auto calculated");
  return QString::number((*selling - *cost) / *selling * 100.0, 'f', 1) + QLatin1Char('%');
}

// Writes at most two decimals and no trailing zeros: 12.50 becomes "12.5" and 100.00 becomes
// "100". The loop stops at the decimal point, so the zeros of the 100 itself stay.
QString AddEditProductScreen::priceText(double value) {
  QString text = QString::number(value, 'f', 2);
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  }
  return text;
}

QString AddEditProductScreen::taxRateLabelFor(double rate) { return priceText(rate) + QLatin1Char('%'); }

// Undoes taxRateLabelFor: "2.5%" gives 2.5. A label that does not parse counts as 0.
double AddEditProductScreen::taxRateOf(const QString& label) {
  return fields::parseDecimal(QString(label).remove(QLatin1Char('%'))).value_or(0.0);
}

AddEditProductScreen::AddEditProductScreen(ProviderContainer& container, std::optional<QString> productId,
                                           std::optional<QString> barcode, QWidget* parent)
    : QWidget(parent), container_(container), productId_(std::move(productId)), initialBarcode_(std::move(barcode)) {
  setObjectName(QStringLiteral("addEditProductScreen"));
  // A QWidget subclass paints the background from its style sheet only with this attribute set.
  setAttribute(Qt::WA_StyledBackground, true);
  // The selector names this one widget, so the rule does not reach its children.
  setStyleSheet(QStringLiteral("QWidget#addEditProductScreen { background:%1; }").arg(appThemeTokens().background.name()));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  images_ = container_.read(networkImageCacheProvider);
  std::optional<QString> unavailable;
  // Reading the provider can throw while it sets up the controller; the message then takes the
  // place of the form.
  try {
    controller_ = container_.read(productFormProvider);
    container_.listen(productFormProvider, this, [this](const ProductFormState& s) { onControllerState(s); });
  } catch (...) {
    unavailable = ErrorHandler::handle(std::current_exception()).message;
  }
  if (unavailable) {
    buildStatusView(new AppErrorView(*unavailable));
    // Without a working controller neither the form nor the listeners below may be set up, as both
    // rely on it.
    return;
  }
  if (isEditing()) {
    // The skeleton is put up before listening, because Fire::Immediately can deliver an already
    // loaded product at once, and onProduct then replaces the body.
    buildStatusView(skeletonBody());
    container_.listen(
        productDetailsProvider(*productId_), this,
        [this](const AsyncValue<std::optional<Product>>& value) { onProduct(value); }, Fire::Immediately);
  } else {
    // The form has to exist before the settings are listened to: they may arrive at once, and what
    // they trigger reads and writes its widgets.
    buildForm();
    container_.listen(
        productFormSettingsProvider, this,
        [this](const AsyncValue<InventorySettings>& value) {
          // Loading and error values are passed over, so the form keeps its own starting values if
          // the defaults do not come.
          if (value.hasValue()) onSettings(value.value());
        },
        Fire::Immediately);
  }
}

AddEditProductScreen::~AddEditProductScreen() = default;

// The body is deleted later, not at once, because this can run from a callback while events for it
// are still pending. Hiding it keeps it from being seen until then.
void AddEditProductScreen::dropBody() {
  if (!body_) return;
  layout()->removeWidget(body_);
  body_->hide();
  body_->deleteLater();
  body_ = nullptr;
}

// The view is put into a holder together with the back handling, so the next dropBody removes both
// in one step.
void AddEditProductScreen::buildStatusView(QWidget* view) {
  // The loading and failure views never pop by themselves: back leaves the flow.
  dropBody();
  auto* holder = new QWidget(this);
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  new BackPressScope(RouteConstants::inventory, holder);
  column->addWidget(view);
  body_ = holder;
  layout()->addWidget(holder);
}

// Loading keeps the skeleton, an error or a missing product replaces it with a message, and the
// first real product builds and fills the form. After an error a later value can still bring the
// form up, since only hydrate sets hydrated_.
void AddEditProductScreen::onProduct(const AsyncValue<std::optional<Product>>& value) {
  if (hydrated_) return;  // later copies (a change elsewhere) do not refill the form
  if (value.isLoading()) return;
  if (value.hasError()) {
    buildStatusView(new AppErrorView(ErrorHandler::handle(value.error()).message));
    return;
  }
  if (!value.value()) {
    buildStatusView(new AppErrorView(QStringLiteral("Product was not found.")));
    return;
  }
  // buildForm comes first, since hydrate writes into the widgets it creates.
  buildForm();
  hydrate(*value.value());
}

// Looks a field up by the object name that lineField gave it. The result is null when there is no
// such field, for instance before the form is built.
QLineEdit* AddEditProductScreen::lineEdit(const QString& objectName) const {
  return findChild<QLineEdit*>(objectName);
}

// Meant to run once per screen: formField appends to fields_, and the list is not emptied here.
// The order inside matters: the sections create the widgets, then the starting values go in, then
// the signals are connected, and the baseline comes last.
void AddEditProductScreen::buildForm() {
  dropBody();
  // Set early, because onControllerState returns at once and snapshot yields an empty result while
  // this is false, and both are used further down.
  formBuilt_ = true;
  const AppThemeExtension t = appThemeTokens();
  auto* page = new QWidget;
  auto* pageColumn = new QVBoxLayout(page);
  pageColumn->setContentsMargins(0, 0, 0, 0);
  pageColumn->setSpacing(0);

  auto* scroll = new QScrollArea(page);
  // Lets the form follow the width of the view, so each FieldGrid gets resize events and can
  // change its columns.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setProperty("zkTransparent", true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* outer = new QWidget;
  auto* outerRow = new QHBoxLayout(outer);
  outerRow->setContentsMargins(0, 0, 0, 0);
  auto* form = new QWidget(outer);
  form->setObjectName(QStringLiteral("productForm"));
  form->setMaximumWidth(1280);
  outerRow->addWidget(form, 1);
  auto* column = new QVBoxLayout(form);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(16);
  scroll->setWidget(outer);
  pageColumn->addWidget(scroll, 1);

  auto* title = makeInventoryLabel(uiText(isEditing() ? "Edit Product" : "Add Product"), 24, 700, false, form);
  title->setObjectName(QStringLiteral("productFormTitle"));
  column->addWidget(title);
  column->addWidget(makeInventoryLabel(
      uiText(isEditing() ? "Edit your product details" : "Add a new product to your inventory"), 14, 400, true, form));
  errorBanner_ = new QLabel(form);
  errorBanner_->setObjectName(QStringLiteral("productFormError"));
  errorBanner_->setWordWrap(true);
  errorBanner_->setFont(AppTheme::font(14, 600));
  errorBanner_->setStyleSheet(QStringLiteral("color:%1; background:%2; border:1px solid %1; border-radius:10px; padding:12px;")
                                  .arg(t.error.name(), withOpacity(t.error, 0.08).name(QColor::HexArgb)));
  errorBanner_->hide();
  column->addWidget(errorBanner_);

  imageCard_ = buildImageCard(form);
  column->addWidget(imageCard_);

  column->addWidget(basicSection(form));
  column->addWidget(pricingSection(form));
  column->addWidget(stockSection(form));
  column->addWidget(settingsSection(form));
  column->addStretch(1);

  pageColumn->addWidget(bottomBar(page));

  // Starting values, the change handling and the baseline.
  programmatic_ = true;
  // Set before the signals are connected, so these values are the starting point and not a change.
  // A barcode handed to the screen belongs to that starting point too.
  currentStock_->setText(QStringLiteral("0"));
  minimumStock_->setText(QStringLiteral("0"));
  costPrice_->setText(QStringLiteral("0"));
  barcode_->setText(initialBarcode_.value_or(QString()));
  programmatic_ = false;
  for (QLineEdit* e : {name_, barcode_, sku_, brand_, currentStock_, minimumStock_, costPrice_, sellingPrice_})
    connect(e, &QLineEdit::textChanged, this, [this] { onFormChanged(); });
  connect(description_, &QPlainTextEdit::textChanged, this, [this] { onFormChanged(); });
  for (QLineEdit* e : {sellingPrice_, costPrice_}) connect(e, &QLineEdit::textChanged, this, [this] { updateProfitMargin(); });
  // The margin, the tax list and the controller's selection are brought onto the screen by hand
  // once, since no signal has fired for them yet.
  updateProfitMargin();
  refreshTaxChoices();
  onControllerState(controller_->state());

  // The guard is created after onControllerState has run once, which is why onFormChanged tests it
  // for null. From here on it is the body, so dropBody would remove it along with the page.
  guard_ = new UnsavedChangesGuard(page, [this] { BackPressHandler::leaveProductFlow(this); }, false, {}, {}, this);
  body_ = guard_;
  layout()->addWidget(guard_);
  // Last, when the starting values are in place; it also gives the guard its first answer.
  takeBaseline();
}

// One labelled field of the form, checked by `check` on save.
ProductFormField* AddEditProductScreen::formField(const QString& label, bool required, QWidget* control,
                                                   std::function<ValidationResult()> check) {
  // The field has no parent yet and gets one from the layout it is added to. fields_ keeps plain
  // pointers for validateFields, while Qt's parent chain owns the widgets.
  auto* f = new ProductFormField(label, required, control, std::move(check), nullptr);
  fields_.push_back(f);
  return f;
}

QFrame* AddEditProductScreen::basicSection(QWidget* form) {
  const AppThemeExtension t = appThemeTokens();
  QVBoxLayout* basic = nullptr;
  QFrame* basicCard = formCard(QStringLiteral("Basic Information"), form, &basic);
  name_ = lineField(QStringLiteral("productNameField"), QStringLiteral("Enter product name"), MaterialIcons::label,
                    FieldInputFormatters::productName());
  basic->addWidget(formField(QStringLiteral("Product Name"), true, name_, [this] { return Validators::productName(name_->text()); }));
  sku_ = lineField(QStringLiteral("productSkuField"), QStringLiteral("Enter SKU or code"), MaterialIcons::qrCode,
                   FieldInputFormatters::sku());
  brand_ = lineField(QStringLiteral("productBrandField"), QStringLiteral("Enter brand name"), MaterialIcons::shield,
                     FieldInputFormatters::brand());
  category_ = new QComboBox;
  category_->setObjectName(QStringLiteral("productCategoryField"));
  category_->setMinimumHeight(46);
  category_->setMaxVisibleItems(9);
  category_->setIconSize(QSize(24, 24));
  // The id is kept as item data and the label is only for display, so rewording or translating a
  // label does not change what is saved.
  for (const ProductCategoryOption& option : ProductCategories::all())
    category_->addItem(categoryTileIcon(option.id), uiText(option.label), option.id);
  // activated fires for a choice by the user and not for setCurrentIndex, so updates coming from
  // the controller do not return here. The choice is stored in the controller, which answers
  // through onControllerState.
  connect(category_, &QComboBox::activated, this, [this](int index) {
    if (programmatic_) return;
    controller_->updateCategory(category_->itemData(index).toString());
  });
  barcode_ = lineField(QStringLiteral("productBarcodeField"), QStringLiteral("Enter barcode"), MaterialIcons::qrCodeScanner,
                       FieldInputFormatters::barcode());
  QAction* scan = barcode_->addAction(materialIcon(MaterialIcons::cameraAlt, 18, t.primary), QLineEdit::TrailingPosition);
  scan->setObjectName(QStringLiteral("productBarcodeScan"));
  connect(scan, &QAction::triggered, this, [this] {
    QPointer<AddEditProductScreen> self(this);
    // The pointer is passed as a parameter and not captured: a coroutine copies its parameters
    // into its own frame, while captures live in the lambda object, which is a temporary here and
    // gone after the first wait.
    fireAndForget([](QPointer<AddEditProductScreen> screen) -> QCoro::Task<void> {
      const std::optional<QString> code = co_await ManualBarcodeDialog::open(screen);
      // The screen may have been closed while the dialog was open, so the pointer is tested after
      // the wait.
      if (code && screen) co_await screen->handleBarcode(*code);
    }(self), QStringLiteral("Barcode entry"));
  });
  // The category is picked from a fixed list, so its field has no check; the controller tests the
  // id on save.
  basic->addWidget(new FieldGrid(
      {formField(QStringLiteral("SKU / Product Code (Optional)"), false, sku_,
             [this] { return Validators::textLength(sku_->text(), QStringLiteral("SKU"), 50); }),
       formField(QStringLiteral("Brand (Optional)"), false, brand_,
             [this] { return Validators::textLength(brand_->text(), QStringLiteral("Brand"), 60); }),
       formField(QStringLiteral("Category"), true, category_, {}),
       formField(QStringLiteral("Barcode (Optional)"), false, barcode_,
             [this] { return Validators::textLength(barcode_->text(), QStringLiteral("Barcode"), 64); })},
      basicCard));
  description_ = new QPlainTextEdit;
  description_->setObjectName(QStringLiteral("productDescriptionField"));
  description_->setPlaceholderText(uiText("Enter product description"));
  description_->setFixedHeight(84);
  // The limit of 1000 stands here, in the check below and in validateProductFormInput, so the
  // three have to change together.
  bindInputFormatters(description_, FieldInputFormatters::maxLength(1000));
  basic->addWidget(formField(QStringLiteral("Description (Optional)"), false, description_, [this] {
    return Validators::textLength(description_->toPlainText(), QStringLiteral("Description"), 1000);
  }));
  return basicCard;
}

QFrame* AddEditProductScreen::pricingSection(QWidget* form) {
  const AppThemeExtension t = appThemeTokens();
  QVBoxLayout* pricing = nullptr;
  QFrame* pricingCard = formCard(QStringLiteral("Pricing"), form, &pricing);
  // The currency sign is a label laid over the edit at x 12, and the left text margin of 22 moves
  // the typed text clear of it. The sign is therefore not part of text() and need not be removed
  // before parsing.
  const auto priceField = [&](const QString& objectName, const QString& hint) {
    QLineEdit* edit = lineField(objectName, hint, 0, FieldInputFormatters::productPrice());
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* rupee = new QLabel(QStringLiteral("₹"), edit);
    rupee->setFont(AppTheme::font(15, 600));
    rupee->setStyleSheet(QStringLiteral("color:%1; background:transparent;").arg(t.textSecondary.name()));
    rupee->move(12, 13);
    edit->setTextMargins(22, 0, 0, 0);
    return edit;
  };
  sellingPrice_ = priceField(QStringLiteral("productSellingPriceField"), QStringLiteral("Enter selling price"));
  costPrice_ = priceField(QStringLiteral("productCostPriceField"), QStringLiteral("Enter cost price"));
  mrp_ = priceField(QStringLiteral("productMrpField"), QStringLiteral("Enter MRP"));
  margin_ = lineField(QStringLiteral("productMarginField"), QString(), MaterialIcons::percent, {});
  // updateProfitMargin fills this field. The user cannot edit it, and it is neither saved nor
  // compared with the baseline.
  margin_->setReadOnly(true);
  margin_->setEnabled(false);
  pricing->addWidget(new FieldGrid(
      {formField(QStringLiteral("Selling Price (₹)"), true, sellingPrice_,
             [this] { return Validators::requiredProductPrice(sellingPrice_->text(), QStringLiteral("Selling price")); }),
       formField(QStringLiteral("Cost Price (₹)"), true, costPrice_,
             [this] { return Validators::requiredProductPrice(costPrice_->text(), QStringLiteral("Cost price")); }),
       formField(QStringLiteral("MRP (₹) (Optional)"), false, mrp_,
             [this] { return Validators::productPrice(mrp_->text(), QStringLiteral("MRP")); }),
       formField(QStringLiteral("Profit Margin (%)"), false, margin_, {})},
      pricingCard));
  return pricingCard;
}

QFrame* AddEditProductScreen::stockSection(QWidget* form) {
  const AppThemeExtension t = appThemeTokens();
  QVBoxLayout* stock = nullptr;
  QFrame* stockCard = formCard(QStringLiteral("Stock Information"), form, &stock);
  currentStock_ = lineField(QStringLiteral("productOpeningStockField"), QStringLiteral("Enter opening stock"), 0,
                            FieldInputFormatters::digitsOnly(6));
  // Stock is typed only when adding. A disabled edit still returns its text, so on an edit
  // formInput sends the loaded figure unchanged.
  currentStock_->setEnabled(!isEditing());
  unit_ = new QComboBox;
  unit_->setObjectName(QStringLiteral("productUnitField"));
  unit_->setMinimumHeight(46);
  for (const ProductUnitOption& option : ProductUnits::all())
    unit_->addItem(materialIcon(MaterialIcons::straighten, 18, t.textSecondary), uiText(option.label), option.id);
  // As with the category, the box only passes the choice on; the controller holds the selected
  // unit.
  connect(unit_, &QComboBox::activated, this, [this](int index) {
    if (programmatic_) return;
    controller_->updateUnit(unit_->itemData(index).toString());
  });
  // Six digits fit the upper bound of 999999 in the checks below.
  minimumStock_ = lineField(QStringLiteral("productMinimumStockField"), QStringLiteral("Enter minimum stock"),
                            MaterialIcons::lock, FieldInputFormatters::digitsOnly(6));
  reorder_ = lineField(QStringLiteral("productReorderField"), QStringLiteral("Enter reorder level"), 0,
                       FieldInputFormatters::digitsOnly(6));
  for (QLineEdit* e : {currentStock_, minimumStock_, reorder_}) e->setInputMethodHints(Qt::ImhDigitsOnly);
  stock->addWidget(new FieldGrid(
      {formField(QStringLiteral("Opening Stock"), true, currentStock_,
             [this] { return Validators::intRange(currentStock_->text(), QStringLiteral("Opening stock"), 0, 999999, true); }),
       formField(QStringLiteral("Unit"), true, unit_, {}),
       formField(QStringLiteral("Minimum Stock Level"), false, minimumStock_,
             [this] {
               return Validators::intRange(minimumStock_->text(), QStringLiteral("Minimum stock level"), 0, 999999, true);
             }),
       formField(QStringLiteral("Reorder Level"), false, reorder_,
             [this] { return Validators::intRange(reorder_->text(), QStringLiteral("Reorder level"), 0, 999999, false); })},
      stockCard));
  return stockCard;
}

QFrame* AddEditProductScreen::settingsSection(QWidget* form) {
  const AppThemeExtension t = appThemeTokens();
  QVBoxLayout* extra = nullptr;
  QFrame* extraCard = formCard(QStringLiteral("Additional Settings"), form, &extra);
  const auto switchRow = [&](const QString& label, bool withInfo, NeumorphicToggleSwitch* toggle) {
    auto* row = new QHBoxLayout;
    row->addWidget(makeInventoryLabel(uiText(label), 14, 600, false, extraCard));
    if (withInfo) row->addWidget(new IconLabel(MaterialIcons::infoOutline, 16, t.textSecondary, extraCard));
    row->addStretch(1);
    row->addWidget(toggle);
    extra->addLayout(row);
  };
  // The switch starts from taxApplicable_ and reports to setTaxApplicable, which also shows or
  // hides the rate row.
  taxSwitch_ = new NeumorphicToggleSwitch(taxApplicable_, [this](bool on) { setTaxApplicable(on); }, false, true, extraCard);
  taxSwitch_->setObjectName(QStringLiteral("productTaxSwitch"));
  switchRow(QStringLiteral("Tax Applicable"), true, taxSwitch_);
  // A widget of its own around the box, so refreshTaxChoices can hide the whole row in one step.
  taxRateRow_ = new QWidget(extraCard);
  auto* taxColumn = new QVBoxLayout(taxRateRow_);
  taxColumn->setContentsMargins(0, 0, 0, 0);
  taxRate_ = new QComboBox(taxRateRow_);
  taxRate_->setObjectName(QStringLiteral("productTaxRateField"));
  taxRate_->setMinimumHeight(46);
  // Replaced by the real choices once buildForm calls refreshTaxChoices.
  taxRate_->addItem(materialIcon(MaterialIcons::percent, 18, t.textSecondary), QString());
  connect(taxRate_, &QComboBox::activated, this, [this](int index) {
    if (programmatic_) return;
    setTaxRateLabel(taxRate_->itemData(index).toString());
  });
  taxColumn->addWidget(taxRate_);
  extra->addWidget(taxRateRow_);
  extra->addWidget(new QFrame(extraCard));
  activeSwitch_ = new NeumorphicToggleSwitch(activeProduct_, [this](bool on) { setActiveProduct(on); }, false, true,
                                             extraCard);
  activeSwitch_->setObjectName(QStringLiteral("productActiveSwitch"));
  switchRow(QStringLiteral("Active Product"), false, activeSwitch_);
  showInSalesBox_ = new QCheckBox(uiText("Show in sales"), extraCard);
  showInSalesBox_->setObjectName(QStringLiteral("productShowInSales"));
  showInSalesBox_->setChecked(showInSales_);
  connect(showInSalesBox_, &QCheckBox::toggled, this, [this](bool on) { showInSales_ = on; });
  extra->addWidget(showInSalesBox_);
  return extraCard;
}

// Cancel and save under the form.
QWidget* AddEditProductScreen::bottomBar(QWidget* page) {
  const AppThemeExtension t = appThemeTokens();
  // The bar is added to the page below the scroll area and not inside it, so both buttons stay in
  // view on a long form.
  auto* bar = new QWidget(page);
  bar->setObjectName(QStringLiteral("productFormBar"));
  bar->setAttribute(Qt::WA_StyledBackground, true);
  bar->setStyleSheet(QStringLiteral("QWidget#productFormBar { background:%1; border-top:1px solid %2; }")
                         .arg(t.surface.name(), t.border.name()));
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(24, 12, 24, 12);
  barRow->setSpacing(12);
  cancelButton_ = new AppButton(uiText("Cancel"), [this] { cancel(); }, 0, AppButtonVariant::secondary, false, true,
                                std::nullopt, std::nullopt, bar);
  cancelButton_->setObjectName(QStringLiteral("productFormCancel"));
  cancelButton_->setButtonHeight(48);
  // A click handler cannot wait, so the save is started as a task that runs on by itself.
  // setSavingLook locks the button while the controller is saving.
  saveButton_ = new AppButton(uiText(isEditing() ? "Update Product" : "Save Product"),
                              [this] { fireAndForget(save(), QStringLiteral("Product save")); }, 0,
                              AppButtonVariant::primary, false, true, kSaveBlue, QColor(Qt::white), bar);
  saveButton_->setObjectName(QStringLiteral("productFormSave"));
  saveButton_->setButtonHeight(48);
  barRow->addWidget(cancelButton_, 1);
  barRow->addWidget(saveButton_, 1);
  return bar;
}

// Builds the frame with an empty holder. What goes inside depends on state that changes later, so
// refreshImageCard fills it, the first time from a timer of 0, once the current construction is
// done.
QWidget* AddEditProductScreen::buildImageCard(QWidget* parent) {
  QVBoxLayout* body = nullptr;
  QFrame* card = formCard(QStringLiteral("Product Image"), parent, &body);
  auto* holder = new QWidget(card);
  holder->setObjectName(QStringLiteral("productImageHolder"));
  new QVBoxLayout(holder);
  holder->layout()->setContentsMargins(0, 0, 0, 0);
  body->addWidget(holder);
  imageCard_ = card;
  QTimer::singleShot(0, this, [this] { refreshImageCard(); });
  return card;
}

// Throws the holder's content away and builds the one that fits the state, tested in this order:
// compressing, an image present, no image. Without a card or holder it does nothing, so callers
// need not test for them.
void AddEditProductScreen::refreshImageCard() {
  if (!imageCard_) return;
  auto* holder = imageCard_->findChild<QWidget*>(QStringLiteral("productImageHolder"));
  if (!holder) return;
  // The widgets go through deleteLater because a click on Remove leads here while that button,
  // part of the old content, is still handling the click. The layout item belongs to the caller
  // after takeAt and has to be deleted by hand.
  while (QLayoutItem* item = holder->layout()->takeAt(0)) {
    if (item->widget()) item->widget()->deleteLater();
    delete item;
  }
  const AppThemeExtension t = appThemeTokens();
  auto* content = new QWidget(holder);
  holder->layout()->addWidget(content);
  // This text takes the place of the buttons, so the card offers no second pick while one image is
  // being compressed.
  if (compressing_) {
    auto* row = new QHBoxLayout(content);
    auto* label = makeInventoryLabel(uiText("Compressing image..."), 14, 500, true, content);
    label->setObjectName(QStringLiteral("productImageCompressing"));
    row->addWidget(label);
    row->addStretch(1);
    return;
  }
  if (newImage_ || (imageUrl_ && !imageUrl_->isEmpty())) {
    auto* row = new QHBoxLayout(content);
    row->setSpacing(16);
    // A newly picked image wins over the stored one, whose URL stays in imageUrl_ until Remove is
    // pressed.
    if (newImage_) {
      auto* thumb = new QLabel(content);
      thumb->setObjectName(QStringLiteral("productImageThumbnail"));
      thumb->setFixedSize(90, 90);
      QPixmap pixmap;
      // Bytes that cannot be decoded show an icon in place of the picture, but the new image stays
      // selected.
      if (pixmap.loadFromData(newImage_->bytes)) {
        thumb->setPixmap(pixmap.scaled(90, 90, Qt::KeepAspectRatio, Qt::SmoothTransformation));
      } else {
        thumb->setPixmap(materialIconPixmap(MaterialIcons::imageNotSupported, 40, t.textSecondary));
      }
      thumb->setAlignment(Qt::AlignCenter);
      row->addWidget(thumb);
    } else {
      auto* thumb = new StoredImage(images_, MaterialIcons::imageNotSupported, content);
      thumb->setObjectName(QStringLiteral("productImageThumbnail"));
      thumb->setFixedSize(90, 90);
      thumb->setCornerRadius(10);
      thumb->setSource(*imageUrl_);
      row->addWidget(thumb);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = makeInventoryLabel(uiText(newImage_ ? "New image selected" : "Current product image"), 15, 700, false,
                                     content);
    title->setObjectName(QStringLiteral("productImageTitle"));
    texts->addWidget(title);
    // The size is counted in units of 1024 bytes with one decimal: 30720 bytes read as "30.0 KB".
    texts->addWidget(makeInventoryLabel(
        newImage_ ? uiText("Compressed to ") + QString::number(newImage_->bytes.size() / 1024.0, 'f', 1) + uiText(" KB")
                  : uiText("Image hosted on cloud storage"),
        13, 400, true, content));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* change = new AppButton(uiText("Change"), [this] { fireAndForget(pickImage(), QStringLiteral("Image pick")); },
                                 0, AppButtonVariant::secondary, false, false, std::nullopt, std::nullopt, content);
    change->setObjectName(QStringLiteral("productImageChange"));
    change->setButtonHeight(38);
    auto* remove = new AppButton(uiText("Remove"), [this] { removeImage(); }, 0, AppButtonVariant::secondary, false,
                                 false, std::nullopt, t.error, content);
    remove->setObjectName(QStringLiteral("productImageRemove"));
    remove->setButtonHeight(38);
    buttons->addWidget(change);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    texts->addLayout(buttons);
    row->addLayout(texts, 1);
    return;
  }
  auto* column = new QVBoxLayout(content);
  auto* upload = new AppButton(uiText("Upload Product Image"),
                               [this] { fireAndForget(pickImage(), QStringLiteral("Image pick")); }, MaterialIcons::cloudUpload,
                               AppButtonVariant::secondary, false, true, std::nullopt, t.primary, content);
  upload->setObjectName(QStringLiteral("productImageUpload"));
  upload->setButtonHeight(96);
  upload->setBorder(withOpacity(t.primary, 0.4), 1.5);
  column->addWidget(upload);
  auto* hint = makeInventoryLabel(uiText("Supported: PNG, JPG or JPEG"), 12, 400, true, content);
  hint->setAlignment(Qt::AlignCenter);
  column->addWidget(hint);
}

// Rebuilds the list around taxRateLabel_. An unusual rate is on offer only while it is the chosen
// one: with 2.5% selected the list has five entries, and after a change to 12% it has four.
void AddEditProductScreen::refreshTaxChoices() {
  if (!taxRate_) return;
  programmatic_ = true;
  QStringList labels = kTaxChoices;
  // A stored rate outside the four choices is offered as it is and kept.
  if (!labels.contains(taxRateLabel_)) labels.append(taxRateLabel_);
  taxRate_->clear();
  const QIcon icon = materialIcon(MaterialIcons::percent, 18, appThemeTokens().textSecondary);
  // The text shown ends in " GST", while the item data keeps the bare label, which findData looks
  // for below and taxRateOf can read.
  for (const QString& label : labels) taxRate_->addItem(icon, label + uiText(" GST"), label);
  taxRate_->setCurrentIndex(taxRate_->findData(taxRateLabel_));
  taxRateRow_->setVisible(taxApplicable_);
  programmatic_ = false;
}

// Ignored while a save runs, since the input has already been handed over. Otherwise the switch,
// the rate row and the unsaved mark follow the new value.
void AddEditProductScreen::setTaxApplicable(bool on) {
  if (lastState_ && lastState_->isSaving) return;
  taxApplicable_ = on;
  if (taxSwitch_) taxSwitch_->setValue(on);
  refreshTaxChoices();
  onFormChanged();
}

// Held fixed during a save for the same reason as the tax switch.
void AddEditProductScreen::setActiveProduct(bool on) {
  if (lastState_ && lastState_->isSaving) return;
  activeProduct_ = on;
  if (activeSwitch_) activeSwitch_->setValue(on);
  onFormChanged();
}

void AddEditProductScreen::setTaxRateLabel(const QString& label) {
  taxRateLabel_ = label;
  refreshTaxChoices();
  onFormChanged();
}

// The generation number stands for the image in the snapshot, so no bytes are compared. It only
// goes up: picking an image and removing it again raises it by 2, which still counts as a change.
void AddEditProductScreen::setNewImage(std::optional<CompressedUploadImage> image) {
  newImage_ = std::move(image);
  ++imageGeneration_;
  refreshImageCard();
  onFormChanged();
}

// Clears the picked image and the stored URL alike. A save then carries no image, which the
// controller takes as the sign to delete the stored one.
void AddEditProductScreen::removeImage() {
  newImage_.reset();
  ++imageGeneration_;
  imageUrl_.reset();
  refreshImageCard();
  onFormChanged();
}

// Collects what counts as the content of the form. Texts are trimmed, so a space added at the end
// is no change. Before the form is built the result is a default snapshot, because there are no
// widgets to read.
ProductFormSnapshot AddEditProductScreen::snapshot() const {
  ProductFormSnapshot s;
  if (!formBuilt_) return s;
  for (QLineEdit* e : {name_, barcode_, sku_}) s.texts << e->text().trimmed();
  s.texts << subCategory_.trimmed();
  for (QLineEdit* e : {brand_, currentStock_, minimumStock_, costPrice_, sellingPrice_, mrp_, reorder_})
    s.texts << e->text().trimmed();
  s.texts << description_->toPlainText().trimmed();
  s.taxApplicable = taxApplicable_;
  s.taxRateLabel = taxRateLabel_;
  s.isActive = activeProduct_;
  // Category and unit are read from the controller, which owns them, and not from the combo boxes.
  s.category = controller_->state().selectedCategory;
  s.unit = controller_->state().selectedUnit;
  s.imageGeneration = imageGeneration_;
  s.imageUrl = imageUrl_;
  return s;
}

// Declares the present content to be the unchanged state. A given category or unit replaces the
// one in the snapshot, so the baseline names those values whatever the controller holds at that
// moment.
void AddEditProductScreen::takeBaseline(std::optional<QString> category, std::optional<QString> unit) {
  ProductFormSnapshot s = snapshot();
  if (category) s.category = *category;
  if (unit) s.unit = *unit;
  baseline_ = s;
  if (guard_) guard_->setHasUnsavedChanges(hasUnsavedChanges());
}

// Without a baseline nothing counts as changed, which covers the time before the form is finished.
bool AddEditProductScreen::hasUnsavedChanges() const { return baseline_ && !(snapshot() == *baseline_); }

// Skips changes that the code makes itself under programmatic_. The comparison is made anew at
// each call, so typing a value back to what it was clears the mark again.
void AddEditProductScreen::onFormChanged() {
  if (programmatic_ || !formBuilt_) return;
  if (guard_) guard_->setHasUnsavedChanges(hasUnsavedChanges());
}

void AddEditProductScreen::updateProfitMargin() {
  if (!sellingPrice_) return;
  profitMargin_ = profitMarginFor(sellingPrice_->text(), costPrice_->text());
  margin_->setText(uiText(profitMargin_));
}

// Defaults go only into an untouched new form, and only once. The work waits for the next pass of
// the event loop, and the conditions are tested again there, as the user may have typed in
// between. Settings that arrive while a run is already waiting are dropped.
void AddEditProductScreen::onSettings(const InventorySettings& settings) {
  if (isEditing() || defaultsApplied_ || defaultsScheduled_ || hasUnsavedChanges()) return;
  defaultsScheduled_ = true;
  QPointer<AddEditProductScreen> self(this);
  QTimer::singleShot(0, this, [self, settings] {
    if (!self) return;
    self->defaultsScheduled_ = false;
    if (!self->isEditing() && !self->defaultsApplied_ && !self->hasUnsavedChanges()) self->applyDefaults(settings);
  });
}

void AddEditProductScreen::applyDefaults(const InventorySettings& settings) {
  programmatic_ = true;
  controller_->initializeDefaults(settings);
  minimumStock_->setText(QString::number(settings.defaultMinimumStockAlert));
  // Taken after the defaults are in, so they do not count as the user's changes. The flag below
  // keeps later settings from overwriting the form.
  takeBaseline();
  defaultsApplied_ = true;
  programmatic_ = false;
}

// Spreads the product over the widgets, the members and the controller. The product itself is kept
// in loadedProduct_, because formInput takes from it the values that have no widget, such as the
// version, the creation time and the marketplace fields.
void AddEditProductScreen::hydrate(const Product& product) {
  programmatic_ = true;
  loadedProduct_ = product;
  name_->setText(product.name);
  barcode_->setText(product.barcode.value_or(QString()));
  sku_->setText(product.sku.value_or(QString()));
  // No widget shows the sub-category; it is carried along so that a save does not lose it.
  subCategory_ = product.subCategory.value_or(QString());
  brand_->setText(product.brand.value_or(QString()));
  description_->setPlainText(product.description.value_or(QString()));
  currentStock_->setText(QString::number(product.currentStock));
  minimumStock_->setText(QString::number(product.minimumStockAlert));
  // Prices as stored, paise included.
  costPrice_->setText(priceText(product.purchasePrice));
  sellingPrice_->setText(priceText(product.sellingPrice));
  // An absent value gives an empty field and not "0", so saving it again leaves it absent.
  mrp_->setText(product.mrp ? priceText(*product.mrp) : QString());
  reorder_->setText(product.reorderLevel ? QString::number(*product.reorderLevel) : QString());
  taxApplicable_ = product.taxApplicable;
  taxSwitch_->setValue(taxApplicable_);
  // A product without tax and with a rate of 0 gets 18% preselected for the moment tax is switched
  // on. A taxed product with a rate of 0 keeps "0%", and a rate of 2.5 keeps "2.5%".
  const QString label = taxRateLabelFor(product.taxRate);
  taxRateLabel_ = kTaxChoices.contains(label) || product.taxApplicable || product.taxRate != 0 ? label
                                                                                              : QStringLiteral("18%");
  refreshTaxChoices();
  activeProduct_ = product.isActive;
  activeSwitch_->setValue(activeProduct_);
  showInSales_ = product.isActive;
  showInSalesBox_->setChecked(showInSales_);
  imageUrl_ = product.imageUrl;
  refreshImageCard();
  controller_->initializeFromProduct(product);
  // Taken when the product's values are in, so a freshly loaded product counts as unchanged.
  takeBaseline(product.category, product.unit);
  updateProfitMargin();
  hydrated_ = true;
  programmatic_ = false;
}

// Called for the states the controller publishes, and once by buildForm for the current one. The
// previous state is kept for comparison, because a success is acted on only when it first appears.
// lastState_ is updated even before the form exists.
void AddEditProductScreen::onControllerState(const ProductFormState& state) {
  const std::optional<ProductFormState> previous = lastState_;
  lastState_ = state;
  if (!formBuilt_) return;
  programmatic_ = true;
  // findData returns -1 for an unknown id; max turns that into 0, so the first entry is shown
  // instead of an empty box.
  category_->setCurrentIndex(std::max(0, category_->findData(state.selectedCategory)));
  unit_->setCurrentIndex(std::max(0, unit_->findData(state.selectedUnit)));
  programmatic_ = false;
  errorBanner_->setVisible(state.error.has_value());
  if (state.error) errorBanner_->setText(uiText(state.error->message));
  setSavingLook(state.isSaving);
  onFormChanged();

  // The outcome of a save.
  const bool newlySaved = state.savedProduct && (!previous || !previous->savedProduct ||
                                                 previous->savedProduct->productId != state.savedProduct->productId);
  // An event is logged only when adding, and not again for a repeated state, since newlySaved asks
  // for a product that the previous state did not have.
  if (!isEditing() && newlySaved) {
    auto analytics = container_.read(analyticsServiceProvider);
    fireAndForget(analytics->logProductCreated(), QStringLiteral("Analytics event"));
  }
  // The controller clears successRoute when a save starts, so a successful save passes here once,
  // even if a later state still carries the route.
  if (state.successRoute && (!previous || !previous->successRoute)) {
    // Inventory data read before this save is discarded, so it is built anew when next needed.
    container_.invalidate(inventoryControllerProvider);
    // The saved content becomes the baseline before the navigation; otherwise the guard would
    // still count it as unsaved on the way out.
    baseline_ = snapshot();
    if (guard_) guard_->setHasUnsavedChanges(false);
    routing::Router* router = routing::Router::of(this);
    if (!router) return;
    // With a page below, the screen returns to it. Without one it goes on to the details of the
    // saved product and passes along where it came from, or the inventory if that is not known.
    if (router->canPop()) {
      // Whoever opened this page for a result (a picker) receives the saved product.
      if (state.savedProduct) {
        // The receiver has to take the value out of the std::any as a Product, the exact type
        // stored here.
        router->pop(std::any(*state.savedProduct));
      } else {
        router->pop();
      }
    } else {
      RouteBackSource::goWithSource(this, *state.successRoute,
                                    RouteBackSource::sourceFrom(this).value_or(RouteConstants::inventory));
    }
  }
}

// Locks these inputs for the length of a save, so they cannot drift from the values already handed
// to the controller.
void AddEditProductScreen::setSavingLook(bool saving) {
  for (QWidget* w : std::initializer_list<QWidget*>{name_, barcode_, sku_, brand_, minimumStock_, costPrice_,
                                                    sellingPrice_, description_, mrp_, reorder_, category_, unit_,
                                                    taxRate_, showInSalesBox_, cancelButton_})
    w->setEnabled(!saving);
  // Repeats the rule of stockSection, or the end of a save would unlock the stock of an existing
  // product.
  currentStock_->setEnabled(!saving && !isEditing());
  taxSwitch_->setSwitchEnabled(!saving);
  activeSwitch_->setSwitchEnabled(!saving);
  saveButton_->setLoading(saving);
  saveButton_->setEnabled(!saving);
}

bool AddEditProductScreen::validateFields() {
  bool ok = true;
  // validate stands before ok in the condition, so it runs for each field and all the messages
  // appear together. The other way round, the first failure would keep the rest from being
  // checked.
  for (ProductFormField* f : fields_) ok = f->validate() && ok;
  return ok;
}

// Reads the form as it is at the moment of the call. Texts go over untrimmed and unparsed, since
// the controller does both.
ProductFormInput AddEditProductScreen::formInput(const QString& businessId) const {
  ProductFormInput in;
  if (isEditing()) in.productId = productId_;
  in.businessId = businessId;
  in.name = name_->text();
  in.barcode = barcode_->text();
  in.sku = sku_->text();
  in.subCategory = subCategory_;
  in.brand = brand_->text();
  in.currentStockText = currentStock_->text();
  in.minimumStockAlertText = minimumStock_->text();
  in.costPriceText = costPrice_->text();
  in.sellingPriceText = sellingPrice_->text();
  in.mrpText = mrp_->text();
  in.reorderLevelText = reorder_->text();
  in.taxApplicable = taxApplicable_;
  in.taxRate = taxRateOf(taxRateLabel_);
  in.description = description_->toPlainText();
  // An edit sends the version it was loaded with, and buildProduct passes it on unchanged.
  in.version = loadedProduct_ ? loadedProduct_->version : 1;
  if (loadedProduct_) in.createdAt = loadedProduct_->createdAt;
  in.newImage = newImage_;
  // Empty after Remove, while the stored URL below still names the image that was loaded. From the
  // two the controller can tell whether the stored image was kept or has to be deleted.
  in.currentImageUrl = imageUrl_;
  if (loadedProduct_) in.storedImageUrl = loadedProduct_->imageUrl;
  in.marketplaceVisible = loadedProduct_ ? loadedProduct_->marketplaceVisible : false;
  if (loadedProduct_) in.marketplaceUpdatedAt = loadedProduct_->marketplaceUpdatedAt;
  in.isActive = activeProduct_;
  return in;
}

// The rules are checked twice. The fields here show their own messages, and the controller tests
// the input it receives, which also covers edits made while the connection was being checked.
QCoro::Task<void> AddEditProductScreen::save() {
  if (!formBuilt_) co_return;
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  if (!validateFields()) co_return;
  const QString businessId =
      container_.read(localStorageServiceProvider)->activeBusinessId().value_or(QString()).trimmed();
  // A blank id counts like a missing one; the save stops before anything is uploaded or written.
  if (businessId.isEmpty()) {
    showSnackBar(this, uiText("Error: No active business context found."), appThemeTokens().error);
    co_return;
  }
  QPointer<AddEditProductScreen> self(this);
  auto connectivity = container_.read(connectivityServiceProvider);
  // The guard is given an action that only answers true; the save itself follows below once the
  // answer is there.
  auto answerTrue = []() -> QCoro::Task<bool> { co_return true; };
  auto guard = guardOnlineAction(this, connectivity, answerTrue,
                                 uiText(isEditing() ? "Internet is required to update products."
                                                    : "Internet is required to create new products."));
  const std::optional<bool> online = co_await guard;
  // No answer means that the save stops here. The screen may have been closed during the wait, so
  // from now on it is reached only through self.
  if (!online || !self) co_return;
  // This copy belongs to the coroutine, so the controller stays alive until its save is done, even
  // if the screen goes first.
  auto controller = self->controller_;
  auto run = controller->save(self->formInput(businessId));
  co_await run;
}

// The code is taken by value, since it is used across a wait. The field is filled first, whatever
// the lookup brings. On an edit it ends there; when adding, a product found under this barcode is
// opened in place of the form.
QCoro::Task<void> AddEditProductScreen::handleBarcode(QString code) {
  barcode_->setText(code);
  if (isEditing()) co_return;
  QPointer<AddEditProductScreen> self(this);
  std::optional<Product> found;
  try {
    auto controller = container_.read(inventoryControllerProvider);
    auto lookup = controller->findByBarcode(code);
    found = co_await lookup;
  } catch (...) {
    // A failed lookup counts as not found: the code stays in the field and the user goes on with
    // the form.
    found.reset();
  }
  if (!found || !self) co_return;
  RouteBackSource::goWithSource(self, RouteConstants::productDetailsLocation(found->productId),
                                RouteBackSource::sourceFrom(self).value_or(RouteConstants::inventory));
}

// Picks a photo, compresses it and makes it the new image. The earlier image stays in place until
// that has worked, so cancelling the picker or a failed compression loses nothing.
QCoro::Task<void> AddEditProductScreen::pickImage() {
  QPointer<AddEditProductScreen> self(this);
  auto pick = showAppPhotoPicker(this, uiText("Select Product Image"),
                                 uiText("Choose how you want to upload the product image"), kPickerAccent);
  const std::optional<PickedPhoto> photo = co_await pick;
  if (!photo || !self) co_return;
  self->compressing_ = true;
  self->refreshImageCard();
  std::optional<CompressedUploadImage> image;
  QString failure;
  try {
    auto compress = ImageUploadCompressor::compressFile(photo->file);
    image = co_await compress;
  } catch (const AppException& e) {
    // An AppException brings its own message for the user; other failures get the fixed text
    // below.
    failure = e.message();
  } catch (...) {
    failure = QStringLiteral("Could not compress image under 50 KB. Please choose another image.");
  }
  if (!self) co_return;
  // Cleared before setNewImage, whose refresh would otherwise draw the compressing text again.
  self->compressing_ = false;
  if (image) {
    self->setNewImage(std::move(image));
    co_return;
  }
  // setNewImage did not run on this path, so the card is redrawn here to bring back what it showed
  // before.
  self->refreshImageCard();
  showSnackBar(self, uiText(failure), appThemeTokens().error);
}

// Makes the same call as the guard's callback in buildForm, so both ways out of the form lead to
// the same place.
void AddEditProductScreen::cancel() { BackPressHandler::leaveProductFlow(this); }

}  // namespace zk
