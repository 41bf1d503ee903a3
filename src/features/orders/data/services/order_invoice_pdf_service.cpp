/*
 * Turns an order into a PDF in the downloads folder and passes that file on to be opened or
 * shared. openInvoice and shareInvoice both go through downloadInvoice, which asks
 * isInvoiceDownloaded whether the file on disk is still current and calls render_ only when it is
 * not. The path is worked out again from the order each time, so no state about finished files is
 * held between calls.
 */
#include "features/orders/data/services/order_invoice_pdf_service.h"

#include <QDir>
#include <QFileInfo>

#include "core/providers/service_providers.h"

namespace zk {

// An empty render falls back to renderPdf. An empty share stays empty, and shareInvoice then opens
// the file.
OrderInvoicePdfService::OrderInvoicePdfService(std::shared_ptr<AppDownloadService> downloads,
                                               std::shared_ptr<LinkLauncher> links, Renderer render, Sharer share)
    : downloads_(std::move(downloads)),
      links_(std::move(links)),
      render_(render ? std::move(render) : Renderer(&OrderInvoicePdfService::renderPdf)),
      share_(std::move(share)) {}

QString OrderInvoicePdfService::invoiceNumber(const Order& order) {
  return order.orderNumber && !order.orderNumber->isEmpty() ? *order.orderNumber : order.orderId;
}

namespace {
QString cleanForFile(const QString& text) {
  QString out;
  for (const QChar c : text) {
    const bool keep = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                      (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('_') ||
                      c == QLatin1Char('-');
    // Replaces one for one: "A/7 b" becomes "A_7_b". Letters outside ASCII become underscores too.
    out += keep ? c : QLatin1Char('_');
  }
  return out;
}
}  // namespace

QString OrderInvoicePdfService::fileNameFor(const Order& order) {
  const QString number = cleanForFile(invoiceNumber(order));
  const QString id = cleanForFile(order.orderId);
  // Number "12" with id "ab" gives "ZorviKavro_Order_12_ab.pdf". Without a number both parts are
  // the id, which is then written once.
  return QStringLiteral("ZorviKavro_Order_") + number + (number == id ? QString() : QLatin1Char('_') + id) +
         QStringLiteral(".pdf");
}

std::optional<QString> OrderInvoicePdfService::expectedFile(const Order& order) const {
  try {
    return QDir(downloads_->resolveDirectory(kSubFolder)).filePath(fileNameFor(order));
  } catch (...) {
    // A folder that cannot be resolved becomes an empty result, which isInvoiceDownloaded answers
    // with false.
    return std::nullopt;
  }
}

QCoro::Task<bool> OrderInvoicePdfService::isInvoiceDownloaded(Order order) {
  const std::optional<QString> path = expectedFile(order);
  if (!path) co_return false;
  const QFileInfo info(*path);
  // A file written before the order's last change is stale.
  co_return info.exists() && info.lastModified().toMSecsSinceEpoch() >= order.updatedAt.millisecondsSinceEpoch();
}

QCoro::Task<QString> OrderInvoicePdfService::downloadInvoice(Order order) {
  const bool current = co_await isInvoiceDownloaded(order);
  if (current) co_return *expectedFile(order);
  QByteArray bytes = render_(order);
  QString saved = co_await downloads_->saveBytes(std::move(bytes), fileNameFor(order), kSubFolder);
  co_return saved;
}

QCoro::Task<void> OrderInvoicePdfService::openInvoice(Order order) {
  const QString path = co_await downloadInvoice(order);
  if (links_) links_->openFile(path);
}

QCoro::Task<void> OrderInvoicePdfService::shareInvoice(Order order) {
  const QString path = co_await downloadInvoice(order);
  bool shared = false;
  try {
    shared = share_ && share_(path, QStringLiteral("application/pdf"),
                              QStringLiteral("Invoice ") + invoiceNumber(order));
  } catch (...) {
    shared = false;
  }
  // Reached with shared still false when share_ is empty, returned false or threw.
  if (!shared && links_) links_->openFile(path);
}

std::shared_ptr<OrderInvoicePdfService> makeOrderInvoicePdfService(Ref& ref) {
  return std::make_shared<OrderInvoicePdfService>(ref.watch(appDownloadServiceProvider), ref.watch(linkLauncherProvider));
}

}  // namespace zk
