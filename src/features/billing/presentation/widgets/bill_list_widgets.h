// Small pieces the invoice list, bill details and bill preview screens share:
// labels, cards, the status of a bill as the rows show it.
#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>

#include <functional>
#include <optional>

#include "platform/state/async_value.h"
#include "core/widgets/layout_clearing.h"
#include "shared/models/bill.h"
#include "shared/models/date_time.h"

namespace zk {

QLabel* makeBillLabel(const QString& text, int pixelSize, int weight, const QColor& color, QWidget* parent);
QLabel* makeBillIcon(char16_t icon, int pixelSize, const QColor& color, QWidget* parent);
// The value of a loaded provider state; none while it loads or after an error.
template <typename T>
std::optional<T> loadedProviderValue(const AsyncValue<T>& value) {
  if (const T* v = value.valueOrNull()) return *v;
  return std::nullopt;
}
// A rounded card in the theme's surface colour with a thin border.
QFrame* makeBillCard(QWidget* parent, int radius = 12);

// A frame that runs onTap on a left click.
class BillTapCard : public QFrame {
  Q_OBJECT
 public:
  BillTapCard(std::function<void()> onTap, QWidget* parent);

 protected:
  void mouseReleaseEvent(class QMouseEvent* e) override;

 private:
  std::function<void()> onTap_;
};

struct BillStatusColors {
  QColor foreground;
  QColor background;
};

// "Draft", "Overdue" (due day strictly before today, an amount still due),
// "Paid", "Partial", "Unpaid", or the raw status.
QString billDisplayStatus(const Bill& bill, const DateTime& now);
BillStatusColors billStatusBadgeColors(const QString& displayStatus);
BillStatusColors billIconTileColors(const QString& displayStatus);

// The display number: the trimmed invoice number, else "DRAFT-" or "INV-"
// with the first 8 characters of the bill id.
QString billDisplayNumber(const Bill& bill);

}  // namespace zk
