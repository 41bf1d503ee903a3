// The built-in step-by-step guides of the user guide screen, its category
// and popular-guide cards, and how the screen picks and orders the guides.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zk {

struct GuideData {
  QString id;
  QString number;
  QString title;
  QString description;
  int sectionCount = 0;  // the number of steps
  QString readTime;
  QString categoryKey;
  char16_t icon = 0;
  QColor accentColor;
  QColor tintColor;
  QStringList steps;
};

struct GuideCategoryData {
  QString key;
  QString label;
  int guideCount = 0;  // counted from the guides
  char16_t icon = 0;
  QColor accentColor;
  QColor tintColor;
};

struct PopularGuideData {
  QString id;
  QString title;
  QString readTime;
  char16_t icon = 0;
  QColor accentColor;
  QColor tintColor;
  QString guideId;
};

// The tables are in help_texts.cpp.
const std::vector<GuideData>& guideTable();
const std::vector<GuideCategoryData>& guideCategories();
const std::vector<PopularGuideData>& popularGuides();

// The guide a popular card opens: the one with that id, else the first.
const GuideData& guideById(const QString& id);

// The guides that pass the search (title or description, ignoring case) and
// the category, sorted "Popular" (table order), "Alphabetical" (by title) or
// "Read Time" (by the read-time text).
std::vector<GuideData> filteredGuides(const QString& searchQuery, const std::optional<QString>& category,
                                      const QString& sortBy);

}  // namespace zk
