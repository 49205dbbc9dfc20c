// The hardware type and bank selection dialogs bound to their rules.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

#include "GuiTestSupport.h"
#include "dialogs/BankSelectDlg.h"
#include "dialogs/CartridgeTypeDlg.h"

namespace {
CCAR& Load(CCAR& car, const ImageBuilder& builder) {
  EXPECT_TRUE(builder.LoadInto(car));
  return car;
}

TEST(CartridgeType, DialogShowsThePresetAndFollowsClicks) {
  EnsureApplication();
  CCartridgeTypeDlg dialog(nullptr, 1);
  EXPECT_EQ(dialog.windowTitle(), "KRV hardware");
  EXPECT_TRUE(dialog.m_radios->button(0)->isChecked());
  EXPECT_EQ(dialog.m_size->currentText(), "128");
  EXPECT_FALSE(dialog.m_size->isEnabled());
  dialog.m_radios->button(2)->click();
  EXPECT_EQ(dialog.m_size->currentText(), "1024");
  EXPECT_EQ(dialog.m_model.Result().type, 3);
  // None selected for a type 0 image.
  CCartridgeTypeDlg none(nullptr, 0);
  EXPECT_EQ(none.m_radios->checkedId(), -1);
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
  EXPECT_EQ(host.messages[0].id, MsgId::NoBankToFit);
  EXPECT_EQ(host.messages[0].text, "No bank to fit the file !");
  EXPECT_EQ(host.messages[0].icon, Icon::Error);
}
}  // namespace
