// The built-in articles of the knowledge base: the popular and the recently
// added lists, the category cards, and the filter the screen applies.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zk {

struct ArticleData {
  QString id;
  QString title;
  QString summary;
  QString kind;
  QString readTime;
  QString categoryKey;
  char16_t icon = 0;  // a Material icon, or U+20B9 for the rupee sign drawn as text
  QColor accentColor;
  QColor tintColor;
  QStringList steps;
  std::optional<QString> addedAgo;
};

struct ArticleCategoryData {
  QString key;
  QString label;
  int articleCount = 0;  // counted from the two lists
  char16_t icon = 0;
  QColor accentColor;
  QColor tintColor;
};

// The tables are in help_texts.cpp.
const std::vector<ArticleCategoryData>& articleCategories();
const std::vector<ArticleData>& popularArticles();
const std::vector<ArticleData>& recentArticles();

// Whether an article passes the (trimmed) search, matched in its title or
// summary ignoring case, and the category.
bool articleMatchesFilters(const ArticleData& article, const QString& searchQuery,
                           const std::optional<QString>& category);
std::vector<ArticleData> filteredArticles(const std::vector<ArticleData>& articles, const QString& searchQuery,
                                          const std::optional<QString>& category);

}  // namespace zk
