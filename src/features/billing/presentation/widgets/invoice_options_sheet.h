// The bottom sheet of invoice choices (share, open, save) and the page shown
// for a bill that no longer exists.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

namespace zk {

struct InvoiceOptionItem {
  QString title;
  QString subtitle;
  char16_t icon = 0;
  QColor accent;
  std::function<void()> onTap;
};

class InvoiceOptionsSheet {
 public:
  // The sheet closes before the chosen item runs; the item is started, not
  // awaited. Resumes when the sheet is gone.
  static QCoro::Task<void> show(QWidget* context, std::vector<InvoiceOptionItem> items, QString title);
};

class InvoiceUnavailableView : public QWidget {
  Q_OBJECT
 public:
  explicit InvoiceUnavailableView(std::function<void()> onBack, QWidget* parent = nullptr);
};

}  // namespace zk
