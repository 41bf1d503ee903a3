#include "features/help/domain/entities/faq_data.h"

#include <algorithm>

namespace zk {

std::vector<FaqData> filteredFaqs(const QString& searchQuery, const std::optional<QString>& category,
                                  const QString& sortBy) {
  const QString query = searchQuery.toLower();
  std::vector<FaqData> kept;
  for (const FaqData& faq : faqTable()) {
    const bool matches =
        query.isEmpty() || faq.question.toLower().contains(query) || faq.answer.toLower().contains(query);
    if (matches && (!category || *category == faq.categoryKey)) kept.push_back(faq);
  }
  if (sortBy == QLatin1String("Alphabetical")) {
    std::stable_sort(kept.begin(), kept.end(),
                     [](const FaqData& a, const FaqData& b) { return a.question < b.question; });
  } else {
    std::stable_sort(kept.begin(), kept.end(), [](const FaqData& a, const FaqData& b) {
      if (a.isPopular != b.isPopular) return a.isPopular;
      return a.id < b.id;
    });
  }
  return kept;
}

}  // namespace zk
