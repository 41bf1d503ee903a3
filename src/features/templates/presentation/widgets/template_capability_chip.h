// A small labelled pill naming what a template offers; its icon follows from the label's words.
#pragma once

#include <QFrame>

namespace zk {

class TemplateCapabilityChip : public QFrame {
  Q_OBJECT

 public:
  explicit TemplateCapabilityChip(const QString& label, QWidget* parent = nullptr);
  // The first row whose words the lower-cased label contains wins.
  static char16_t defaultIconFor(const QString& label);
};

}  // namespace zk
