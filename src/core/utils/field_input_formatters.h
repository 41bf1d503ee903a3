// The keystroke formatters of the application's text fields. They keep a
// field within the limits its validator checks, while the user types.
// Every entry builds a new list.
#pragma once

#include "core/utils/text_input_formatter.h"

namespace zk {

class FieldInputFormatters {
 public:
  static TextInputFormatterList maxLength(int n);
  static TextInputFormatterList digitsOnly(int n);
  static TextInputFormatterList productPrice();
  static TextInputFormatterList generalMoney();
  static TextInputFormatterList ownerName();
  static TextInputFormatterList customerName();
  static TextInputFormatterList searchQuery();
  static TextInputFormatterList upiId();
  static TextInputFormatterList businessName();
  static TextInputFormatterList addressLine();
  static TextInputFormatterList brand();
  static TextInputFormatterList city();
  static TextInputFormatterList state();
  static TextInputFormatterList sku();
  static TextInputFormatterList unitName();
  static TextInputFormatterList hsnSac();
  static TextInputFormatterList email();
  static TextInputFormatterList phone();
  static TextInputFormatterList bankAccountNumber();
  static TextInputFormatterList billLineQuantity();
  static TextInputFormatterList productName();
  static TextInputFormatterList barcode();
  static TextInputFormatterList couponCode();
  static TextInputFormatterList invoicePrefix();
};

}  // namespace zk
