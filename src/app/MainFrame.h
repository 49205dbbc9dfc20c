#pragma once
// The main window: the file list as its client, the toolbar, a one-pane status bar that keeps
// the view's status text in place of an idle prompt, the trimmed menu bar, the accelerators,
// and the window placement kept in the settings store.
#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class CKRVImageApp;
class CKRVImageDoc;
class CKRVImageView;
class QLabel;
class QMenu;
class SettingsStore;

inline constexpr const char* kSettingsSection = "Settings";
inline constexpr int kDefaultPlacement = 100;   // HPos and VPos
inline constexpr int kDefaultExtent = 500;      // Width and Height
inline constexpr int kStatusTextLimit = 255;

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  CMainFrame(CKRVImageApp& app, CKRVImageDoc& doc, SettingsStore& settings);
  ~CMainFrame() override;

  // printf-style; at most 255 characters are kept.
  void SetStatusText(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The message-text handler: an explicit text becomes the status text; the idle prompt's
  // number shows the status text; another number shows that command's prompt. Returns the
  // number shown before.
  int OnSetMessageString(int id, const QString* text = nullptr);
  QString m_strStatus;

  // Position of the first item of `menu` (a QMenu or the QMenuBar) whose text is `text`
  // exactly, or -1.
  static int FindMenuItem(QWidget* menu, const QString& text);

  // Command routing: every menu item, toolbar button and accelerator comes here.
  void OnCommand(int id);
  bool IsCommandEnabled(int id) const;
  bool IsCommandChecked(int id) const;
  // Re-evaluates the enable and check rules of every action.
  void UpdateCommandUI();

  // ROM image information (32774): the dialog, run through the view's modal hook; a bank
  // double-clicked on its map has its files selected in the list.
  void OnRomInformation();

  void UpdateTitle();
  void UpdateRecentFileMenu();

  CKRVImageView* View() const { return m_view; }
  QToolBar* ToolBar() const { return m_toolBar; }

  // The text the status pane shows now.
  QString PaneText() const;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  struct Command {
    std::function<void()> run;               // none: no handler, the command is disabled
    std::function<bool()> enabled;           // none: always enabled
    std::function<bool()> checked;           // none: no check mark
    bool makesStep = false;                  // the command is one step of the undo history
  };

  void RegisterCommands();
  // The menu bar of the resource, trimmed as the editor shows it.
  void BuildMenuBar();
  void BuildToolBar();
  void BuildAccelerators();
  QAction* MakeCommandAction(int id, const QString& text, QObject* owner);
  // Takes an action out of the command routing before it is deleted.
  void ForgetAction(const QAction* action);
  // The command of the highlighted item of an open menu; 0 when none is highlighted.
  static int HighlightedMenuCommand();
  void StorePlacement();
  void RestorePlacement();

  CKRVImageApp& m_app;
  CKRVImageDoc& m_doc;
  SettingsStore& m_settings;
  CKRVImageView* m_view = nullptr;
  QToolBar* m_toolBar = nullptr;
  QLabel* m_pane = nullptr;
  QMenu* m_fileMenu = nullptr;
  QAction* m_recentPlaceholder = nullptr;
  std::vector<QAction*> m_recentActions;
  std::map<int, Command> m_commands;
  std::multimap<int, QAction*> m_actions;    // every action by its command
  int m_lastMessageId = 0;
};
