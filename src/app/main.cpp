// krvimage: the KRV Imager editor. Without a display-less batch (/O) it opens its window and
// runs until Exit; with /O it builds the image and ends with the batch run's exit status.
#include <QApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/KRVImageApp.h"
#include "app/MainFrame.h"
#include "batch/CmdLine.h"
#include "document/KRVImageDoc.h"
#include "platform/Process.h"
#include "platform/Signals.h"
#include "app/Icons.h"
#include "dialogs/EditorHost.h"
#include "qt/QtSettingsStore.h"
#include "view/KRVImageView.h"

int main(int argc, char** argv) {
  // An interrupted save leaves no temporary behind, nor the folder of copied files.
  files::RemoveTemporariesOnSignals();
  process::StartEditor();
  // --help and --version are answered before Qt looks for a display.
  if (const auto information = CommandLineInformation({argv + 1, argv + argc})) {
    // Output that does not reach standard output (a full disk, a closed descriptor) fails, as
    // krvtool's does.
    if (std::fputs(information->c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
      std::fprintf(stderr, "KRV Imager: standard output: cannot write: %s\n", std::strerror(errno));
      return 1;
    }
    return 0;
  }
  // Qt takes its own arguments (-platform, -style, ...) out of argv first.
  QApplication application(argc, argv);
  QApplication::setOrganizationName(kSettingsOrganization);
  QApplication::setApplicationName(kAppTitle);
  // Docks and task bars match the window to krvimage.desktop by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("krvimage"));
  QApplication::setWindowIcon(ApplicationIcon());

  EditorHost host(UnattendedFromEnvironment());
  QtSettingsStore settings;
  CKRVImageApp app(host, settings);
  host.documentPath = [&app] { return app.Document().GetPathName(); };

  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

  int status = 0;
  if (!app.InitInstance(args)) {
    status = app.Outcome().exitStatus;
  } else if (qEnvironmentVariableIsSet("KRV_EXIT_AFTER_STARTUP")) {
    // For end-to-end tests: report what the window shows, then end as Exit would.
    CMainFrame* frame = app.MainFrame();
    std::printf("title: %s\nstatus: %s\nrows: %d\n", frame->windowTitle().toLocal8Bit().constData(),
                frame->m_strStatus.toLocal8Bit().constData(), frame->View()->RowCount());
  } else {
    host.SetParent(app.MainFrame());
    status = QApplication::exec();
  }
  app.ExitInstance();
  // The program ends here. Events still queued will never be delivered; dropped in one go, they
  // are not searched for again as each of the window's objects is deleted.
  QCoreApplication::removePostedEvents(nullptr);
  return status;
}
