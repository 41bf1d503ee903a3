// A link launcher for tests: records what it was asked to open and answers as told, per mode.
#pragma once

#include <QList>
#include <QUrl>

#include <stdexcept>
#include <utility>

#include "core/services/link_launcher.h"

namespace zk::test {

class FakeLinkLauncher : public LinkLauncher {
 public:
  enum class Answer { yes, no, fail };
  Answer external = Answer::yes;
  Answer platformDefault = Answer::yes;
  bool canOpenAnswer = true;
  // What the file opens answer: done, or the given message.
  LinkLauncher::FileOpenResult fileAnswer{true, QString()};

  QList<std::pair<QUrl, LinkLaunchMode>> opened;
  QStringList files;

  bool canOpen(const QUrl& url) const override { return canOpenAnswer && isAllowedScheme(url); }
  bool open(const QUrl& url, LinkLaunchMode mode = LinkLaunchMode::externalApplication) override {
    opened.append({url, mode});
    switch (mode == LinkLaunchMode::externalApplication ? external : platformDefault) {
      case Answer::yes:
        return true;
      case Answer::no:
        return false;
      case Answer::fail:
        throw std::runtime_error("no handler for this link");
    }
    return false;
  }
  FileOpenResult openFile(const QString& path) override {
    files.append(path);
    return fileAnswer;
  }
};

}  // namespace zk::test
