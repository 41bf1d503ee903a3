/*
 * Opens bottom sheets that let the user tick several products or click one customer. Each picker
 * copies the current list out of its provider, builds one row per entry, opens the overlay and
 * waits for an integer result. Rows are tied to entries by index, so the copied list must keep its
 * order and size until the result has been read. Both return nullopt when nothing was confirmed,
 * and both share the sheet builder and the text filter.
 */
#include "features/fast_bill/presentation/widgets/fast_bill_pickers.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/ui_text.h"
#include "features/billing/presentation/widgets/bill_list_widgets.h"
#include "features/customer/presentation/providers/customer_data_providers.h"
#include "features/inventory/presentation/providers/inventory_provider.h"

namespace zk {

namespace {

// A sheet with a title, a filter field and one row per entry.
struct PickerSheet {
  // Closed through finish(n); the pickers give n its meaning.
  ModalOverlay* overlay = nullptr;
  QVBoxLayout* rows = nullptr;
  // Direct parent of the rows, which filterPickerRows depends on.
  QWidget* inner = nullptr;
  // The sheet's outer layout. A widget added here sits below the scroll area and stays put while
  // the rows scroll.
  QVBoxLayout* column = nullptr;
  QLineEdit* filter = nullptr;
};

// Builds the sheet but does not open it. The caller adds rows, connects the filter and then calls
// overlay->open().
PickerSheet openPickerSheet(QWidget* context, const QString& title, const QString& objectName) {
  const AppThemeExtension t = appThemeTokens();
  PickerSheet out;
  out.overlay = new ModalOverlay(context, ModalOverlay::Placement::bottom, true);
  auto* sheet = new QWidget;
  sheet->setObjectName(objectName);
  sheet->setAttribute(Qt::WA_StyledBackground, true);
  sheet->setStyleSheet(QStringLiteral("#%1 { background:%2; border-top-left-radius:20px; border-top-right-radius:20px; }")
                           .arg(objectName, t.surface.name()));
  sheet->setMinimumHeight(420);
  out.column = new QVBoxLayout(sheet);
  out.column->setContentsMargins(20, 16, 20, 16);
  out.column->addWidget(makeBillLabel(title, 18, 700, t.textPrimary, sheet));
  out.filter = new QLineEdit(sheet);
  out.filter->setObjectName(QStringLiteral("pickerFilter"));
  out.filter->setPlaceholderText(uiText("Search"));
  out.filter->setMinimumHeight(40);
  out.column->addWidget(out.filter);
  auto* scroll = new QScrollArea(sheet);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  out.inner = new QWidget;
  out.rows = new QVBoxLayout(out.inner);
  out.rows->setSpacing(4);
  scroll->setWidget(out.inner);
  out.column->addWidget(scroll, 1);
  out.overlay->setSurface(sheet);
  return out;
}

// Hides rows whose zkSearch text lacks the query; a blank query shows them all. The query is
// lower-cased here and zkSearch when the row is made, so case doesn't matter: " Mil " becomes
// "mil" and finds "milk 1l". Taking direct children alone keeps it from hiding widgets inside a
// row. Hiding leaves a checkbox's tick alone, so a product ticked and then filtered out is still
// picked.
void filterPickerRows(QWidget* inner, const QString& text) {
  const QString query = text.trimmed().toLower();
  for (QWidget* row : inner->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    row->setVisible(query.isEmpty() || row->property("zkSearch").toString().contains(query));
  }
}

}  // namespace

// Returns nullopt when the sheet closes without "Add Selected", and an empty vector when that
// button is pressed with nothing ticked, so callers can tell the two apart.
QCoro::Task<std::optional<std::vector<Product>>> pickFastBillProducts(QWidget* context, ProviderContainer& container) {
  std::vector<Product> products;
  try {
    // Takes a copy, so later changes in the provider don't shift the rows. With no value yet, or
    // if the read throws, the list stays empty and the sheet opens without rows.
    if (const auto* list = container.read(inventoryRealtimeProvider)->state().valueOrNull()) products = *list;
  } catch (...) {
  }
  PickerSheet sheet = openPickerSheet(context, uiText("Select Products"), QStringLiteral("fastBillProductPicker"));
  std::vector<QCheckBox*> boxes;
  for (std::size_t i = 0; i < products.size(); ++i) {
    const Product& p = products[i];
    auto* box = new QCheckBox(p.name + QStringLiteral("  •  ") + CurrencyUtils::format(p.sellingPrice), sheet.inner);
    box->setObjectName(QStringLiteral("pickProduct_") + p.productId);
    // Barcode and SKU can be searched although the label shows just name and price.
    box->setProperty("zkSearch", (p.name + QLatin1Char(' ') + p.barcode.value_or(QString()) + QLatin1Char(' ') +
                                  p.sku.value_or(QString()))
                                     .toLower());
    box->setMinimumHeight(36);
    sheet.rows->addWidget(box);
    // boxes[i] stands for products[i]; the finished handler pairs them by index, so no product may
    // be skipped in this loop.
    boxes.push_back(box);
  }
  // The stretch comes after the last row and takes the spare height, which keeps a short list at
  // the top.
  sheet.rows->addStretch(1);
  QObject::connect(sheet.filter, &QLineEdit::textChanged, sheet.inner,
                   [inner = sheet.inner](const QString& text) { filterPickerRows(inner, text); });
  ModalOverlay* overlay = sheet.overlay;
  // 1 is the result that means "add"; the handler and the check after the wait both compare with
  // it.
  auto* done = new AppButton(uiText("Add Selected"), [overlay] { overlay->finish(1); }, BillListIcons::add,
                             AppButtonVariant::primary, false, true);
  done->setObjectName(QStringLiteral("pickProductsDone"));
  sheet.column->addWidget(done);
  overlay->open();
  // The ticks are read before the sheet is gone.
  auto ticked = std::make_shared<std::vector<Product>>();
  QObject::connect(overlay, &ModalOverlay::finished, [boxes, products, ticked](int result) {
    if (result != 1) return;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i]->isChecked()) ticked->push_back(products[i]);
    }
  });
  const int result = co_await overlay->waitForResult();
  if (result != 1) co_return std::nullopt;
  co_return *ticked;
}

// selectedId affects nothing but the highlight: a matching row is drawn bold in the primary
// colour, and without an id no row is marked. The container is read before the first wait and not
// after it.
QCoro::Task<std::optional<Customer>> pickFastBillCustomer(QWidget* context, ProviderContainer& container,
                                                          std::optional<QString> selectedId) {
  std::vector<Customer> customers;
  try {
    if (const auto* list = container.read(customerRealtimeProvider)->state().valueOrNull()) customers = *list;
  } catch (...) {
  }
  PickerSheet sheet = openPickerSheet(context, uiText("Select Customer"), QStringLiteral("fastBillCustomerPicker"));
  const AppThemeExtension t = appThemeTokens();
  for (std::size_t i = 0; i < customers.size(); ++i) {
    const Customer& c = customers[i];
    auto* row = new QToolButton(sheet.inner);
    row->setObjectName(QStringLiteral("pickCustomer_") + c.customerId);
    row->setText(c.name + QStringLiteral("  •  ") + c.phone);
    row->setProperty("zkSearch", (c.name + QLatin1Char(' ') + c.phone).toLower());
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->setMinimumHeight(40);
    row->setAutoRaise(true);
    if (selectedId && *selectedId == c.customerId) {
      row->setStyleSheet(QStringLiteral("QToolButton { color:%1; font-weight:700; }").arg(t.primary.name()));
    }
    ModalOverlay* overlay = sheet.overlay;
    // The row's index is the result, so the first customer finishes with 0. Unlike in the product
    // sheet, one click both chooses and closes.
    QObject::connect(row, &QToolButton::clicked, overlay, [overlay, i] { overlay->finish(static_cast<int>(i)); });
    sheet.rows->addWidget(row);
  }
  sheet.rows->addStretch(1);
  QObject::connect(sheet.filter, &QLineEdit::textChanged, sheet.inner,
                   [inner = sheet.inner](const QString& text) { filterPickerRows(inner, text); });
  sheet.overlay->open();
  const int chosen = co_await sheet.overlay->waitForResult();
  // Results outside the list mean no choice. With three customers, 0 to 2 select one, while -1 or
  // 3 returns nullopt. The test also covers an empty list, where no index is valid.
  if (chosen < 0 || chosen >= static_cast<int>(customers.size())) co_return std::nullopt;
  co_return customers[static_cast<std::size_t>(chosen)];
}

}  // namespace zk
