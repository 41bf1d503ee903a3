// How the customer and khata screens write a customer: initials, avatar
// colours, the status amount of a row, addresses and exact amounts.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "shared/models/customer.h"

namespace zk {

struct ColorPair {
  QColor background;
  QColor foreground;
};

class CustomerDisplay {
 public:
  // The first characters of the first one or two words of the trimmed name,
  // upper-cased; "" for a blank name.
  static QString initials(const QString& name);
  // A stable pick from a palette by the name (the same name, the same pair).
  static ColorPair pickColors(const QString& name, const std::vector<ColorPair>& palette);
  // The six pairs of the customer list, the four of the dialog and the ledger
  // screen, and the seven of the khata dashboard.
  static const std::vector<ColorPair>& listPalette();
  static const std::vector<ColorPair>& ledgerPalette();
  static const std::vector<ColorPair>& khataPalette();

  // The texts present and not blank after trimming, joined with ", ".
  static QString joinPresent(const std::vector<std::optional<QString>>& parts, bool trimEach = false);
  // Address and city, those set.
  static QString addressAndCity(const Customer& c);

  // An amount as a person types it: "1500.75", "1500.5", "2500".
  static QString exactAmountText(double amount);

  // The amount a row shows and its label: the overdue amount, else the due
  // amount, else this month's payments ("Overdue", "Due", "Paid").
  enum class RowStatus { overdue, due, paid };
  static RowStatus rowStatus(const Customer& c);
  static double rowAmount(const Customer& c);
  static QString rowLabel(RowStatus status);
};

}  // namespace zk
