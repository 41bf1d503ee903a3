// The ids of the invoice templates, as stored.
#pragma once

#include <QString>
#include <QStringList>

namespace zk {

// Names the invoice templates by the text stored in settings documents and checks stored ids
// against that list. InvoiceSettings::fromJson passes isValid to its text reader, so an id not
// listed in all() is read as the default template. Changing one of these texts therefore makes
// documents that hold the old one lose their choice of template.
class InvoiceTemplateIds {
 public:
  static inline const QString thermal58mm = QStringLiteral("thermal_58mm");
  static inline const QString zorviBluePro = QStringLiteral("zorvi_blue_pro");
  static inline const QString royalBusinessPro = QStringLiteral("royal_business_pro");
  static inline const QString modernGstPro = QStringLiteral("modern_gst_pro");
  // The same text is written out as the default in InvoiceSettings and in the settings built from
  // a profile, so the three must stay equal.
  static inline const QString cleanRetailInvoice = QStringLiteral("clean_retail_invoice");
  static inline const QString premiumBlueOrange = QStringLiteral("premium_blue_orange");
  static inline const QString wholesaleProInvoice = QStringLiteral("wholesale_pro_invoice");
  static inline const QString minimalWhiteProfessional =
      QStringLiteral("minimal_white_professional");
  static inline const QString corporateLetterhead = QStringLiteral("corporate_letterhead");
  static inline const QString shopStampClassic = QStringLiteral("shop_stamp_classic");
  static inline const QString qrPaymentPro = QStringLiteral("qr_payment_pro");
  static inline const QString marketplaceOrderInvoice =
      QStringLiteral("marketplace_order_invoice");

  // The twelve ids, in catalogue order.
  static const QStringList& all() {
    // A new id must be added here as well as above, or isValid refuses it.
    static const QStringList ids = {thermal58mm,          zorviBluePro,
                                    royalBusinessPro,     modernGstPro,
                                    cleanRetailInvoice,   premiumBlueOrange,
                                    wholesaleProInvoice,  minimalWhiteProfessional,
                                    corporateLetterhead,  shopStampClassic,
                                    qrPaymentPro,         marketplaceOrderInvoice};
    return ids;
  }
  static bool isValid(const QString& id) { return all().contains(id); }
};

}  // namespace zk
