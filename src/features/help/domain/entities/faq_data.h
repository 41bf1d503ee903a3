// The built-in questions of the FAQ screen and how the screen picks and
// orders them.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace zk {

struct FaqData {
  QString id;
  QString categoryKey;
  QString question;
  QString answer;
  bool isPopular = false;
  std::optional<QString> tag;
};

// The tables are in help_texts.cpp.
const std::vector<FaqData>& faqTable();

// The category chips; the first (no id) stands for every category.
struct FaqCategoryChip {
  QString label;
  std::optional<QString> id;
};
const std::vector<FaqCategoryChip>& faqCategoryChips();

// The questions that pass the search (question or answer, ignoring case) and
// the category, sorted "Popular" (popular first, then by id as text) or
// "Alphabetical" (by question).
std::vector<FaqData> filteredFaqs(const QString& searchQuery, const std::optional<QString>& category,
                                  const QString& sortBy);

}  // namespace zk
