#include "qt/QtHost.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "qt/Latin1.h"

namespace {
QMessageBox::Icon IconOf(Icon icon) {
  switch (icon) {
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOf(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

QMessageBox::StandardButton ButtonOf(Answer answer) {
  switch (answer) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

Answer AnswerOf(int button, Buttons buttons) {
  switch (button) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: break;
  }
  // Closing the box by its frame counts as the button that changes nothing.
  return SafeAnswer(buttons);
}

// A file dialog set up as the request asks; the caller runs it.
void Prepare(QFileDialog& dialog, const FileDialogRequest& request, const QString& selection) {
  if (!request.title.empty()) dialog.setWindowTitle(FromLatin1(request.title));
  if (!request.defaultExt.empty()) dialog.setDefaultSuffix(FromLatin1(request.defaultExt));
  // The case-insensitive patterns stay out of sight: the list shows the labels as they are.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  if (!request.filters.empty()) dialog.setNameFilters(QtHost::NameFilters(request.filters));
  if (!selection.isEmpty()) dialog.selectFile(selection);
  QtHost::SizeFileDialog(dialog);
}

}  // namespace

void ReportUnattended(const char* what, const std::string& text) {
  // The texts quote paths and names from outside: a control byte is shown as \xNN rather than
  // obeyed by the terminal; the message's own line breaks stay.
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c != '\n' && (byte < 0x20 || (byte >= 0x7F && byte <= 0x9F))) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    } else {
      shown += c;
    }
  }
  std::fprintf(stderr, "%s: %s\n", what, shown.c_str());
}

bool UnattendedFromEnvironment() { return qEnvironmentVariableIsSet("KRV_UNATTENDED"); }

QtHost::QtHost(bool unattended) : m_unattended(unattended) {}

QString QtHost::CaseInsensitivePattern(const QString& pattern) {
  QString result;
  for (const QChar c : pattern) {
    if (c.isLetter() && c.toUpper() != c.toLower()) {
      result += '[';
      result += c.toUpper();
      result += c.toLower();
      result += ']';
    } else {
      result += c;
    }
  }
  return result;
}

void QtHost::SizeFileDialog(QFileDialog& dialog) {
  constexpr int kWidth = 900, kHeight = 560;
  QSize size(kWidth, kHeight);
  if (const QScreen* screen = dialog.screen()) size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  dialog.resize(size);

  // Qt's own dialog lists the files in a tree view of four columns (name, size, type, date);
  // a desktop's native dialog has none and keeps its own widths.
  auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!list) return;
  const QFontMetrics metrics(list->font());
  constexpr int kPadding = 24;   // the cell margins and the sort arrow
  const QDateTime sampleTime(QDate(2026, 12, 22), QTime(23, 59, 59));
  const int sizeWidth = metrics.horizontalAdvance(QStringLiteral("1023.9 KiB")) + kPadding;
  // The type is the desktop's name of the file's kind ("plain text document", "ROM File").
  const int typeWidth = metrics.horizontalAdvance(QStringLiteral("plain text document")) + kPadding;
  const int dateWidth = metrics.horizontalAdvance(QLocale().toString(sampleTime, QLocale::ShortFormat)) + kPadding;
  QHeaderView* header = list->header();
  header->setStretchLastSection(false);
  header->resizeSection(1, sizeWidth);
  header->resizeSection(2, typeWidth);
  header->resizeSection(3, dateWidth);
  // The places beside the list wide enough for "Computer" and a user's name; the name column
  // takes what is left of the list's width (less its frame and scroll bar), at least a long
  // name's worth.
  const int places = metrics.horizontalAdvance(QString(14, u'x')) + kPadding;
  if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"))) {
    splitter->setSizes({places, size.width() - places});
  }
  constexpr int kFramesAndScrollBar = 64;
  const int nameWidth = std::max(metrics.horizontalAdvance(QStringLiteral("LONGNAME-2.ROM")) + kPadding,
                                 size.width() - places - kFramesAndScrollBar - sizeWidth - typeWidth - dateWidth);
  header->resizeSection(0, nameWidth);
}

QString QtHost::InitialSelection(const FileDialogRequest& request, const std::string& documentPath) {
  const QString name = FromPath(request.initialName);
  if (request.id != FileDialogId::SaveImageAs || documentPath.empty() || name.isEmpty() || name.contains('/')) {
    return name;
  }
  return QFileInfo(FromPath(documentPath)).absoluteDir().filePath(name);
}

QStringList QtHost::NameFilters(const std::vector<FileFilter>& filters) {
  QStringList result;
  for (const FileFilter& filter : filters) {
    QStringList patterns;
    for (const QString& pattern : FromLatin1(filter.pattern).split(';', Qt::SkipEmptyParts)) {
      patterns << CaseInsensitivePattern(pattern.trimmed());
    }
    // The dialog reads the patterns from the last parentheses and, with the details hidden,
    // shows the label before them, which keeps its own "(*.ROM)".
    result << FromLatin1(filter.label) + " (" + patterns.join(' ') + ")";
  }
  return result;
}

Answer QtHost::Ask(const Message& message) {
  if (m_unattended) {
    ReportUnattended(kAppTitle, message.text);
    return SafeAnswer(message.buttons);
  }
  QMessageBox box(IconOf(message.icon), kAppTitle, FromLatin1(message.text), ButtonsOf(message.buttons), m_parent);
  box.setTextFormat(Qt::PlainText);
  if (QAbstractButton* defaultButton = box.button(ButtonOf(message.defaultButton))) {
    box.setDefaultButton(static_cast<QPushButton*>(defaultButton));
  }
  return AnswerOf(box.exec(), message.buttons);
}

std::vector<std::string> QtHost::ChooseOpenFiles(const FileDialogRequest& request) {
  if (m_unattended) {
    ReportUnattended("open dialog cancelled", request.title);
    return {};
  }
  QFileDialog dialog(m_parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  Prepare(dialog, request, InitialSelection(request, documentPath ? documentPath() : std::string()));
  if (dialog.exec() != QDialog::Accepted) return {};
  std::vector<std::string> paths;
  for (const QString& path : dialog.selectedFiles()) paths.push_back(ToPath(path));
  return paths;
}

std::optional<std::string> QtHost::ChooseSaveFile(const FileDialogRequest& request) {
  if (m_unattended) {
    ReportUnattended("save dialog cancelled", request.title);
    return std::nullopt;
  }
  QFileDialog dialog(m_parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
  Prepare(dialog, request, InitialSelection(request, documentPath ? documentPath() : std::string()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return ToPath(dialog.selectedFiles().front());
}

void QtHost::ShowBusy(bool busy) {
  if (m_unattended) return;
  if (busy) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

QString QtHost::WaitText(const std::string& path) {
  return QStringLiteral("Waiting for another program to finish with %1\u2026").arg(FromPath(path));
}

bool QtHost::WaitForOtherProgram(const std::string& path, std::chrono::milliseconds limit,
                                 const std::function<bool()>& attempt) {
  if (m_unattended) return Host::WaitForOtherProgram(path, limit, attempt);
  if (attempt()) return true;
  constexpr std::chrono::milliseconds kRetry{100};
  QDialog dialog(m_parent);
  dialog.setWindowTitle(QString::fromLatin1(kAppTitle));
  auto* text = new QLabel(WaitText(path), &dialog);
  text->setTextFormat(Qt::PlainText);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(text);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

  // The box runs the event loop, so the windows repaint while the other program works.
  bool done = false;
  QTimer retry;
  retry.setInterval(kRetry);
  QObject::connect(&retry, &QTimer::timeout, &dialog, [&] {
    if (attempt()) {
      done = true;
      dialog.accept();
    }
  });
  QTimer end;
  end.setSingleShot(true);
  QObject::connect(&end, &QTimer::timeout, &dialog, &QDialog::reject);
  retry.start();
  end.start(limit);
  dialog.exec();
  return done;
}
