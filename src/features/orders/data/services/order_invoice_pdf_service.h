// One order as an A4 invoice PDF, kept in the downloads sub-folder "Order
// Invoices" and opened or shared from there. It works from the order alone:
// no profile, no settings, no network. A kept file is reused until the order
// changes after it was written.
#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "core/services/app_cache_cleanup_service.h"
#include "core/services/link_launcher.h"
#include "platform/state/provider.h"
#include "shared/models/order.h"

namespace zk {

class OrderInvoicePdfService {
 public:
  static inline const QString kSubFolder = QStringLiteral("Order Invoices");
  using Renderer = std::function<QByteArray(const Order&)>;
  // Hands the file to the system's share sheet; false when there is none.
  using Sharer = std::function<bool(const QString& path, const QString& mimeType, const QString& text)>;

  OrderInvoicePdfService(std::shared_ptr<AppDownloadService> downloads, std::shared_ptr<LinkLauncher> links,
                         Renderer render = {}, Sharer share = {});

  // The order's file, rendered and saved first when there is none or it is
  // older than the order's last change.
  QCoro::Task<QString> downloadInvoice(Order order);
  QCoro::Task<void> openInvoice(Order order);
  // Without a share sheet the file is opened instead.
  QCoro::Task<void> shareInvoice(Order order);
  // Whether an up-to-date file exists; never fails.
  QCoro::Task<bool> isInvoiceDownloaded(Order order);

  // The order number, or the order id without one.
  static QString invoiceNumber(const Order& order);
  // "ZorviKavro_Order_" + number + "_" + id + ".pdf", cleaned for the file
  // system; the id keeps apart equal numbers of two series.
  static QString fileNameFor(const Order& order);
  // The document itself.
  static QByteArray renderPdf(const Order& order);

 private:
  std::optional<QString> expectedFile(const Order& order) const;

  std::shared_ptr<AppDownloadService> downloads_;
  std::shared_ptr<LinkLauncher> links_;
  Renderer render_;
  Sharer share_;
};

std::shared_ptr<OrderInvoicePdfService> makeOrderInvoicePdfService(Ref& ref);

inline const Provider<std::shared_ptr<OrderInvoicePdfService>> orderInvoicePdfServiceProvider{
    QStringLiteral("orderInvoicePdfService"), [](Ref& ref) { return makeOrderInvoicePdfService(ref); }};

}  // namespace zk
