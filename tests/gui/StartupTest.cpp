// Start-up of the editor: the image named, the newest recent file, a list run, the Open command
// and the recent-file list.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <filesystem>

#include "GuiTestSupport.h"
#include "qt/Latin1.h"
#include "qt/QtSettingsStore.h"
#include "app/MenuResource.h"
#include "platform/Files.h"

namespace {
// Each test gets its own folder, settings and editor. The folder is declared before the editor and
// so outlives it, which keeps the images in place until the editor is gone.
class Startup : public testing::Test {
 protected:
  // a.rom holds one file and b.rom two, so the number of rows tells which image was opened.
  void SetUp() override {
    ImageBuilder().File("MENU    COM", 100).WriteTo(m_dir.File("a.rom"));
    ImageBuilder().File("MENU    COM", 100).File("OTHER   COM", 50).WriteTo(m_dir.File("b.rom"));
  }
  // Has to be called before Start, which is where the stored list is read.
  void SetMostRecent(const std::string& path) { m_editor.settings.WriteString("Recent File List", "File1", path); }

  TempDir m_dir;
  Editor m_editor;
};

TEST_F(Startup, WithoutParametersANewImageIsUntitled) {
  ASSERT_TRUE(m_editor.Start());
  EXPECT_EQ(m_editor.Frame().windowTitle(), "Untitled - KRV Imager");
  EXPECT_EQ(m_editor.View().RowCount(), 0);
  EXPECT_TRUE(m_editor.Frame().isVisible());
}

TEST_F(Startup, ReopensTheNewestRecentFile) {
  SetMostRecent(m_dir.File("b.rom"));
  ASSERT_TRUE(m_editor.Start());
  EXPECT_EQ(m_editor.Doc().GetPathName(), m_dir.File("b.rom"));
  EXPECT_EQ(m_editor.Frame().windowTitle(), "b.rom - KRV Imager");
  EXPECT_EQ(m_editor.View().RowCount(), 2);
}

TEST_F(Startup, AMissingRecentFileGivesANewImageAndStaysListed) {
  SetMostRecent(m_dir.File("gone.rom"));
  ASSERT_TRUE(m_editor.Start());
  EXPECT_EQ(m_editor.Frame().windowTitle(), "Untitled - KRV Imager");
  // A missing recent file is passed over silently; no message box may greet the user at start-up.
  EXPECT_TRUE(m_editor.host.messages.empty());
  // The list reaches the settings in ExitInstance, so the stored keys are checked after it.
  m_editor.app->ExitInstance();
  EXPECT_EQ(m_editor.settings.GetString("Recent File List", "File1"), m_dir.File("gone.rom"));
}

TEST_F(Startup, AnImageNamedOnTheCommandLineWinsOverTheRecentFile) {
  SetMostRecent(m_dir.File("b.rom"));
  ASSERT_TRUE(m_editor.Start({m_dir.File("a.rom")}));
  EXPECT_EQ(m_editor.Doc().GetPathName(), m_dir.File("a.rom"));
  // The opened image heads the recent files, stored at exit.
  m_editor.app->ExitInstance();
  EXPECT_EQ(m_editor.settings.GetString("Recent File List", "File1"), m_dir.File("a.rom"));
  // The file that was newest before moves down one place and is not replaced.
  EXPECT_EQ(m_editor.settings.GetString("Recent File List", "File2"), m_dir.File("b.rom"));
}

TEST_F(Startup, AListAloneFillsTheRecentImageAndTheWindowStaysOpen) {
  SetMostRecent(m_dir.File("a.rom"));
  m_dir.Write("NEW.COM", std::string(40, 'n'));
  // A list file names one file to insert per line.
  m_dir.Write("build.lst", m_dir.File("NEW.COM") + "\n");
  // No image is named, so the recent image is opened, although the line ends with a value.
  ASSERT_TRUE(m_editor.Start({"/I", m_dir.File("build.lst")}));
  EXPECT_EQ(m_editor.Doc().GetPathName(), m_dir.File("a.rom"));
  // One file from a.rom and one from the list make two rows.
  EXPECT_EQ(m_editor.View().RowCount(), 2);
  EXPECT_TRUE(m_editor.Doc().IsModified());
  EXPECT_TRUE(m_editor.Frame().isVisible());
  // The list's insertions are no undo steps: the batch keeps no history.
  EXPECT_FALSE(m_editor.Doc().CanUndo());
}

TEST_F(Startup, ABatchRunEndsAndStillStoresTheRecentFilesHeadedByTheOpenedImage) {
  SetMostRecent(m_dir.File("b.rom"));
  m_dir.Write("NEW.COM", std::string(40, 'n'));
  m_dir.Write("build.lst", m_dir.File("NEW.COM") + "\n");
  // Start returns false when the run is complete and no window should stay. Here the last argument
  // is the image to open, while build.lst and out.rom are the values of /I and /O.
  EXPECT_FALSE(m_editor.Start({"/I", m_dir.File("build.lst"), "/O", m_dir.File("out.rom"), m_dir.File("a.rom")}));
  EXPECT_FALSE(m_editor.Frame().isVisible());
  // Called although Start returned false, since the recent files of a batch run are stored at exit
  // too.
  m_editor.app->ExitInstance();
  // The output image is written, but it is the opened image that heads the list.
  EXPECT_EQ(m_editor.settings.GetString("Recent File List", "File1"), m_dir.File("a.rom"));
  EXPECT_EQ(m_editor.settings.GetString("Recent File List", "File2"), m_dir.File("b.rom"));
  EXPECT_TRUE(files::CanOpenForReading(m_dir.File("out.rom")));
}

TEST_F(Startup, AnAbsolutePathIsNotASwitch) {
  // The path begins with a slash, as /I and /O do, and must still be taken as an image name.
  ASSERT_TRUE(m_editor.Start({m_dir.File("b.rom")}));
  EXPECT_EQ(m_editor.View().RowCount(), 2);
}

TEST_F(Startup, OpenCommandUsesTheOpenDialogAndRereadsAnOpenImage) {
  ASSERT_TRUE(m_editor.Start({m_dir.File("a.rom")}));
  // Set by hand so that the save question comes up without a real edit.
  m_editor.Doc().SetModifiedFlag(true);
  // The answers are queued before the command runs, because the host's dialogs return at once with
  // what was prepared.
  m_editor.host.OpenFiles({m_dir.File("a.rom")}).Answer(MsgId::SaveChanges, Answer::No);
  m_editor.Frame().OnCommand(cmd::kOpen);

  ASSERT_EQ(m_editor.host.fileDialogs.size(), 1u);
  const FileDialogRequest& request = m_editor.host.fileDialogs.front();
  EXPECT_EQ(request.title, "Open");
  ASSERT_EQ(request.filters.size(), 2u);
  EXPECT_EQ(request.filters[0].label, "KRV Image Files (*.ROM)");
  EXPECT_EQ(request.filters[1].label, "All Files (*.*)");
  // The same image was read again after the save question.
  EXPECT_EQ(m_editor.host.Texts(), (std::vector<std::string>{"Save changes to " + m_dir.File("a.rom") + "?"}));
  // The flag was set above, so a cleared one shows that the image was really loaded again although
  // its path is the same.
  EXPECT_FALSE(m_editor.Doc().IsModified());
  EXPECT_NE(m_editor.Doc().m_car.FindFile("MENU    COM"), nullptr);
}

TEST_F(Startup, OpenCancelledAtTheSaveQuestionKeepsTheRowsAndTheirSelection) {
  ASSERT_TRUE(m_editor.Start({m_dir.File("b.rom")}));
  CKRVImageView& view = m_editor.View();
  // The second row is selected because a reload of the list could leave the first one selected by
  // default.
  view.SelectOnly(view.FileAt(1));
  m_editor.Doc().SetModifiedFlag(true);
  m_editor.host.OpenFiles({m_dir.File("a.rom")}).Answer(MsgId::SaveChanges, Answer::Cancel);
  m_editor.Frame().OnCommand(cmd::kOpen);
  EXPECT_EQ(m_editor.Doc().GetPathName(), m_dir.File("b.rom"));
  EXPECT_TRUE(m_editor.Doc().IsModified());
  // Cancel has to stop the command before anything is cleared: path, modified flag, rows and
  // selection are all as before.
  EXPECT_EQ(view.SelectedRows(), (std::vector<int>{1}));
}

TEST_F(Startup, RecentFilesAppearInTheFileMenuAndOpen) {
  ASSERT_TRUE(m_editor.Start({m_dir.File("a.rom")}));
  ASSERT_EQ(m_editor.app->OpenDocumentFile(m_dir.File("b.rom")), OpenResult::Opened);
  QMenu* file = m_editor.Frame().menuBar()->actions().at(0)->menu();
  std::vector<std::string> recent;
  for (QAction* action : file->actions()) {
    if (action->isVisible() && action->data().toInt() >= cmd::kRecentFirst &&
        action->data().toInt() < cmd::kRecentFirst + kRecentFileCount) {
      recent.push_back(action->text().toStdString());
      EXPECT_EQ(action->statusTip(), "Open this document");
    }
  }
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_EQ(recent[0], RecentFileMenuText(0, m_dir.File("b.rom")));
  EXPECT_EQ(recent[1], RecentFileMenuText(1, m_dir.File("a.rom")));
  m_editor.Frame().OnCommand(cmd::kRecentFirst + 1);
  EXPECT_EQ(m_editor.Doc().GetPathName(), m_dir.File("a.rom"));
}

TEST_F(Startup, ARelativePathIsListedFromTheRoot) {
  // The current folder belongs to the whole process. It is restored before the ASSERT, because a
  // failing ASSERT leaves the test at once and later tests would run in the wrong folder.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(m_dir.File(""));
  const bool started = m_editor.Start({"a.rom"});
  std::filesystem::current_path(previous);
  ASSERT_TRUE(started);
  m_editor.app->ExitInstance();
  EXPECT_EQ(m_editor.settings.GetString("Recent File List", "File1"), m_dir.File("a.rom"));
}

TEST_F(Startup, ARecentEntryThatFailsToOpenLeavesTheListOneCancelledStays) {
  m_editor.settings.WriteString("Recent File List", "File1", m_dir.File("b.rom"));
  m_editor.settings.WriteString("Recent File List", "File2", m_dir.File("gone.rom"));
  ASSERT_TRUE(m_editor.Start({m_dir.File("a.rom")}));
  // Opening a.rom puts it in front of the two stored entries, so + 1 below means b.rom and + 2
  // gone.rom.
  ASSERT_EQ(m_editor.app->RecentFiles().Entries().size(), 3u);   // a, b, gone

  // Cancelled at the save question: nothing was tried, the entry stays.
  m_editor.Doc().SetModifiedFlag(true);
  m_editor.host.Answer(MsgId::SaveChanges, Answer::Cancel);
  m_editor.Frame().OnCommand(cmd::kRecentFirst + 1);
  EXPECT_EQ(m_editor.Doc().GetPathName(), m_dir.File("a.rom"));
  EXPECT_EQ(m_editor.app->RecentFiles().Entries().size(), 3u);

  // With the flag cleared no save question comes up, so the single message counted below is the
  // one about the failed opening.
  m_editor.Doc().SetModifiedFlag(false);
  m_editor.host.ClearRecord();
  m_editor.Frame().OnCommand(cmd::kRecentFirst + 2);
  EXPECT_EQ(m_editor.host.messages.size(), 1u);   // why it failed
  EXPECT_EQ(m_editor.app->RecentFiles().Entries(),
            (std::vector<std::string>{m_dir.File("a.rom"), m_dir.File("b.rom")}));
  m_editor.app->ExitInstance();
  // The list is down to two entries, so the third key must be removed from the settings and not
  // keep its old value.
  EXPECT_FALSE(m_editor.settings.GetString("Recent File List", "File3"));
}

TEST_F(Startup, ImagesDroppedOutsideTheListOpenOneAfterTheOther) {
  ASSERT_TRUE(m_editor.Start());
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(m_dir.File("a.rom"))),
                QUrl::fromLocalFile(QString::fromStdString(m_dir.File("b.rom")))});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&m_editor.Frame(), &enter);
  // Qt delivers a drop only after the drag has been accepted, so this comes first here too.
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&m_editor.Frame(), &drop);
  // Runs whatever the drop has posted for later before the result is read.
  QCoreApplication::processEvents();
  // The images are opened in the order dropped, so the last one stays open and heads the recent
  // files.
  EXPECT_EQ(m_editor.Doc().GetPathName(), m_dir.File("b.rom"));
  EXPECT_EQ(m_editor.app->RecentFiles().Entries(),
            (std::vector<std::string>{m_dir.File("b.rom"), m_dir.File("a.rom")}));
}

TEST(RecentFiles, KeepsSixNewestFirstWithoutDuplicates) {
  MemorySettings settings;
  RecentFileList list(settings, kRecentFileCount);
  // After "/7" the list is 7 6 5 4 3 2, "/1" having fallen off the end. Adding "/3" again moves it
  // to the front and does not list it twice, so nothing else is lost.
  for (const char* path : {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/3"}) list.Add(path);
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/3", "/7", "/6", "/5", "/4", "/2"}));
  list.WriteList();
  // A second list on the same settings shows that the order survives being written and read.
  RecentFileList reread(settings, kRecentFileCount);
  reread.ReadList();
  EXPECT_EQ(reread.Entries(), list.Entries());
}

// Ending the program with the list it started with leaves the settings untouched; a change
// writes what changed and removes what fell off.
TEST(RecentFiles, OnlyAChangedListReachesTheStore) {
  // Counts each write and each removal and then passes it on, so the store still works as usual.
  struct CountingSettings : MemorySettings {
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override {
      ++changes;
      MemorySettings::WriteString(section, key, value);
    }
    void Remove(const std::string& section, const std::string& key) override {
      ++changes;
      MemorySettings::Remove(section, key);
    }
    int changes = 0;
  } settings;
  RecentFileList first(settings, kRecentFileCount);
  for (const char* path : {"/a", "/b", "/c"}) first.Add(path);
  first.WriteList();
  // The writes that set up the stored list are not part of what is measured.
  settings.changes = 0;

  RecentFileList list(settings, kRecentFileCount);
  list.ReadList();
  list.WriteList();
  EXPECT_EQ(settings.changes, 0);

  // The stored order was "/c", "/b", "/a". The first two places swap and the third keeps "/a", so
  // its key is not written.
  list.Add("/b");   // "/b", "/c", "/a": two keys change
  list.WriteList();
  EXPECT_EQ(settings.changes, 2);
  RecentFileList reread(settings, kRecentFileCount);
  reread.ReadList();
  EXPECT_EQ(reread.Entries(), (std::vector<std::string>{"/b", "/c", "/a"}));
}

// Two editors open at the same time: what the first wrote when it ended is merged into the
// list of the second, not overwritten by it; a file one of them found gone stays gone.
TEST(RecentFiles, TwoEditorsEndingOneAfterTheOtherKeepTheFilesOfBoth) {
  EnsureApplication();
  TempDir dir;
  for (const char* name : {"a1", "a2", "b1", "b2", "old"}) ImageBuilder().File("MENU    COM", 10).WriteTo(dir.File(std::string(name) + ".rom"));
  RecordingHost host;
  MemorySettings settings;
  settings.WriteString(kRecentSection, "File1", dir.File("old.rom"));
  settings.WriteString(kRecentSection, "File2", dir.File("gone.rom"));
  CKRVImageApp first(host, settings);
  CKRVImageApp second(host, settings);
  ASSERT_TRUE(first.InitInstance({dir.File("a1.rom")}));
  ASSERT_TRUE(second.InitInstance({dir.File("b1.rom")}));
  EXPECT_EQ(first.OpenDocumentFile(dir.File("a2.rom")), OpenResult::Opened);
  // The second finds a listed file gone, which takes it off the list.
  ASSERT_EQ(second.RecentFiles().Entries().back(), dir.File("gone.rom"));
  second.OnOpenRecentFile(2);
  ASSERT_EQ(second.RecentFiles().Entries().size(), 2u);
  EXPECT_EQ(second.OpenDocumentFile(dir.File("b2.rom")), OpenResult::Opened);
  first.ExitInstance();
  second.ExitInstance();

  RecentFileList stored(settings, kRecentFileCount);
  stored.ReadList();
  EXPECT_EQ(stored.Entries(), (std::vector<std::string>{dir.File("b2.rom"), dir.File("b1.rom"), dir.File("a2.rom"),
                                                        dir.File("a1.rom"), dir.File("old.rom")}));
}

// The editor's own store sees, once refreshed, what another editor wrote to the same file.
TEST(RecentFiles, TheSettingsFileIsReadAgainBeforeTheListIsMerged) {
  EnsureApplication();
  TempDir dir;
  const QString ini = FromPath(dir.File("settings.ini"));
  QtSettingsStore mine(ini);
  EXPECT_FALSE(mine.GetString(kRecentSection, "File1"));
  {
    QtSettingsStore other(ini);
    other.WriteString(kRecentSection, "File1", "/other.rom");
    other.Sync();
  }
  RecentFileList list(mine, kRecentFileCount);
  list.Add("/mine.rom");
  list.WriteList();
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/mine.rom", "/other.rom"}));
}

TEST(RecentFiles, MenuTextsAreShortenedToThirtyCharactersKeepingTheName) {
  // The limit applies to the path without the "&1 " in front. "/home/user/work/images/demo.rom"
  // has 31 characters; with "/..." in place of "/home" it has exactly 30. Leading folders are
  // dropped until the rest fits, and a name that is too long by itself is shown whole, without a
  // folder. An ampersand in a path is doubled, because a single one marks the shortcut letter in a
  // Qt menu.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"/tmp/a.rom", "&1 /tmp/a.rom"},
      {"/home/user/work/images/demo.rom", "&1 /.../user/work/images/demo.rom"},
      {"/a/very/long/path/with/many/folders/x.rom", "&1 /.../with/many/folders/x.rom"},
      {"/a/an-image-name-that-is-too-long-alone.rom", "&1 an-image-name-that-is-too-long-alone.rom"},
      {"/tmp/R&D.rom", "&1 /tmp/R&&D.rom"},
  };
  for (const auto& [path, text] : cases) EXPECT_EQ(RecentFileMenuText(0, path), text) << path;
}
}  // namespace
