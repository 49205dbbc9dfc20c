/*
 * Shows a file's bytes in a read-only edit, as text or as hex lines. The constructor builds the
 * widgets and ends with ShowView, which needs the edit and both buttons; later switches come
 * through the buttons' toggled signals. Each switch builds the text anew from the file, which is
 * held by reference and so must outlive the dialog.
 */
#include "view/ViewFileDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "qt/Latin1.h"
#include "view/TextEditor.h"

namespace {
// Wide enough for a hex line of 16 bytes and their characters in the fixed-pitch font.
constexpr int kWidth = 600;
constexpr int kHeight = 420;
constexpr char16_t kNullSymbol = u'\u2400';   // a zero byte, which the edit would not show
}  // namespace

CViewFileDlg::CViewFileDlg(QWidget* parent, const CCARFile& file) : QDialog(parent), m_file(file) {
  setObjectName(QStringLiteral("dialog%1").arg(kDialogId));
  setWindowTitle(FromLatin1(ViewFileTitle(file)));
  setSizeGripEnabled(true);

  m_edit = new QPlainTextEdit(this);
  m_edit->setObjectName(QString::number(kEditId));
  m_edit->setReadOnly(true);
  m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  m_textButton = new QRadioButton(tr("Text"), this);
  m_hexButton = new QRadioButton(tr("Hex"), this);
  auto* group = new QButtonGroup(this);
  group->addButton(m_textButton);
  group->addButton(m_hexButton);
  // A switch toggles both buttons, one on and one off; acting only on the one turned on fills the
  // edit once.
  connect(m_textButton, &QRadioButton::toggled, this, [this](bool on) {
    if (on) ShowView(FileView::Text);
  });
  connect(m_hexButton, &QRadioButton::toggled, this, [this](bool on) {
    if (on) ShowView(FileView::Hex);
  });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  m_ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* row = new QHBoxLayout;
  row->addWidget(m_textButton);
  row->addWidget(m_hexButton);
  row->addStretch();
  row->addWidget(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_edit);
  layout->addLayout(row);
  resize(kWidth, kHeight);

  ShowView(InitialView(file));
}

void CViewFileDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  m_edit->setFocus();
}

QString CViewFileDlg::TextOf(FileView view) const {
  if (view == FileView::Hex) {
    QStringList lines;
    for (const std::string& line : HexLines(ShownBytes(m_file))) lines << FromLatin1(line);
    return lines.join(u'\n');
  }
  QString text = TextEditor::ToEditText(ViewerText(ShownBytes(m_file)));
  // Replaced after the conversion to a QString, since the symbol lies outside Latin-1 and has no
  // place in the byte string.
  text.replace(QChar(0), QChar(kNullSymbol));
  return text;
}

void CViewFileDlg::ShowView(FileView view) {
  m_view = view;
  QRadioButton* button = view == FileView::Text ? m_textButton : m_hexButton;
  {
    // Checking a button emits toggled, which would enter ShowView again and fill the edit twice
    // when the call comes from code and not from a click. The group still unchecks the other
    // button while the signals are blocked.
    const QSignalBlocker quietText(m_textButton), quietHex(m_hexButton);
    button->setChecked(true);
  }
  m_edit->setPlainText(TextOf(view));
}
