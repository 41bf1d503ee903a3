// Which links the program hands to the desktop, in which order the screens try the two modes, and
// what a file open answers.
#include "core/services/link_launcher.h"

#include <QFile>

#include <gtest/gtest.h>

#include "core/services/whatsapp_share_service.h"
#include "platform/async/task_probe.h"
#include "platform/errors.h"
#include "support/fake_link_launcher.h"
#include "support/test_support.h"

namespace zk {
namespace {

TEST(LinkLauncherTest, OnlyTheProgramsSchemesWithATargetReachTheDesktop) {
  QList<QUrl> handed;
  // Stands in for the desktop and accepts whatever it gets, so a false answer in the table below
  // comes from the launcher's own choice.
  DesktopLinkLauncher links([&](const QUrl& u) {
    handed << u;
    return true;
  });
  struct Case {
    const char* link;
    bool opens;
  };
  const Case cases[] = {
      {"https://zorvikavro.in/terms", true},
      {"http://example.in/a?b=c", true},
      {"HTTPS://EXAMPLE.IN", true},
      {"mailto:support@zorvikavro.in?subject=Help", true},
      {"tel:+919876543210", true},
      {"sms:+919876543210?body=Hi", true},
      {"file:///tmp/x.pdf", true},
      {"https://", false},  // nowhere to go
      {"tel:", false},
      {"javascript:alert(1)", false},
      {"ftp://example.in/file", false},
      {"data:text/html,hi", false},
      {"zorvikavro://auth/success", false},
      {"ms-settings:appsfeatures", false},
      {"www.example.in", false},  // no scheme
      {"", false},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so the count below belongs to this link alone.
    handed.clear();
    const QUrl url(QString::fromLatin1(c.link));
    EXPECT_EQ(links.open(url, LinkLaunchMode::externalApplication), c.opens) << c.link;
    EXPECT_EQ(links.open(url, LinkLaunchMode::platformDefault), c.opens) << c.link;
    // Both modes were tried, so an accepted link arrives twice. A refused one must not arrive at
    // all, which the false answer alone would not prove.
    EXPECT_EQ(handed.size(), c.opens ? 2 : 0) << c.link;
    // Left out for file links because canOpen() also looks for the file on disk, and /tmp/x.pdf
    // need not exist.
    if (!url.isLocalFile()) { EXPECT_EQ(links.canOpen(url), c.opens) << c.link; }
  }
  // A handler that answers no is reported as no.
  DesktopLinkLauncher refusing([](const QUrl&) { return false; });
  EXPECT_FALSE(refusing.open(QUrl("https://zorvikavro.in")));
}

TEST(LinkLauncherTest, TheScreensTryExternalThenTheDefaultWay) {
  using A = test::FakeLinkLauncher::Answer;
  // One row gives the answers of the two modes, then the expected result, the number of attempts
  // and whether an exception gets out.
  struct Case {
    A external, fallback;
    bool opened;
    int tries;
    bool throws;
  };
  // A yes from the external mode ends the search after one try. A no or an exception there leads
  // to the default mode, but an exception from the default mode reaches the caller, as in the last
  // row.
  const Case cases[] = {
      {A::yes, A::yes, true, 1, false},  {A::no, A::yes, true, 2, false},  {A::fail, A::yes, true, 2, false},
      {A::no, A::no, false, 2, false},   {A::fail, A::no, false, 2, false}, {A::no, A::fail, false, 2, true},
  };
  const QUrl url("https://zorvikavro.in/privacy");
  for (const Case& c : cases) {
    test::FakeLinkLauncher links;
    links.external = c.external;
    links.platformDefault = c.fallback;
    // Stays false when openInTurn() throws, which is what the throwing row expects.
    bool opened = false;
    bool threw = false;
    try {
      opened = links.openInTurn(url);
    } catch (const std::exception&) {
      threw = true;
    }
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(threw, c.throws);
    // An ASSERT, since the next lines index into the list and must not run on a shorter one.
    ASSERT_EQ(links.opened.size(), c.tries);
    EXPECT_EQ(links.opened[0].second, LinkLaunchMode::externalApplication);
    if (c.tries == 2) { EXPECT_EQ(links.opened[1].second, LinkLaunchMode::platformDefault); }
  }
}

class LinkLauncherFileTest : public test::TempDirTest {};

TEST_F(LinkLauncherFileTest, AFileOpenAnswersDoneOrWhy) {
  const QString pdf = file("Invoice INV-1.pdf");
  QFile out(pdf);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("%PDF-1.4");
  out.close();

  QList<QUrl> handed;
  // Captured by reference, so changing it later changes what the same launcher gets from its
  // handler.
  bool answer = true;
  DesktopLinkLauncher links([&](const QUrl& u) {
    handed << u;
    return answer;
  });
  const auto done = links.openFile(pdf);
  EXPECT_TRUE(done.done);
  ASSERT_EQ(handed.size(), 1);
  // The name contains a space, so this also checks that the path survives the trip through a URL.
  EXPECT_EQ(handed[0].toLocalFile(), pdf);
  EXPECT_TRUE(links.canOpen(QUrl::fromLocalFile(pdf)));

  // A missing file is answered with a message of its own, separate from the one for a file no
  // application takes.
  const auto missing = links.openFile(file("gone.pdf"));
  EXPECT_FALSE(missing.done);
  EXPECT_EQ(missing.message, "The file could not be found.");
  EXPECT_FALSE(links.canOpen(QUrl::fromLocalFile(file("gone.pdf"))));
  EXPECT_FALSE(links.openFile(path()).done);  // a folder is not a file
  EXPECT_FALSE(links.openFile(QString()).done);

  // From here the file exists but the handler declines it.
  answer = false;
  const auto refused = links.openFile(pdf);
  EXPECT_FALSE(refused.done);
  EXPECT_EQ(refused.message, "No application is available to open this file.");
  // The bool return type has to be written out: a lambda that just throws would be deduced as void
  // and would not fit the handler.
  DesktopLinkLauncher throwing([](const QUrl&) -> bool { throw std::runtime_error("boom"); });
  // The exception from the handler becomes an answer that is not done, so callers of openFile()
  // need no try block for it.
  EXPECT_FALSE(throwing.openFile(pdf).done);

  // Sharing without a share sheet opens the file, and says why when it cannot.
  auto fake = std::make_shared<test::FakeLinkLauncher>();
  WhatsappShareService share({}, fake);
  blockingWait(share.shareFile(pdf, QStringLiteral("Invoice")));
  // The whole list is compared, so the file was opened exactly once.
  EXPECT_EQ(fake->files, QStringList{pdf});
  // Set after the successful share, so the second call with the same file takes the failing path.
  fake->fileAnswer = {false, QStringLiteral("No application is available to open this file.")};
  try {
    blockingWait(share.shareFile(pdf, QStringLiteral("Invoice")));
    // Reached when the share wrongly succeeds; without it the test would pass with no exception at
    // all.
    FAIL() << "expected share-failed";
  } catch (const PlatformException& e) {
    EXPECT_EQ(e.code(), "share-failed");
    // The launcher's reason is passed on word for word as the message of the exception.
    EXPECT_EQ(e.message(), "No application is available to open this file.");
  }
}

}  // namespace
}  // namespace zk
