#include "app.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QVBoxLayout>

static void initFontResources() { Q_INIT_RESOURCE(fonts); }

namespace zk {

void installApplicationFonts() {
  initFontResources();
  const char* files[] = {"Roboto-Regular.ttf",          "Roboto-Medium.ttf",
                         "Roboto-Bold.ttf",             "NotoSans-Regular.ttf",
                         "NotoSans-Bold.ttf",           "NotoSansDevanagari-Regular.ttf",
                         "NotoSansDevanagari-Bold.ttf", "MaterialIcons-Regular.ttf"};
  for (const char* f : files) {
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/") + QString::fromLatin1(f));
  }
  QFont font(QStringLiteral("Roboto"));
  font.setFamilies({QStringLiteral("Roboto"), QStringLiteral("Noto Sans"),
                    QStringLiteral("Noto Sans Devanagari")});
  font.setPointSize(10);
  QApplication::setFont(font);
}

AppWindow::AppWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("appWindow"));
  setWindowTitle(QStringLiteral("ZorviKavro"));
  setMinimumSize(600, 800);
  resize(1280, 860);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("ZorviKavro  ₹  हिन्दी"), this);
  label->setObjectName(QStringLiteral("placeholderLabel"));
  label->setAlignment(Qt::AlignCenter);
  QFont f = label->font();
  f.setPointSize(20);
  label->setFont(f);
  layout->addWidget(label);
}

}  // namespace zk
