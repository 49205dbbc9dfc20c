#pragma once
// The About box: a picture, the version line, the maker's notice and the "Upgrade project" link.
#include <QDialog>

#include "app/StaticLink.h"

class QLabel;

inline constexpr const char* kUpgradeUrl = KRV_UPGRADE_URL;
inline constexpr const char* kMakerNotice = KRV_MAKER_NOTICE;

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);

  // Prepares the controls: the link's target and the version line.
  bool OnInitDialog();

  CHelpStaticLink* m_upgradeLink;
  QLabel* m_versionLine;
  QLabel* m_notice;
};
