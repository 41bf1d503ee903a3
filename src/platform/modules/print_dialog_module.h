// What the print module answers: the system's print dialog and its printer (Qt Print Support),
// which a start does not map; the module loads when a shop first prints.
#pragma once

#include <QString>

namespace zk::pdf {
class Document;
}  // namespace zk::pdf

namespace zk::modules {

class PrintDialogModule {
 public:
  virtual ~PrintDialogModule() = default;
  // Shows the dialog for the job and, when the user prints, paints the document on the printer in
  // the document's own page sizes. Answers whether it printed; throws when printing fails.
  virtual bool print(const QString& jobName, pdf::Document& document) = 0;
};

}  // namespace zk::modules
