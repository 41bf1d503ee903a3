#include "features/help/domain/entities/article_data.h"

namespace zk {

bool articleMatchesFilters(const ArticleData& article, const QString& searchQuery,
                           const std::optional<QString>& category) {
  const QString query = searchQuery.toLower();
  const bool matches =
      query.isEmpty() || article.title.toLower().contains(query) || article.summary.toLower().contains(query);
  return matches && (!category || *category == article.categoryKey);
}

std::vector<ArticleData> filteredArticles(const std::vector<ArticleData>& articles, const QString& searchQuery,
                                          const std::optional<QString>& category) {
  std::vector<ArticleData> kept;
  for (const ArticleData& a : articles)
    if (articleMatchesFilters(a, searchQuery, category)) kept.push_back(a);
  return kept;
}

}  // namespace zk
