// Every sentence the help centre says about the program lives in help_texts.cpp: the FAQ, the user
// guides, the knowledge-base articles, the popular topics of Help & Support and the About page's
// description and feature rows, with the figures their hero cards show. Check a sentence against
// what the program does before changing it; the screens only lay these texts out.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

#include "features/help/domain/entities/article_data.h"
#include "features/help/domain/entities/faq_data.h"
#include "features/help/domain/entities/guide_data.h"

namespace zk {

// One question of the Help & Support screen's "Popular Topics", with its numbered answer lines.
struct HelpTopicData {
  QString question;
  char16_t icon = 0;
  QColor tint;
  QStringList lines;
};
const std::vector<HelpTopicData>& helpPopularTopics();

// A figure of a hero card: "12" over "Questions".
struct HelpHeroFigure {
  QString value;
  QString label;
};
// The three figures of the FAQ, user guide and knowledge base hero cards, counted from the tables.
std::vector<HelpHeroFigure> faqHeroFigures();
std::vector<HelpHeroFigure> guideHeroFigures();
std::vector<HelpHeroFigure> articleHeroFigures();

// A feature row of the About page.
struct AboutFeatureData {
  char16_t icon = 0;
  QString title;
  QString subtitle;
};
const std::vector<AboutFeatureData>& aboutFeatures();
QString aboutDescription();

}  // namespace zk
