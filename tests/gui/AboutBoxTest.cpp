// The About box: the version line from the build's version numbers and the "Upgrade project"
// link's colours.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <optional>

#include "GuiTestSupport.h"
#include "app/AboutDlg.h"
#include "app/ModuleVersion.h"

namespace {
// Checks the text and state of the About box's labels, and how its link reacts to a click. The
// link tests put their own function in m_open, so a click records the target and reports a chosen
// result through the done callback, and the colour follows from that result. One test keeps the
// real m_open and changes only the program it runs, then waits for the answer.
TEST(AboutBox, VersionLineReadsTheProgramVersion) {
  EnsureApplication();
  CAboutDlg about;
  EXPECT_EQ(about.windowTitle(), "About KRV Imager");
  EXPECT_EQ(about.m_versionLine->text().toStdString(), std::string("KRV Imager ") + KRV_VERSION + " (User)");
  EXPECT_EQ(about.m_notice->text().toStdString(), kMakerNotice);
  EXPECT_EQ(about.m_upgradeLink->text(), "Upgrade project");
  EXPECT_EQ(about.m_upgradeLink->m_strTarget.toStdString(), kUpgradeUrl);
  EXPECT_TRUE(about.m_upgradeLink->font().underline());
  EXPECT_EQ(about.m_upgradeLink->cursor().shape(), Qt::PointingHandCursor);
}

TEST(AboutBox, VersionInformationThatCannotBeReadLeavesOnlyTheSuffix) {
  CModuleVersion version;
  // Two different results: no version object at all gives the bare suffix, while an object whose
  // read failed still gives the name, with four zeros as the version.
  EXPECT_EQ(AboutVersionLine(nullptr), " (User)");
  ASSERT_TRUE(version.LoadVersionInfo(""));
  EXPECT_EQ(AboutVersionLine(&version), std::string("KRV Imager ") + KRV_VERSION + " (User)");
  // A failed read leaves no numbers of an earlier one behind.
  EXPECT_FALSE(version.LoadVersionInfo("/nonexistent/krvimage"));
  EXPECT_EQ(AboutVersionLine(&version), "KRV Imager 0.0.0.0 (User)");
}

TEST(StaticLink, SuccessTurnsPurpleFailureStaysBlue) {
  EnsureApplication();
  std::vector<QString> opened;
  bool succeed = false;
  // Captures by reference: setting succeed later changes what this same function reports, and both
  // links add to the one list.
  auto open = [&](const QString& target, const std::function<void(bool)>& done) {
    opened.push_back(target);
    done(succeed);
  };
  CStaticLink failing("https://example.org/", nullptr);
  failing.m_open = open;
  failing.OnClicked();
  EXPECT_EQ(failing.m_crText, kLinkUnvisited);
  // An empty target takes the control's own text.
  EXPECT_EQ(opened, (std::vector<QString>{"https://example.org/"}));

  succeed = true;
  CHelpStaticLink link("Upgrade project", nullptr, "https://krv.example/");
  link.m_open = open;
  EXPECT_EQ(link.palette().color(QPalette::WindowText), kLinkUnvisited);
  link.OnClicked();
  EXPECT_EQ(link.m_crText, kLinkVisited);
  EXPECT_EQ(link.palette().color(QPalette::WindowText), kLinkVisited);
  EXPECT_EQ(opened.back(), "https://krv.example/");

  // Nothing to open: nothing happens.
  CStaticLink empty("", nullptr);
  empty.m_open = open;
  empty.OnClicked();
  // One entry from the failing link and one from the second; the third added none.
  EXPECT_EQ(opened.size(), 2u);
}

// The desktop's opener is run and its exit status read: a handler that finds no browser fails.
TEST(StaticLink, TheOpenersExitStatusTellsSuccessFromFailure) {
  EnsureApplication();
  // The last program cannot be started at all, and that too must reach the callback as false
  // rather than leave it uncalled.
  const std::pair<QString, bool> cases[] = {{"true", true}, {"false", false}, {"/nonexistent/krv-opener", false}};
  for (const auto& [program, expected] : cases) {
    SCOPED_TRACE(program.toStdString());
    CStaticLink link("Upgrade project", nullptr, "https://krv.example/");
    link.m_openerProgram = program;
    std::optional<bool> opened;
    link.m_open(link.m_strTarget, [&](bool result) { opened = result; });
    // The result may come only through the event loop, so qWait keeps events running, in steps of
    // 20 ms for at most 10 seconds. An optional tells no answer yet from an answer of false.
    for (int waited = 0; !opened && waited < 10000; waited += 20) QTest::qWait(20);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(*opened, expected);
  }
}

TEST(AboutBox, ASecondBoxStartsWithAnUnvisitedLink) {
  EnsureApplication();
  {
    CAboutDlg first;
    first.m_upgradeLink->m_open = [](const QString&, const std::function<void(bool)>& done) { done(true); };
    first.m_upgradeLink->OnClicked();
    EXPECT_EQ(first.m_upgradeLink->m_crText, kLinkVisited);
  }
  // The visited colour belongs to the one link object; the first box is already destroyed here and
  // hands nothing on.
  CAboutDlg second;
  EXPECT_EQ(second.m_upgradeLink->m_crText, kLinkUnvisited);
}
}  // namespace
