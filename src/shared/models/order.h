// The order between a buying retailer and a selling wholesaler, kept as one
// copy in each business. One document type serves two generations: orders
// placed from the marketplace checkout carry its figures and a copy of the
// seller's terms; older orders keep their figures in `deliveryMethod`,
// `otherCharges`, `discount` and `gst`.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "shared/models/order_model_support.h"
#include "shared/models/order_snapshots.h"

namespace zk {

// One line of an order, with its own copy of the product's name, unit and price. The subtotal is
// stored, not derived on access, so after changing quantity or price take the result of
// recalculated().
struct OrderItem {
  QString productId;
  QString productName;
  std::optional<QString> barcode;
  std::optional<QString> sku;
  QString unit;
  // Added up into Order::totalItems, which counts pieces and not lines: quantities 2 and 3 give 5.
  std::int64_t quantity = 1;
  double sellingPrice = 0;
  double subtotal = 0;
  std::optional<QString> imageUrl;
  // May be absent on a line; the order itself must name its seller.
  std::optional<QString> wholesalerBusinessId;

  // Throws ModelReadError without `productId`, `productName` or `unit`, or
  // for a value of the wrong kind.
  static OrderItem fromJson(const ValueMap& map);
  ValueMap toJson() const { return record::writeRecord(*this); }

  // The price rounded to paise; the subtotal from the price as it was.
  OrderItem recalculated() const;

  friend bool operator==(const OrderItem& a, const OrderItem& b) { return record::recordsEqual(a, b); }
  size_t hash() const { return record::recordHash(*this, "OrderItem"); }
  QString toString() const { return record::recordText(*this, "OrderItem"); }

  // Lists the stored keys of a line in declaration order. A line missing one of the required keys
  // makes the read throw.
  template <typename F>
  static void eachField(F&& f) {
    using O = OrderItem;
    using record::kDefault;
    using record::kRequired;
    f("productId", &O::productId, kRequired);
    f("productName", &O::productName, kRequired);
    f("barcode", &O::barcode, kDefault);
    f("sku", &O::sku, kDefault);
    f("unit", &O::unit, kRequired);
    f("quantity", &O::quantity, kDefault);
    f("sellingPrice", &O::sellingPrice, kDefault);
    f("subtotal", &O::subtotal, kDefault);
    f("imageUrl", &O::imageUrl, kDefault);
    f("wholesalerBusinessId", &O::wholesalerBusinessId, kDefault);
  }
};

// Holds two sets of money fields side by side. Marketplace orders use discountAmount,
// packingCharge, otherCharge, gstAmount and grandTotal; older ones use discount, otherCharges and
// gst. Ask hasMarketplaceSnapshot() before reading either set directly, or take pricingSnapshot(),
// which chooses for you.
struct Order {
  // Compared exactly with calculationVersion. An order with other text there can still count as a
  // marketplace order through its delivery type or grand total.
  static inline const QString marketplaceCalculationVersion = QStringLiteral("marketplace_v1");

  QString orderId;
  std::optional<QString> orderNumber;
  QString retailerBusinessId;
  QString retailerBusinessName;
  QString retailerOwnerUid;
  QString retailerPhone;
  QString retailerCity;
  QString wholesalerBusinessId;
  QString wholesalerBusinessName;
  QString wholesalerOwnerUid;
  QString wholesalerPhone;
  QString wholesalerCity;
  QString category;
  QString status = QStringLiteral("pending");
  std::optional<QString> notes;
  QString paymentStatus = QStringLiteral("unpaid");
  QString paymentMode = QStringLiteral("credit");
  // Replaced by the sum of the line quantities in recalculated().
  std::int64_t totalItems = 0;
  // The sum of the line subtotals, each already rounded to paise, before discount, charges and
  // tax.
  double subtotal = 0;
  // The final total for both generations. After recalculated() it equals grandTotal in a
  // marketplace order.
  double totalAmount = 0;
  std::vector<OrderItem> items;
  // Consulted for the delivery view when selectedDeliveryType is blank; "delivery" means delivery
  // and any other text self pickup.
  QString deliveryMethod = QStringLiteral("pickup");
  // Shared by both generations. recalculated() adds it to the total but does not round the field
  // itself.
  double deliveryCharge = 0;
  // In an older order this includes the packing charge. In a marketplace order recalculated()
  // overwrites it with packing plus other charge, so 10 and 5 give 15.
  double otherCharges = 0;
  std::optional<QString> couponCode;
  // For a marketplace order, discount and gst are overwritten by recalculated() with the rounded
  // discountAmount and gstAmount, so change those instead.
  double discount = 0;
  double gst = 0;
  // Any text here turns the order into a marketplace order. Filling it on an older order with
  // discount 50 and discountAmount 0 would make the discount count as 0.
  QString selectedDeliveryType;
  // When not blank, shown in place of the label derived from the delivery type.
  QString deliveryTypeLabel;
  double discountAmount = 0;
  // Read in both generations: added to the charges of a marketplace order, and split out of
  // otherCharges when an older one is priced.
  double packingCharge = 0;
  QString otherChargeName;
  double otherCharge = 0;
  double gstAmount = 0;
  // Above 0 it is final: recalculated() rounds it and keeps it even if the lines changed. At 0, an
  // order known as marketplace by its version or delivery type gets the total worked out from its
  // lines and charges.
  double grandTotal = 0;
  QString calculationVersion;
  // couponSnapshot() also reports a coupon as applied when this is false but couponCode has text.
  bool couponApplied = false;
  std::optional<QString> couponId;
  QString couponTitle;
  QString couponDiscountType;
  double couponDiscountValue = 0;
  double couponMaxDiscountAmount = 0;
  // The limits and switches copied from the seller's settings are kept as a record. recalculated()
  // ignores them and adds charges and tax as held, whatever the switches say.
  double minimumOrderAmountSnapshot = 0;
  std::int64_t minimumOrderQuantitySnapshot = 1;
  bool gstEnabledSnapshot = false;
  bool pricesIncludeGstSnapshot = false;
  bool showGstBreakupSnapshot = false;
  bool deliveryChargeEnabledSnapshot = false;
  bool packingChargeEnabledSnapshot = false;
  bool otherChargeEnabledSnapshot = false;
  // The four texts and the acceptance flag are handed out together by termsSnapshot(), unchanged.
  QString orderTermsSnapshot;
  QString deliveryNoteSnapshot;
  QString paymentNoteSnapshot;
  QString returnPolicyNoteSnapshot;
  bool orderTermsAccepted = false;
  // Optional, unlike createdAt and updatedAt, without which a document is refused.
  std::optional<DateTime> placedAt;
  QString createdBy;
  DateTime createdAt;
  DateTime updatedAt;
  // From here on come the times, parties and reasons of the order's later steps, empty at first.
  // This class neither fills them nor checks them against status, so whoever changes the status
  // must set the matching fields.
  std::optional<DateTime> acceptedAt;
  QString acceptedByBusinessId;
  QString acceptedByOwnerUid;
  std::optional<DateTime> packedAt;
  std::optional<DateTime> dispatchedAt;
  QString dispatchedByBusinessId;
  QString dispatchedByOwnerUid;
  std::optional<DateTime> deliveredAt;
  QString deliveredByBusinessId;
  QString deliveredByOwnerUid;
  std::optional<DateTime> cancelledAt;
  QString cancelledByBusinessId;
  QString cancelledByOwnerUid;
  std::optional<QString> cancellationReason;
  std::optional<DateTime> rejectedAt;
  std::optional<QString> rejectionReason;
  QString rejectedByBusinessId;
  QString rejectedByOwnerUid;
  // Starts at 1; neither recalculated() nor writing raises it.
  std::int64_t version = 1;
  bool isDeleted = false;

  // Takes every text as stored. Throws ModelReadError for a missing required
  // key or a value of the wrong kind; times through the timestamp converter.
  // Computes nothing: callers pass the result through recalculated().
  static Order fromJson(const ValueMap& map);
  // All 79 keys in declaration order, the lines as their own maps.
  ValueMap toJson() const;
  // The form written to the backend; the same map as toJson().
  ValueMap toFirestoreJson() const;

  // Lines rounded, quantities and items total recounted, and the total taken
  // from the marketplace figures or the older ones.
  Order recalculated() const;
  // Placed from the marketplace checkout: the calculation version, a chosen
  // delivery type, or any grand total above 0.
  bool hasMarketplaceSnapshot() const;

  // Gives the figures as held, without recomputing. For an older order the total comes from
  // totalAmount, and the other charge is what remains of otherCharges after packing, at least 0.
  OrderPricingSnapshot pricingSnapshot() const;
  // The discount comes from discountAmount or discount, depending on the generation.
  OrderCouponSnapshot couponSnapshot() const;
  // A chosen delivery type is normalized first, so unknown text counts as both ways.
  OrderDeliverySnapshot deliverySnapshot() const;
  OrderTermsSnapshot termsSnapshot() const;

  friend bool operator==(const Order& a, const Order& b) { return record::recordsEqual(a, b); }
  size_t hash() const { return record::recordHash(*this, "Order"); }
  QString toString() const { return record::recordText(*this, "Order"); }

  // The one list of stored keys, in the order toJson() promises. A new member must be added here
  // as well, or it will not be stored or compared.
  template <typename F>
  static void eachField(F&& f) {
    using O = Order;
    using record::kDefault;
    using record::kRequired;
    // Required keys must be present for the order to be read: the ids and names of both
    // businesses, the category, the creator and the two times are marked the same way.
    f("orderId", &O::orderId, kRequired);
    f("orderNumber", &O::orderNumber, kDefault);
    f("retailerBusinessId", &O::retailerBusinessId, kRequired);
    f("retailerBusinessName", &O::retailerBusinessName, kRequired);
    f("retailerOwnerUid", &O::retailerOwnerUid, kDefault);
    f("retailerPhone", &O::retailerPhone, kDefault);
    f("retailerCity", &O::retailerCity, kDefault);
    f("wholesalerBusinessId", &O::wholesalerBusinessId, kRequired);
    f("wholesalerBusinessName", &O::wholesalerBusinessName, kRequired);
    f("wholesalerOwnerUid", &O::wholesalerOwnerUid, kDefault);
    f("wholesalerPhone", &O::wholesalerPhone, kDefault);
    f("wholesalerCity", &O::wholesalerCity, kDefault);
    f("category", &O::category, kRequired);
    f("status", &O::status, kDefault);
    f("notes", &O::notes, kDefault);
    f("paymentStatus", &O::paymentStatus, kDefault);
    f("paymentMode", &O::paymentMode, kDefault);
    f("totalItems", &O::totalItems, kDefault);
    f("subtotal", &O::subtotal, kDefault);
    f("totalAmount", &O::totalAmount, kDefault);
    // The lines are records themselves, with their keys listed in OrderItem::eachField.
    f("items", &O::items, kDefault);
    f("deliveryMethod", &O::deliveryMethod, kDefault);
    f("deliveryCharge", &O::deliveryCharge, kDefault);
    f("otherCharges", &O::otherCharges, kDefault);
    f("couponCode", &O::couponCode, kDefault);
    f("discount", &O::discount, kDefault);
    f("gst", &O::gst, kDefault);
    f("selectedDeliveryType", &O::selectedDeliveryType, kDefault);
    f("deliveryTypeLabel", &O::deliveryTypeLabel, kDefault);
    f("discountAmount", &O::discountAmount, kDefault);
    f("packingCharge", &O::packingCharge, kDefault);
    f("otherChargeName", &O::otherChargeName, kDefault);
    f("otherCharge", &O::otherCharge, kDefault);
    f("gstAmount", &O::gstAmount, kDefault);
    f("grandTotal", &O::grandTotal, kDefault);
    f("calculationVersion", &O::calculationVersion, kDefault);
    f("couponApplied", &O::couponApplied, kDefault);
    f("couponId", &O::couponId, kDefault);
    f("couponTitle", &O::couponTitle, kDefault);
    f("couponDiscountType", &O::couponDiscountType, kDefault);
    f("couponDiscountValue", &O::couponDiscountValue, kDefault);
    f("couponMaxDiscountAmount", &O::couponMaxDiscountAmount, kDefault);
    f("minimumOrderAmountSnapshot", &O::minimumOrderAmountSnapshot, kDefault);
    f("minimumOrderQuantitySnapshot", &O::minimumOrderQuantitySnapshot, kDefault);
    f("gstEnabledSnapshot", &O::gstEnabledSnapshot, kDefault);
    f("pricesIncludeGstSnapshot", &O::pricesIncludeGstSnapshot, kDefault);
    f("showGstBreakupSnapshot", &O::showGstBreakupSnapshot, kDefault);
    f("deliveryChargeEnabledSnapshot", &O::deliveryChargeEnabledSnapshot, kDefault);
    f("packingChargeEnabledSnapshot", &O::packingChargeEnabledSnapshot, kDefault);
    f("otherChargeEnabledSnapshot", &O::otherChargeEnabledSnapshot, kDefault);
    f("orderTermsSnapshot", &O::orderTermsSnapshot, kDefault);
    f("deliveryNoteSnapshot", &O::deliveryNoteSnapshot, kDefault);
    f("paymentNoteSnapshot", &O::paymentNoteSnapshot, kDefault);
    f("returnPolicyNoteSnapshot", &O::returnPolicyNoteSnapshot, kDefault);
    f("orderTermsAccepted", &O::orderTermsAccepted, kDefault);
    f("placedAt", &O::placedAt, kDefault);
    // Required, while the ids of those who accept, dispatch, deliver, cancel or reject may be
    // missing.
    f("createdBy", &O::createdBy, kRequired);
    f("createdAt", &O::createdAt, kRequired);
    f("updatedAt", &O::updatedAt, kRequired);
    f("acceptedAt", &O::acceptedAt, kDefault);
    f("acceptedByBusinessId", &O::acceptedByBusinessId, kDefault);
    f("acceptedByOwnerUid", &O::acceptedByOwnerUid, kDefault);
    f("packedAt", &O::packedAt, kDefault);
    f("dispatchedAt", &O::dispatchedAt, kDefault);
    f("dispatchedByBusinessId", &O::dispatchedByBusinessId, kDefault);
    f("dispatchedByOwnerUid", &O::dispatchedByOwnerUid, kDefault);
    f("deliveredAt", &O::deliveredAt, kDefault);
    f("deliveredByBusinessId", &O::deliveredByBusinessId, kDefault);
    f("deliveredByOwnerUid", &O::deliveredByOwnerUid, kDefault);
    f("cancelledAt", &O::cancelledAt, kDefault);
    f("cancelledByBusinessId", &O::cancelledByBusinessId, kDefault);
    f("cancelledByOwnerUid", &O::cancelledByOwnerUid, kDefault);
    f("cancellationReason", &O::cancellationReason, kDefault);
    f("rejectedAt", &O::rejectedAt, kDefault);
    f("rejectionReason", &O::rejectionReason, kDefault);
    f("rejectedByBusinessId", &O::rejectedByBusinessId, kDefault);
    f("rejectedByOwnerUid", &O::rejectedByOwnerUid, kDefault);
    f("version", &O::version, kDefault);
    f("isDeleted", &O::isDeleted, kDefault);
  }
};

// These two let lines and orders be keys in QHash and QSet. The hash is built from the contents,
// so a changed record no longer matches its old key.
inline size_t qHash(const OrderItem& v, size_t seed = 0) { return v.hash() ^ seed; }
inline size_t qHash(const Order& v, size_t seed = 0) { return v.hash() ^ seed; }

}  // namespace zk
