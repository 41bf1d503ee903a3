// The bill editor's details kept in a bill's notes: the note the user typed,
// then a marker line and one JSON object with the named extra charges, the
// chosen invoice and due dates, the edited invoice number and the picked
// customer's GSTIN. Every screen and document that shows a bill reads its
// notes through this format.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "platform/value/value.h"
#include "shared/models/date_time.h"

namespace zk {

struct BillingExtraCharge {
  QString name;
  double amount = 0.0;

  // {"name": text, "amount": number}, in this order.
  ValueMap toJson() const;
  friend bool operator==(const BillingExtraCharge&, const BillingExtraCharge&) = default;
};

// The two parts of a bill's notes: the visible note (the trimmed text before
// the first marker, or the whole trimmed text without one) and the metadata
// block after the marker (trimmed; none without a marker).
struct BillNotesParts {
  QString visibleNotes;
  std::optional<QString> metadataBlock;
  friend bool operator==(const BillNotesParts&, const BillNotesParts&) = default;
};

// The one split of bill notes; never fails.
BillNotesParts splitBillNotes(const std::optional<QString>& notes);

struct BillingUiMetadata {
  static inline const QString kMarker = QStringLiteral("===METADATA===");
  // What a marker typed into the visible note is written as, so that typed
  // text can never start a metadata block of its own.
  static inline const QString kEscapedMarker = QStringLiteral("=== METADATA ===");

  std::vector<BillingExtraCharge> charges;
  std::optional<DateTime> dueDate;
  std::optional<DateTime> invoiceDate;
  std::optional<QString> invoiceNumber;
  std::optional<QString> selectedCustomerGstIn;
  QString visibleNotes;

  // Never fails: an unreadable block keeps the visible note and nothing else;
  // unreadable members are left out.
  static BillingUiMetadata fromNotes(const std::optional<QString>& notes);
  // The trimmed visible note (a marker inside it escaped), "\n\n" when it is
  // not empty, the marker, "\n" and the compact JSON object of the five
  // members.
  QString toNotes() const;

  // The charges' amounts added in order, rounded to paise.
  double chargesTotal() const;
  // roundOff - chargesTotal(), rounded to paise: the stored round-off
  // includes the named charges.
  double actualRoundOffFor(double roundOff) const;

  friend bool operator==(const BillingUiMetadata&, const BillingUiMetadata&) = default;
};

}  // namespace zk
