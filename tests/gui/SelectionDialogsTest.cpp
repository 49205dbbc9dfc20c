// The hardware type, bank selection and folder dialogs bound to their rules.
#include <gtest/gtest.h>

#include <QTest>

#include <QButtonGroup>
#include <QComboBox>
#include <QFileSystemModel>
#include <QPushButton>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <vector>

#include "GuiTestSupport.h"
#include "dialogs/BankSelect.h"
#include "dialogs/CartridgeTypeDlg.h"
#include "dialogs/FolderDialog.h"
#include "qt/Latin1.h"

namespace {
// Returns the car it was given so that a call can be used inside an expression. A failed load is
// reported but does not stop the test.
CCAR& Load(CCAR& car, const ImageBuilder& builder) {
  EXPECT_TRUE(builder.LoadInto(car));
  return car;
}

TEST(CartridgeType, DialogShowsThePresetAndFollowsClicks) {
  EnsureApplication();
  CCartridgeTypeDlg dialog(nullptr, 1);
  EXPECT_EQ(dialog.windowTitle(), "KRV hardware");
  // Button ids count from 0 and hardware types from 1, so type 1 is button 0, and the click on
  // button 2 below gives type 3.
  EXPECT_TRUE(dialog.m_radios->button(0)->isChecked());
  EXPECT_EQ(dialog.m_size->currentText(), "128");
  EXPECT_FALSE(dialog.m_size->isEnabled());
  dialog.m_radios->button(2)->click();
  EXPECT_EQ(dialog.m_size->currentText(), "1024");
  EXPECT_EQ(dialog.m_model.Result().type, 3);
  EXPECT_TRUE(dialog.m_ok->isEnabled());
  // None selected for a type 0 image, and OK disabled until a type is clicked.
  CCartridgeTypeDlg none(nullptr, 0);
  // QButtonGroup returns -1 when no button is checked.
  EXPECT_EQ(none.m_radios->checkedId(), -1);
  EXPECT_FALSE(none.m_ok->isEnabled());
  none.m_radios->button(3)->click();
  EXPECT_TRUE(none.m_ok->isEnabled());
  EXPECT_EQ(none.m_model.Result().type, 4);
}

TEST(CartridgeType, TabFollowsTheCreationOrder) {
  EnsureApplication();
  CCartridgeTypeDlg dialog(nullptr, 1);
  // The size field belongs to the expected order although it is disabled for type 1: the walk
  // below looks at the focus policy and not at whether a widget is enabled.
  const std::vector<QWidget*> expected{dialog.m_radios->button(0), dialog.m_radios->button(1), dialog.m_radios->button(2),
                                       dialog.m_radios->button(3), dialog.m_ok, dialog.m_cancel, dialog.m_size, dialog.m_set};
  std::vector<QWidget*> chain{expected.front()};
  // The focus chain is a ring through all widgets of the window, so the walk ends when it is back
  // at the first button. Labels and other widgets that Tab does not stop at are left out.
  for (QWidget* next = chain.back()->nextInFocusChain(); next != expected.front(); next = next->nextInFocusChain()) {
    if (next->focusPolicy() & Qt::TabFocus) chain.push_back(next);
  }
  EXPECT_EQ(chain, expected);
}

TEST(BankSelect, NoBankFitsOffersOnlyNoneAndSaysSo) {
  EnsureApplication();
  CCAR car;
  Load(car, ImageBuilder());
  CBankSelect dialog(nullptr, car, 9000);
  EXPECT_TRUE(dialog.m_model.NoBankFits());
  EXPECT_EQ(dialog.m_list->count(), 1);
  EXPECT_EQ(dialog.m_free->text(), "");
  dialog.accept();
  EXPECT_EQ(dialog.m_model.m_nSelectedBank, kNoBank);

  CBankSelect fits(nullptr, car, 100);
  EXPECT_EQ(fits.m_free->text(), "3312 bytes free");   // bank 0 behind the kernel is the tightest fit

  // Run as the Host runs it: the message comes before the dialog opens, and OK gives "None".
  RecordingHost host;
  std::size_t messagesWhileOpen = 0;
  QTimer::singleShot(0, [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* open = qobject_cast<CBankSelect*>(window); open && open->isVisible()) {
        messagesWhileOpen = host.messages.size();
        open->accept();
      }
    }
  });
  EXPECT_EQ(RunBankSelectDialog(nullptr, host, car, 9000), std::optional<std::uint8_t>(kNoBank));
  EXPECT_EQ(messagesWhileOpen, 1u);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], (Message{MsgId::NoBankToFit, "No bank to fit the file !", Icon::Error, Buttons::Ok, Answer::Ok}));
}
// The browser opens on the initial folder: selected, its parents open, and in view even when
// it is far down a long folder.
TEST(FolderDialog, OpensWithTheInitialFolderSelectedAndScrolledIntoView) {
  EnsureApplication();
  TempDir dir;
  for (int i = 0; i < 80; ++i) std::filesystem::create_directory(dir.File("folder" + std::to_string(100 + i)));
  const std::string initial = dir.File("folder179");
  std::filesystem::create_directory(initial + "/inner");

  CFolderDialog dialog(nullptr, initial);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // Asked anew each time: the folders are read in the background and sorted as they come.
  auto index = [&] { return dialog.m_folders->index(FromPath(initial)); };
  auto inView = [&] { return dialog.m_tree->viewport()->rect().contains(dialog.m_tree->visualRect(index())); };
  ASSERT_TRUE(index().isValid());
  // Once the folder holding it has been read and sorted, the initial folder is still in view.
  const QModelIndex parent = dialog.m_folders->index(FromPath(dir.Path()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.m_folders->rowCount(parent) == 80; }, 5000));
  // On a busy machine the sort and the scroll that follow the rows may take a while; once the
  // folder is in view, no later step of the reading may push it out again.
  ASSERT_TRUE(QTest::qWaitFor(inView, 5000));
  QTest::qWait(300);
  EXPECT_TRUE(inView());
  EXPECT_TRUE(dialog.m_tree->selectionModel()->isSelected(index()));
  EXPECT_EQ(dialog.m_tree->currentIndex(), index());
  EXPECT_EQ(dialog.GetFolderPath(), initial);
}

TEST(FolderDialog, TheStatusLineShowsTheSelectedFolderCutTo35Characters) {
  EnsureApplication();
  TempDir dir;
  const std::string nested = dir.File("a folder whose name runs past the status line");
  std::filesystem::create_directory(nested);

  CFolderDialog dialog(nullptr, dir.Path());
  EXPECT_EQ(dialog.windowTitle(), "Current Selection");
  EXPECT_EQ(dialog.GetFolderPath(), dir.Path());
  EXPECT_EQ(ToPath(dialog.m_status->text()), ShortenPath(dir.Path()));

  dialog.m_tree->setCurrentIndex(dialog.m_folders->index(FromPath(nested)));
  EXPECT_EQ(dialog.GetFolderPath(), nested);
  ASSERT_GT(nested.size(), 35u);
  EXPECT_EQ(ToPath(dialog.m_status->text()), nested.substr(0, 35) + "...");
}
}  // namespace
