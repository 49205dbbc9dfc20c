/*
 * Builds the box at fixed pixel positions, worked out from the picture's size and the parts above,
 * since no layout manager places the controls. The constructor creates the controls first and then
 * calls OnInitDialog, which fills in the link's target and the version line. Every control has the
 * frame or the dialog as its parent, so Qt deletes it along with the dialog.
 */
#include "app/AboutDlg.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "app/ModuleVersion.h"
#include "app/Icons.h"
#include "qt/Latin1.h"

const char* const kUpgradeUrl = KRV_UPGRADE_URL;
const char* const kMakerNotice = KRV_MAKER_NOTICE;

namespace {
// Layout of the box, in pixels: picture inside a frame, two text lines, the OK button.
constexpr int kFrameMargin = 10;
constexpr int kPictureTop = 22;
constexpr int kLineHeight = 18;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("About KRV Imager");
  setModal(true);
  const int frameWidth = kAboutPictureWidth + 2 * kFrameMargin;
  auto* frame = new QGroupBox(this);
  auto* picture = new QLabel(frame);
  picture->setPixmap(AboutPicture());
  // It takes no input, but keeps its colours (a disabled label would gray them).
  picture->setAttribute(Qt::WA_TransparentForMouseEvents);
  picture->setFocusPolicy(Qt::NoFocus);
  picture->setGeometry(kFrameMargin, kPictureTop, kAboutPictureWidth, kAboutPictureHeight);
  // The link lies over the lower part of the picture.
  m_upgradeLink = new CHelpStaticLink("Upgrade project", frame);
  // The link starts 20 pixels above the picture's lower edge and ends 2 above it, inside the
  // 22-pixel pale strip that AboutPicture draws there.
  m_upgradeLink->setGeometry(kFrameMargin + 8, kPictureTop + kAboutPictureHeight - kLineHeight - 2, 140, kLineHeight);
  // This text stands only until OnInitDialog replaces it at the end of the constructor.
  m_versionLine = new QLabel("KRV Imager nr_wersji", frame);
  m_versionLine->setTextFormat(Qt::PlainText);
  const int textTop = kPictureTop + kAboutPictureHeight + 6;
  m_versionLine->setGeometry(kFrameMargin, textTop, kAboutPictureWidth, kLineHeight);
  m_notice = new QLabel(QString::fromUtf8(kMakerNotice), frame);
  m_notice->setTextFormat(Qt::PlainText);
  m_notice->setGeometry(kFrameMargin, textTop + kLineHeight, kAboutPictureWidth, kLineHeight);
  const int frameHeight = textTop + 2 * kLineHeight + kFrameMargin;
  frame->setGeometry(kFrameMargin, kFrameMargin, frameWidth, frameHeight);

  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  const int buttonTop = kFrameMargin + frameHeight + kFrameMargin;
  ok->setGeometry((frameWidth + 2 * kFrameMargin - kButtonWidth) / 2, buttonTop, kButtonWidth, kButtonHeight);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  setFixedSize(frameWidth + 2 * kFrameMargin, buttonTop + kButtonHeight + kFrameMargin);
  // Must come after the controls are made: it writes through m_upgradeLink and m_versionLine.
  OnInitDialog();
}

bool CAboutDlg::OnInitDialog() {
  m_upgradeLink->m_strTarget = QString::fromUtf8(kUpgradeUrl);
  CModuleVersion version;
  const bool found = version.LoadVersionInfo(ToPath(QApplication::applicationFilePath()));
  // When the program file yields no version information, AboutVersionLine is given null instead of
  // the unfilled object.
  m_versionLine->setText(FromLatin1(AboutVersionLine(found ? &version : nullptr)));
  return true;
}
