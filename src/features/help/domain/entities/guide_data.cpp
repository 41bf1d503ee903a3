#include "features/help/domain/entities/guide_data.h"

#include <algorithm>

namespace zk {

const GuideData& guideById(const QString& id) {
  for (const GuideData& g : guideTable())
    if (g.id == id) return g;
  return guideTable().front();
}

std::vector<GuideData> filteredGuides(const QString& searchQuery, const std::optional<QString>& category,
                                      const QString& sortBy) {
  const QString query = searchQuery.toLower();
  std::vector<GuideData> kept;
  for (const GuideData& g : guideTable()) {
    const bool matches = query.isEmpty() || g.title.toLower().contains(query) || g.description.toLower().contains(query);
    if (matches && (!category || *category == g.categoryKey)) kept.push_back(g);
  }
  if (sortBy == QLatin1String("Alphabetical")) {
    std::stable_sort(kept.begin(), kept.end(), [](const GuideData& a, const GuideData& b) { return a.title < b.title; });
  } else if (sortBy == QLatin1String("Read Time")) {
    std::stable_sort(kept.begin(), kept.end(),
                     [](const GuideData& a, const GuideData& b) { return a.readTime < b.readTime; });
  }
  return kept;
}

}  // namespace zk
