#pragma once
// The About box: a picture, the version line, the maker's notice and the "Upgrade project" link.
#include <QDialog>

#include "app/StaticLink.h"

class QLabel;

// Settings of the build: the web address the link opens and the maker's notice line.
extern const char* const kUpgradeUrl;
extern const char* const kMakerNotice;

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
