// The Qt Host's rules that need no window: filters that ignore letter case, and the answers
// given when nobody can be asked.
#include "dialogs/EditorHost.h"
#include "qt/QtHost.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QTreeView>

#include <QRegularExpression>

#include "GuiTestSupport.h"

namespace {
TEST(QtHost, ImageFilterKeepsItsLabelAndMatchesAnyCase) {
  const QStringList filters = QtHost::NameFilters({{"KRV Image Files (*.ROM)", "*.ROM"}, {"All Files (*.*)", "*.*"}});
  ASSERT_EQ(filters.size(), 2);
  EXPECT_EQ(filters[0], "KRV Image Files (*.ROM) (*.[Rr][Oo][Mm])");
  EXPECT_EQ(filters[1], "All Files (*.*) (*.*)");
  const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(QtHost::CaseInsensitivePattern("*.ROM")));
  for (const char* name : {"demo.rom", "DEMO.ROM", "Demo.Rom"}) EXPECT_TRUE(pattern.match(name).hasMatch()) << name;
  EXPECT_FALSE(pattern.match("demo.bin").hasMatch());
}

TEST(QtHost, SaveAsStartsBesideTheOpenImage) {
  struct Case {
    FileDialogId id;
    const char* name;
    const char* documentPath;
    const char* selection;
  };
  const Case cases[] = {
      {FileDialogId::SaveImageAs, "game.rom", "/media/cart/game.rom", "/media/cart/game.rom"},
      {FileDialogId::SaveImageAs, "Untitled", "", "Untitled"},   // a new image has no folder
      {FileDialogId::SaveImageAs, "/tmp/x.rom", "/media/cart/game.rom", "/tmp/x.rom"},
      {FileDialogId::ExtractFile, "MENU.COM", "/media/cart/game.rom", "MENU.COM"},
  };
  for (const Case& c : cases) {
    FileDialogRequest request;
    request.id = c.id;
    request.initialName = c.name;
    EXPECT_EQ(QtHost::InitialSelection(request, c.documentPath).toStdString(), c.selection) << c.name;
  }
}

TEST(QtHost, UnattendedAnswersTheSafeWayWithoutShowing) {
  EnsureApplication();
  EditorHost host(true);
  const std::vector<std::pair<Buttons, Answer>> cases{
      {Buttons::Ok, Answer::Ok}, {Buttons::OkCancel, Answer::Cancel}, {Buttons::YesNo, Answer::No},
      {Buttons::YesNoCancel, Answer::Cancel}};
  for (const auto& [buttons, answer] : cases) {
    // The default button does not matter: nobody confirmed it.
    EXPECT_EQ(host.Ask({MsgId::Other, "text", Icon::Question, buttons, Answer::Yes}), answer);
  }
  EXPECT_TRUE(host.ChooseOpenFiles({}).empty());
  EXPECT_FALSE(host.ChooseSaveFile({}).has_value());
  EXPECT_FALSE(host.BrowseForFolder("/tmp").has_value());
  EXPECT_FALSE(host.ChooseHardware(2).has_value());
}
}  // namespace

namespace {
TEST(QtHost, FileDialogsOpenLargeEnoughForTheirColumns) {
  EnsureApplication();
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setViewMode(QFileDialog::Detail);
  QtHost::SizeFileDialog(dialog);
  // 900 x 560, or nine tenths of a smaller screen (the offscreen one is 800 x 600).
  const QSize screen = dialog.screen()->availableGeometry().size();
  EXPECT_EQ(dialog.size(), QSize(900, 560).boundedTo(screen * 9 / 10));
  auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(list, nullptr);
  // Each column holds its longest usual text whole: no "256…KiB", no cut date.
  const QFontMetrics metrics(list->font());
  const QString longest[] = {QStringLiteral("LONGNAME-2.ROM"), QStringLiteral("1023.9 KiB"), QStringLiteral("plain text document"),
                             QLocale().toString(QDateTime(QDate(2026, 12, 22), QTime(23, 59, 59)), QLocale::ShortFormat)};
  for (int column = 0; column < 4; ++column) {
    EXPECT_GT(list->header()->sectionSize(column), metrics.horizontalAdvance(longest[column]) + 8) << column;
  }
}
}  // namespace
